#include "game/market/PropHandler.h"

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Random.h"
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

engine::Node* PropHandler::roleParent() const {
    if (engine::Node* layer = roleLayer.get()) return layer;
    Global* global = Global::instance();
    return global ? global->gameMainTrans.get() : nullptr;
}

void PropHandler::awake() {
    MarketConfigLimits::clamp(Global::gameConfig);
    blessTimeInterval = static_cast<float>(Global::gameConfig.bag.interval) * 60.f;
    // Answers of the request layer that carry shelves (the automatic sale) redraw the stall.
    engine::Ref<PropHandler> self(this);
    NetworkExtension::shelvesRebuilt() = [self](const std::vector<protocol::ShelfStatuPtr>& shelves) {
        if (PropHandler* handler = self.get()) {
            handler->applyShelves(shelves);
            handler->refreshShelves();
        }
    };
}

void PropHandler::onDestroy() {
    NetworkExtension::shelvesRebuilt() = nullptr;
    if (Global* global = Global::instance()) {
        global->cashierQueue.clear();
        global->movingQueue.clear();
    }
}

void PropHandler::start() {
    placeForScreen();
    canDrawCash = Global::canDrawCash();
}

void PropHandler::placeForScreen() {
    engine::Vec2 screen = engine::Engine::current().screenPixels();
    if (engine::Node* bg = mainBgTrans.get(); bg && screen.y > 0 && screen.x / screen.y > 0.5f) {
        // Wide screens show more of the street: the background drops 200 below its parent's bottom.
        engine::RectLayout& rect = bg->rectLayout();
        const float height = bg->rectSize().y;
        rect.anchorMin = {rect.anchorMin.x, 0};
        rect.anchorMax = {rect.anchorMax.x, 0};
        rect.pivot = {rect.pivot.x, 0};
        rect.anchoredPosition = {rect.anchoredPosition.x, -200};
        rect.sizeDelta = {rect.sizeDelta.x, height};
    }
    Global* global = Global::instance();
    engine::Node* container = global ? global->mainContainerTrans.get() : nullptr;
    if (!container) return;
    // These are drawn over the walking figures.
    if (engine::Image* icon = autoServiceIcon.get()) icon->node().setParent(container, true);
    if (engine::Node* house = houseTrans.get()) house->setParent(container, true);
    for (std::size_t i = 0; i < 2 && i < shelfTagTrans.size(); ++i)
        if (engine::Node* anchor = shelfTagTrans[i].get()) anchor->setParent(container, true);
}

void PropHandler::startMarket() {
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
