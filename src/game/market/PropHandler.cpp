/*
 * Sets the market scene up, starts it and takes it down. On awake it corrects the shared
 * configuration and installs the hook through which shelves from other requests reach the stall;
 * on start it places the background and lifts some parts over the walking figures. Drawing the
 * facilities and calling the first customer wait for startMarket, which start does not call. The
 * hook and the two figure queues live in global state, so destroying the component has to clear
 * them.
 */
#include "game/market/PropHandler.h"

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/market/MarketConfigLimits.h"
#include "game/market/MarketUi.h"
#include "game/market/Role.h"
#include "game/market/RoleSalerHandler.h"
#include "game/net/NetworkExtension.h"

namespace game {

engine::Random& PropHandler::rd() const {
    return engine::Engine::current().random();
}

// The scene's own role layer wins, then the global main node. Null is possible when neither is
// there, so callers must check.
engine::Node* PropHandler::roleParent() const {
    if (engine::Node* layer = roleLayer.get()) return layer;
    Global* global = Global::instance();
    return global ? global->gameMainTrans.get() : nullptr;
}

void PropHandler::awake() {
    // Clamping changes the shared configuration itself, so it comes before anything here reads
    // from it.
    MarketConfigLimits::clamp(Global::gameConfig);
    // An interval of 3 becomes 180. The clamp does not touch this value, so 0 stays 0.
    blessTimeInterval = static_cast<float>(Global::gameConfig.bag.interval) * 60.f;
    // Answers of the request layer that carry shelves (the automatic sale, which may empty any slot)
    // go through the shelf ledger and redraw the stall.
    engine::Ref<PropHandler> self(this);
    // This works in two stages: the outer function takes a ledger ticket when shelves are asked
    // for, and the function it returns uses that ticket when they arrive. Both look the component
    // up again through the reference, as it may be gone by either time.
    NetworkExtension::shelvesAsked() = [self]() -> NetworkExtension::ShelvesArrived {
        PropHandler* market = self.get();
        // With no market the returned function is empty, so whoever asks must test it before
        // calling.
        if (!market) return {};
        const ShelfLedger::Ticket ticket = market->shelfLedger.emptyAny();
        return [self, ticket](const std::vector<protocol::ShelfStatuPtr>& shelves) {
            PropHandler* handler = self.get();
            if (!handler) return;
            // The ticket goes back to the ledger even with an empty list, so that the request is
            // answered there too; only the redraw is skipped.
            handler->applyShelves(ticket, shelves);
            if (!shelves.empty()) handler->refreshShelves();
        };
    };
}

void PropHandler::onDestroy() {
    // The hook is static and outlives this component. A function handed out earlier is not
    // recalled, which is why it checks the reference itself.
    NetworkExtension::shelvesAsked() = nullptr;
    if (Global* global = Global::instance()) {
        // The queues belong to the global object, so entries of this market would otherwise still
        // be there for the next one.
        global->cashierQueue.clear();
        global->movingQueue.clear();
    }
}

void PropHandler::start() {
    placeForScreen();
    // This is a copy taken once at start; startMarket asks the global state again for the reward
    // row.
    canDrawCash = Global::canDrawCash();
}

void PropHandler::placeForScreen() {
    if (engine::Node* bg = mainBgTrans.get()) {
        // The background picture is the 750 x 1334 design, and every facility, field, shelf and street
        // point of the market is placed on it from the scene's centre: it stays that size at the centre
        // on every screen shape. The sky above it and the ground below it fill a taller screen (and a
        // shorter one cuts them), so the street and the stall appear once and where the market is.
        engine::RectLayout& rect = bg->rectLayout();
        // With both anchors on one point the size no longer follows the parent, so sizeDelta below
        // is the full size.
        rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 0.5f};
        rect.anchoredPosition = {0, 0};
        rect.sizeDelta = {engine::Canvas::kDesignSize.x, engine::Canvas::kDesignSize.y};
    }
    Global* global = Global::instance();
    engine::Node* container = global ? global->mainContainerTrans.get() : nullptr;
    if (!container) return;
    // These are drawn over the walking figures.
    if (engine::Image* icon = autoServiceIcon.get()) icon->node().setParent(container, true);
    if (engine::Node* house = houseTrans.get()) house->setParent(container, true);
    // At most the first two anchors move; a list of one moves one, and further entries keep their
    // parent.
    for (std::size_t i = 0; i < 2 && i < shelfTagTrans.size(); ++i)
        if (engine::Node* anchor = shelfTagTrans[i].get()) anchor->setParent(container, true);
}

