/*
 * Holds the fixed table of tutorial steps and answers lookups by position or by text name.
 */
#include "game/market/GuideSteps.h"

namespace game {
namespace {

using A = GameAudioType;
using F = GuideFinger;
using P = GuidePosType;

// Rows must stand in the order of the enum values, because guideStep indexes by value and compares
// nothing. A row left out still compiles: the array's tail is then zero-filled.
constexpr GuideStep kSteps[guidePosTypeCount] = {
    {P::none, "none", std::nullopt, F::unchanged},
    {P::plating, "plating", A::guidePlanting, F::emptyField},
    {P::riped, "riped", A::guideRiped, F::unchanged},
    {P::shelf, "shelf", A::guideHarvest, F::hidden},
    {P::street, "street", A::guideCustomer2, F::unchanged},
    {P::unlockGuide, "unlockGuide", A::guideUnlock, F::unlockPoint},
    {P::unlockAlert, "unlockAlert", std::nullopt, F::onTarget},
    {P::pay, "pay", A::guidePay, F::payBubble},
    {P::firstRedpacket, "firstRedpacket", A::guideRedpacket, F::onTarget},
    {P::callCustomer, "callCustomer", A::guideCall, F::callButton},
    {P::callMoreCustomer, "callMoreCustomer", A::guideContinueCall, F::unchanged},
    {P::over, "over", A::guideCustomer1, F::parked},
};

}  // namespace

const GuideStep* guideSteps() {
    return kSteps;
}

const GuideStep& guideStep(GuidePosType step) {
    // The step must be below guidePosTypeCount, since the index is not checked.
    return kSteps[static_cast<int>(step)];
}

std::optional<GuidePosType> guidePosTypeNamed(std::string_view name) {
    // Names match exactly, case included; an unknown name gives no step.
    for (const GuideStep& s : kSteps)
        if (s.name == name) return s.step;
    return std::nullopt;
}

}  // namespace game
