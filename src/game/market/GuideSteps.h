#pragma once
// What each tutorial step plays and where its hint finger goes: the step table the main screen's step
// driver follows. The market and the dialogs name steps by their text ("riped", "pay"); this is where
// those names become steps.
#include <optional>
#include <string_view>

#include "game/frame/GameAudioType.h"
#include "game/ui/GuidePosType.h"

namespace game {

// How the driver places the hint finger when a step begins.
enum class GuideFinger {
    unchanged,    // leave it where it is
    hidden,       // hide it
    emptyField,   // the periodic rule from the zero vector: the first empty field
    unlockPoint,  // at the unlock line's point
    onTarget,     // on the step's target (only when there is one)
    payBubble,    // on the cash bubble, else the first empty field, else the unlock line
    callButton,   // at the call button
    parked,       // hidden and moved under the main canvas
};

struct GuideStep {
    GuidePosType step;
    std::string_view name;
    std::optional<GameAudioType> sound;
    GuideFinger finger;
};

// In step order: guideSteps()[n].step has the value n.
const GuideStep* guideSteps();
const GuideStep& guideStep(GuidePosType step);
std::optional<GuidePosType> guidePosTypeNamed(std::string_view name);

}  // namespace game