void PropHandler::startMarket() {
    // The stall, fields and facilities are refreshed before the first customer is called, so he
    // does not enter a market that is still undrawn.
    refreshStreet(false);
    refreshShelves();
    refreshFields(true);
    refreshCashier(false);
    refreshScarecrow(false);
    refreshPipe(false);
    refreshWall(false);
    refreshFence(false);
    refreshWareHouse(false);
    callCustomer(RoleType::customer, false);
    market_ui::setActive(rewardRedPacketRow, Global::canDrawCash());
    fetchShowDrawSlogan();
    checkLastAutoService();
}

void PropHandler::reflect(engine::Reflect<PropHandler>& r) {
    // The strings are the names the members are found by, so changing one cuts the link to data
    // that uses it, while the C++ member can be renamed freely. A new scene reference needs its
    // own entry here to be reachable by name.
    r.field("shelfTagTrans", &PropHandler::shelfTagTrans)
        .field("shelf0CropTrans", &PropHandler::shelf0CropTrans)
        .field("shelf1CropTrans", &PropHandler::shelf1CropTrans)
        .field("shelf2CropTrans", &PropHandler::shelf2CropTrans)
        .field("shelf3CropTrans", &PropHandler::shelf3CropTrans)
        .field("shelf4CropTrans", &PropHandler::shelf4CropTrans)
        .field("fieldIcons", &PropHandler::fieldIcons)
        .field("streetEntryList", &PropHandler::streetEntryList)
        .field("streetPosList", &PropHandler::streetPosList)
        .field("blessBagTrans", &PropHandler::blessBagTrans)
        .field("autoServiceIcon", &PropHandler::autoServiceIcon)
        .field("autoServiceLabel", &PropHandler::autoServiceLabel)
        .field("houseTrans", &PropHandler::houseTrans)
        .field("houseDoorTrans", &PropHandler::houseDoorTrans)
        .field("mainBgTrans", &PropHandler::mainBgTrans)
        .field("roleLayer", &PropHandler::roleLayer)
        .field("sloganLabel", &PropHandler::sloganLabel)
        .field("headIcon", &PropHandler::headIcon)
        .field("rewardPanel", &PropHandler::rewardPanel)
        .field("rewardRedPacketLabel", &PropHandler::rewardRedPacketLabel)
        .field("rewardMoneyLabel", &PropHandler::rewardMoneyLabel)
        .field("rewardRedPacketRow", &PropHandler::rewardRedPacketRow)
        .field("cashierIcon", &PropHandler::cashierIcon)
        .field("wareHouseIcon", &PropHandler::wareHouseIcon)
        .field("wallIcon", &PropHandler::wallIcon)
        .field("streetIcon", &PropHandler::streetIcon)
        .field("pipleIcon", &PropHandler::pipleIcon)
        .field("scarecrowIcon", &PropHandler::scarecrowIcon)
        .field("fenceTop", &PropHandler::fenceTop)
        .field("fenceBottom", &PropHandler::fenceBottom)
        .field("waterTrans1", &PropHandler::waterTrans1)
        .field("waterTrans2", &PropHandler::waterTrans2)
        .field("wallEffectParentTrans", &PropHandler::wallEffectParentTrans)
        .field("fenceEffectParentTrans", &PropHandler::fenceEffectParentTrans)
        .method("showAutoCashier", &PropHandler::showAutoCashier);
}

}  // namespace game
