// The tutorial of the main screen: starting it, entering its steps (overlay, hint finger, spoken
// hint), the payment gate and the first cash-out after the first payment.
#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/main/MainWindowHandle.h"
#include "game/market/GuideSteps.h"
#include "game/market/MarketUi.h"
#include "game/market/PropHandler.h"
#include "game/market/RoleHandller.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"
#include "game/ui/GuideRectMask.h"
#include "protocol/records/PlantStatu.h"

namespace game {
namespace {

// The first cash-out reports the eCPM of the rewarded video the mediation layer has loaded (known
// from its load and show messages); before any video message, the configuration's figure stands in.
std::string firstDrawEcpm() {
    const RewardAdAccess& access = NetworkExtension::rewardAdAccess();
    // The reader is a callback that may not be set, so it is tested before the call. With neither
    // a loaded figure nor a configured one above zero, the result is an empty string.
    if (access.read) {
        std::string loaded = access.read().ecpm;
        if (!loaded.empty()) return loaded;
    }
    const float configured = Global::gameConfig.ad ? Global::gameConfig.ad->ecpm : 0.f;
    return configured > 0 ? fmt::format("{}", configured) : std::string();
}

// Takes the reference itself and empties it, so a second call on the same node does nothing. That
// matters because both the tutorial steps and checkShowGuide can remove the same scene object.
void destroyNode(engine::Ref<engine::Node>& ref) {
    if (engine::Node* n = ref.get()) engine::destroy(n);
    ref = {};
}

}  // namespace

MainWindowHandle* MainWindowHandle::current() {
    Global* global = Global::instance();
    // The cast also yields null when no main window is registered or when the registered one is of
    // another class, so callers must test the result.
    return global ? dynamic_cast<MainWindowHandle*>(global->mainWindowHandler.get()) : nullptr;
}

// Splits the start of the screen in two. In the tutorial it enters the step none, which creates
// the overlay; otherwise it switches the login background off and removes the scene objects that
// only the tutorial uses.
void MainWindowHandle::checkShowGuide() {
    Global* global = Global::instance();
    if (market_ui::inTutorial()) {
        RoleHandller::guideSpeedFlag = true;
        // Has to come before guideMask is read below, as this call is what fills it. If the
        // overlay could not be created, the reference stays empty and the background is left
        // alone.
        switchHollowoutTarget(GuidePosType::none, nullptr);
        if (GuideRectMask* mask = guideMask.get(); mask && global)
            global->configLoginBgTexture(mask->saleRoleImage.get(), true);
        return;
    }
    if (global) global->configLoginBgTexture(nullptr, false);
    destroyNode(guideWarehouseTrans);
    destroyNode(guideStreetTrans);
}

bool MainWindowHandle::checkCanPay() const {
    const GuideRectMask* mask = guideMask.get();
    // Depends on the order of the GuidePosType enumerators: steps up to and including unlockAlert
    // block paying, later ones allow it. Moving an enumerator across unlockAlert changes the gate.
    // Without an overlay there is no restriction.
    return !mask || static_cast<int>(mask->posType) > static_cast<int>(GuidePosType::unlockAlert);
}

// Enters a step in a fixed order: create the overlay if there is none, find the element to point
// at, hand it to the overlay, then place the finger and play the sound that guideStep lists for
// the step. The target argument is used by unlockAlert and firstRedpacket alone; the other steps
// find their own element.
void MainWindowHandle::switchHollowoutTarget(GuidePosType posType, engine::Node* target) {
    Global* global = Global::instance();
    if (!guideMask) {
        engine::Node* top = global ? global->topCanvasTrans.get() : nullptr;
        engine::Engine& engine = engine::Engine::current();
        engine::Node* overlay = engine.assets().spawn(assetPath(GameAsset::GuideMask), engine.scene(), top);
        GuideRectMask* mask = overlay ? overlay->getComponent<GuideRectMask>() : nullptr;
        // Without the overlay the whole step is dropped, finger and sound included. guideMask
        // stays empty, so the next call tries to create it again.
        if (!mask) {
            engine::logError("引导遮罩资源缺失: Prefabs/GuideMask");
            return;
        }
        overlay->setName("GuideMask");
        // The hint finger stays above the dimming.
        if (engine::Node* finger = fingerTrans.get(); finger && finger->parent() == top)
            finger->setAsLastSibling();
        guideMask = engine::Ref<GuideRectMask>(mask);
        engine::Ref<MainWindowHandle> self(this);
        // Lets the overlay move the tutorial on by itself. It passes no target, so a step that
        // needs an element from outside has to be entered by a direct call. The Ref covers an
        // overlay that outlives the screen.
        mask->stepDriver = [self](GuidePosType next) {
            if (MainWindowHandle* screen = self.get()) screen->switchHollowoutTarget(next, nullptr);
        };
    }
    GuideRectMask* mask = guideMask.get();
    engine::logDebug(fmt::format("新手引导步骤 {}", guideStep(posType).name));
    engine::Node* stepTarget = nullptr;
    bool keepHole = false;
    switch (posType) {
        case GuidePosType::plating: {
            PropHandler* market = propHandler.get();
            if (market && !market->fieldIcons.empty() && market->fieldIcons[0])
                stepTarget = &market->fieldIcons[0]->node();
            break;
        }
        // These steps name no new target: the overlay gets the step through configUIData, and the
        // finger rule below sees an empty stepTarget.
        case GuidePosType::riped:
        case GuidePosType::callMoreCustomer:
            keepHole = true;
            break;
        case GuidePosType::shelf:
            market_ui::setActive(guideWarehouseTrans, true);
            stepTarget = guideWarehouseTrans.get();
            break;
        case GuidePosType::street:
            // Each step of the row shelf, street, unlockGuide destroys the scene object of the one
            // before it, so going back to an earlier step finds no element to point at.
            destroyNode(guideWarehouseTrans);
            market_ui::setActive(guideStreetTrans, true);
            stepTarget = guideStreetTrans.get();
            break;
        case GuidePosType::unlockGuide:
            destroyNode(guideStreetTrans);
            stepTarget = unlockGuideTrans.get();
            break;
        case GuidePosType::pay:
            // There may be no cash bubble yet. The step then begins without a target, and
            // followPayBubble supplies it later.
            stepTarget = getPayIconTrans();
            break;
        case GuidePosType::callCustomer:
            stepTarget = callImage ? &callImage->node() : nullptr;
            break;
        case GuidePosType::unlockAlert:
        case GuidePosType::firstRedpacket:
            stepTarget = target;
            break;
        case GuidePosType::none:
        case GuidePosType::over:
            break;
    }
    if (keepHole)
        mask->configUIData(posType);
    else
        mask->configTargetTrans(posType, stepTarget);

    engine::Node* finger = fingerTrans.get();
    // Runs after the target is known, because onTarget and payBubble point at stepTarget.
    switch (guideStep(posType).finger) {
        case GuideFinger::unchanged:
            break;
        case GuideFinger::hidden:
            market_ui::setActive(finger, false);
            break;
        case GuideFinger::emptyField:
            checkFingerShowPoint({});
            break;
        case GuideFinger::unlockPoint:
            pointFingerAt(unlockPointTrans.get());
            break;
        case GuideFinger::onTarget:
            pointFingerAt(stepTarget);
            break;
        case GuideFinger::payBubble:
            if (stepTarget)
                pointFingerAt(stepTarget);
            else
                checkFingerShowPoint({});
            break;
        case GuideFinger::callButton:
            if (callImage) pointFingerAt(&callImage->node());
            break;
        // Moves the finger back under the main canvas as well as hiding it, since earlier steps
        // may have left it elsewhere.
        case GuideFinger::parked:
            market_ui::setActive(finger, false);
            if (finger && global && global->mainCanvasTrans)
                finger->setParent(global->mainCanvasTrans.get(), false);
            break;
    }
    if (const auto& sound = guideStep(posType).sound; sound && global) global->playAudio(*sound);
}

void MainWindowHandle::followPayBubble() {
    GuideRectMask* mask = guideMask.get();
    if (!mask || mask->posType != GuidePosType::pay) return;
    engine::Node* bubble = getPayIconTrans();
    // A bubble that is already the target ends the call, so repeated calls do not set up the
    // overlay again.
    if (!bubble || mask->target() == bubble) return;
    mask->configTargetTrans(GuidePosType::pay, bubble);
    pointFingerAt(bubble);
}

void MainWindowHandle::checkFirstRedpacket() {
    engine::Ref<MainWindowHandle> self(this);
    NetworkExtension::drawFirst(NetworkManager::Instance(), firstDrawEcpm(), [self](bool paid) {
        MainWindowHandle* screen = self.get();
        if (!screen) return;
        // A refused payment does not stop the tutorial: it goes straight on to the callCustomer
        // step, without the dialog.
        if (!paid) {
            screen->switchHollowoutTarget(GuidePosType::callCustomer, nullptr);
            return;
        }
        if (protocol::GameInfos* infos = market_ui::gameInfos()) {
            auto& tiers = infos->red_packet;
            // The small tier is added only when the list starts above 1. A list that already
            // starts at 0.3 fails the test and stays as it is.
            if (!tiers.empty() && tiers.front() && tiers.front()->amount > 1)
                tiers.insert(tiers.begin(), std::make_shared<protocol::DrawCashItem>(0.3f, 0, 0, 0, true));
        }
        if (Global* global = Global::instance()) {
            global->showGamePage(GameAsset::AlertFirstRedpacket, 0.3f);
            global->playAudio(GameAudioType::drawSuccess);
        }
    });
}

}  // namespace game
