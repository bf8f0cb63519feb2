/*
 * Fills the seed grid for one field and sends the chosen crop off to be planted. refreshData
 * stores the field, marks the shared crop records from the player's progress, picks the hint and
 * refills the cells, spawning those that are missing. plant uses the stored field, and
 * oneClickPlanting the hot crop found by the last refresh, so refreshData has to run before either
 * can send an event.
 */
#include "game/panels/GrownTableView.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollRect.h"
#include "game/frame/GameEventShapes.h"
#include "game/frame/Global.h"
#include "game/frame/NotificationCenter.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketUi.h"
#include "game/panels/AlertHandler.h"
#include "game/panels/VegeItemCell.h"

namespace game {

void GrownTableView::onEnable() {
    // Every opening is reported (while a game runs: the gallery shows pages without one) and starts at
    // the top of the grid.
    if (Global::instance()) MarketHooks::instance().show("seed");
    engine::ScrollRect* scroll = node().getComponentInParent<engine::ScrollRect>();
    if (!scroll) scroll = getComponent<engine::ScrollRect>();
    if (scroll) scroll->stopMovement();
    if (engine::Node* content = cellContainer.get()) content->rectLayout().anchoredPosition.y = 0;
}

void GrownTableView::refreshData(const protocol::FacilityPtr& forField) {
    field = forField;
    protocol::GameInfos* infos = market_ui::gameInfos();
    // A copy, so that dropping nulls and moving the hot crop leaves the configuration's order
    // alone; the crops themselves are shared, so the marks set below reach it.
    std::vector<protocol::CropPtr> crops = Global::gameConfig.crop;
    crops.erase(std::remove(crops.begin(), crops.end(), nullptr), crops.end());
    // With no crop progress both values fall back to 0, so crop 0 counts as unlocked and hot.
    const int unlockMax = infos && infos->crop ? infos->crop->unlock_max : 0;
    const int hotId = infos && infos->crop ? infos->crop->use : 0;
    hotCrop = nullptr;
    for (const protocol::CropPtr& crop : crops) {
        crop->isHot = crop->id == hotId;
        crop->unlocked = unlockMax >= crop->id;
        if (crop->isHot) hotCrop = crop;
    }
    // Reads a position as a crop id, so it must run before the hot crop is moved: unlockMax 3
    // gives position 4, and past the last crop there is nothing left to name.
    const std::size_t next = static_cast<std::size_t>(std::max(unlockMax + 1, 0));
    minLockedCrop = next < crops.size() ? crops[next] : nullptr;
    // With ids 0, 1, 2, 3 and hot crop 2 the grid shows 2, 0, 1, 3.
    if (hotCrop && !crops.empty() && crops.front() != hotCrop) {
        crops.erase(std::find(crops.begin(), crops.end(), hotCrop));
        crops.insert(crops.begin(), hotCrop);
    }
    randomNum = engine::Engine::current().random().next(0, 10);
    if (engine::Label* top = topLabel.get()) {
        // Even numbers name the next crop to unlock; odd ones, or a player with none left to
        // unlock, name the hot crop.
        if (randomNum % 2 == 0 && minLockedCrop)
            top->setText(
                fmt::format("继续努力解锁<color=#EB5C41>{}</color>吧，赚钱更多", minLockedCrop->name));
        else if (hotCrop)
            top->setText(fmt::format("多种点<color=#EB5C41>{}</color>吧，顾客们都喜欢", hotCrop->name));
    }
    engine::Node* container = cellContainer.get();
    engine::Engine& engine = engine::Engine::current();
    for (std::size_t i = 0; i < crops.size(); ++i) {
        // A cell whose reference has gone empty is replaced in its own slot, so entry i of
        // cellItems still serves crop i.
        VegeItemCell* cell = i < cellItems.size() ? cellItems[i].get() : nullptr;
        if (!cell) {
            if (!container) return;
            engine::Node* copy = engine.assets().spawn(cellTemplate, engine.scene(), container);
            cell = copy ? copy->getComponent<VegeItemCell>() : nullptr;
            if (!cell) {
                engine::logError("seed panel: the crop cell " + cellTemplate + " has no VegeItemCell");
                return;
            }
            if (i < cellItems.size())
                cellItems[i] = engine::Ref<VegeItemCell>(cell);
            else
                cellItems.emplace_back(cell);
        }
        // The place in the list, not the crop id; the two differ once the hot crop is moved.
        cell->Index = static_cast<int>(i);
        cell->field = field;
        cell->UpdateContent(VegeCellModel(crops[i]));
        cell->node().setLocalScale({1, 1, 1});
    }
    if (container)
        if (auto* grid = container->getComponent<engine::GridLayout>()) grid->layoutNow();
}

void GrownTableView::oneClickPlanting() {
    MarketHooks::instance().click("all_plant");
    plant(hotCrop, true);
}

void GrownTableView::plant(const protocol::CropPtr& crop, bool oneClickAll) {
    // Copied before the page closes, so the broadcast does not depend on the member.
    const protocol::FacilityPtr target = field;
    engine::Node* page = &node();
    while (page->parent() && !page->getComponent<AlertHandler>()) page = page->parent();
    if (auto* alert = page->getComponent<AlertHandler>()) alert->close();
    // Checked after closing: the page goes away even when there is nothing to plant.
    if (!target || !crop) return;
    NotificationCenter::instance().broadcast(GameEventType::Planting, target, crop, oneClickAll);
}

void GrownTableView::reflect(engine::Reflect<GrownTableView>& r) {
    r.field("cellTemplate", &GrownTableView::cellTemplate)
        .field("cellContainer", &GrownTableView::cellContainer)
        .field("topLabel", &GrownTableView::topLabel)
        .method("oneClickPlanting", &GrownTableView::oneClickPlanting);
}

}  // namespace game
