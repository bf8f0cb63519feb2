/*
 * Drives two kinds of node with one component: the bag lying in the market and the dialog that
 * opens it. An AlertHandler on the same node marks the dialog; awake looks it up and start depends
 * on the result. For the market bag, initBless must supply the slot and its owner before a tap can
 * free the slot.
 */
#include "game/panels/AlertBlessBagHandler.h"

#include "engine/asset/Reflect.h"
#include "engine/scene/Node.h"
#include "game/frame/Global.h"
#include "game/market/MarketHooks.h"
#include "game/market/PropHandler.h"
#include "game/panels/AlertHandler.h"

namespace game {

namespace {
// Depth-first search below the given node, which is not tested itself. A child's whole subtree is
// searched before its next sibling, so the first match in that order wins; null means no match.
engine::Node* findDescendant(engine::Node& at, const std::string& name) {
    for (engine::Node* child : at.children()) {
        if (child->name() == name) return child;
        if (engine::Node* found = findDescendant(*child, name)) return found;
    }
    return nullptr;
}
}  // namespace

void AlertBlessBagHandler::reflect(engine::Reflect<AlertBlessBagHandler>& r) {
    r.field("blessBtnTrans", &AlertBlessBagHandler::blessBtnTrans)
        .method("blessClicked", &AlertBlessBagHandler::blessClicked)
        .method("openBlessBag", &AlertBlessBagHandler::openBlessBag);
}

void AlertBlessBagHandler::awake() {
    // Without such a node the Ref stays empty and fixedUpdate does nothing.
    if (engine::Node* shine = findDescendant(node(), "ShineBg")) shineBgTrans = shine->ref();
    alertHandler = engine::Ref<AlertHandler>(getComponent<AlertHandler>());
}

void AlertBlessBagHandler::start() {
    MarketHooks::instance().show(alertHandler ? "get_blessing_bag" : "blessing_bag");
}

void AlertBlessBagHandler::fixedUpdate() {
    if (engine::Node* shine = shineBgTrans.get()) {
        engine::Vec3 euler = shine->localEulerAngles();
        euler.z -= 1;  // clockwise
        shine->setLocalEulerAngles(euler);
    }
}

void AlertBlessBagHandler::initBless(int index, PropHandler* handler) {
    blessIndex = index;
    // Stored as a plain Component reference; blessClicked casts it back and skips freeing the slot
    // if that fails.
    propHandler = engine::Ref<engine::Component>(handler);
}

void AlertBlessBagHandler::blessClicked() {
    if (clicked) return;  // a second tap in the same frame must not open a second dialog
    clicked = true;
    MarketHooks::instance().click("blessing_bag");
    if (auto* market = dynamic_cast<PropHandler*>(propHandler.get())) market->freeBlessBag(blessIndex);
    engine::destroy(&node());
    if (Global* global = Global::instance()) global->showGamePage(GameAsset::AlertBlessBag);
}

void AlertBlessBagHandler::openBlessBag() {
    MarketHooks::instance().click("get_blessing_bag");
    engine::Ref<engine::Component> self(this);
    if (Global* global = Global::instance())
        global->showRewardAd(protocol::ADEventType::BlessBag, Global::gameConfig.video_money,
                             [self](bool playOK) {
                                 if (!playOK) return;
                                 auto* bag = dynamic_cast<AlertBlessBagHandler*>(self.get());
                                 if (!bag) return;
                                 // A dialog closes through its AlertHandler, which also runs the
                                 // waiting unlock actions once no dialog is left; destroying the
                                 // node directly would skip that step.
                                 if (AlertHandler* handler = bag->alertHandler.get())
                                     handler->close();
                                 else
                                     engine::destroyImmediate(&bag->node());
                             });
}

}  // namespace game
