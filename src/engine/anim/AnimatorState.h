#pragma once
// One named state of an animator as the prefab describes it: how long a pass lasts, whether it
// loops, the sprite frames shown on the node's Image, keyframed tracks, and clip events.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/KeyframeTrack.h"
#include "engine/asset/Sprite.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;

// {"time": 1.2, "call": "TipWindowHandle.perTipShowDone", "arg": "optional"}: a registered method
// of a component on the animator's own node, called when a pass crosses the time.
struct ClipEvent {
    float time = 0;
    std::string call;  // as written
    std::string component;
    std::string method;
    std::string argument;
    // Resolved on first use and again whenever the target is gone; a weak handle only.
    Ref<Component> target;
    std::function<void(Component&, const std::string&)> invoke;
    bool reportedMissing = false;
};

struct AnimatorState {
    std::string name;
    float length = 1.f;  // seconds of one pass
    bool loop = false;
    float speed = 1.f;
    std::vector<SpritePtr> frames;
    float fps = 0.f;         // 0: the frames spread evenly over the length
    KeyframeTrack alpha;     // of the node's CanvasGroup, else of its graphics (0..1)
    KeyframeTrack scale;     // uniform local scale
    KeyframeTrack position;  // offset added to the node's local position
    std::vector<ClipEvent> events;
};

}  // namespace engine
