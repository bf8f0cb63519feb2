/*
 * Fills the warehouse panel from two sources: the capacity comes from the facility in use, the
 * weight and the items from a server request. refreshData sends the request, and its callback
 * updates the capacity display and then replaces the rows. Until an answer arrives the labels keep
 * the zero texts that start puts there. upgradeAction leaves the panel for the build page.
 */
#include "game/panels/WareHouseTableView.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/asset/Reflect.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/market/GameInfosOps.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketUi.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkManager.h"
#include "game/panels/AlertHandler.h"
#include "game/ui/TableViewReflect.h"

namespace game {

void WareHouseTableView::start() {
    if (engine::Label* weight = weightLabel.get()) weight->setText("仓库容量：<#EB5C41>0</color>/0斤");
    if (engine::Label* ratio = weightRatioLabel.get()) ratio->setText("0.00%");
}

void WareHouseTableView::showWeight(int totalWeight, int capacity) {
    if (engine::Label* weight = weightLabel.get())
        weight->setText(fmt::format("仓库容量：<#EB5C41>{}</color>/{}斤", totalWeight, capacity));
    // A warehouse without capacity can hold nothing more: it reads as full.
    const float fill = capacity > 0 ? static_cast<float>(totalWeight) / static_cast<float>(capacity) : 1.f;
    // Only the bar is clamped; the text uses the raw ratio. A stock of 120 in a capacity of 100
    // fills the bar to 1 and reads 120.00%, and a capacity of 0 reads 100.00%.
    if (engine::Image* bar = weightProgress.get()) bar->setFillAmount(std::clamp(fill, 0.f, 1.f));
    if (engine::Label* ratio = weightRatioLabel.get()) ratio->setText(fmt::format("{:.2f}%", fill * 100));
}

// Returns without a request when the game infos, the facility or the network manager is missing,
// which leaves the panel as it was.
void WareHouseTableView::refreshData() {
    protocol::GameInfos* infos = market_ui::gameInfos();
    if (!infos) return;
    protocol::FacilityPtr house = GameInfosOps::getUsingFacility(*infos, Global::gameConfig, 1);
    NetworkManager* manager = NetworkManager::Instance();
    if (!house || !manager) return;
    // The answer comes after this method has returned, so the callback holds a Ref and checks it
    // instead of using a bare this.
    engine::Ref<WareHouseTableView> self(this);
    // Copied now, so the callback needs neither the facility nor the game infos when it runs.
    const int capacity = house->gain_value;
    manager->addRequest(GameRequests::wareHouseList(
        MarketHooks::instance().uid(),
        [self, capacity](std::optional<NetResponseData<protocol::WarehouseList>> response,
                         std::optional<NetError> error) {
            WareHouseTableView* table = self.get();
            if (error || !response || !table) return;
            table->showWeight(response->data.total_weight, capacity);
            std::vector<WareHouseCellModel> rows;
            for (const auto& item : response->data.items) rows.emplace_back(item);
            table->UpdateContents(std::move(rows), false);
        }));
}

void WareHouseTableView::upgradeAction() {
    MarketHooks::instance().click("upgrade_warehouse");
    engine::Node* page = &node();
    while (page->parent() && !page->getComponent<AlertHandler>()) page = page->parent();
    if (auto* alert = page->getComponent<AlertHandler>()) alert->close();
    if (Global* global = Global::instance()) global->showGamePage(GameAsset::AlertBuild);
}

void WareHouseTableView::reflect(engine::Reflect<WareHouseTableView>& r) {
    reflectTableView(r);
    r.field("weightLabel", &WareHouseTableView::weightLabel)
        .field("weightRatioLabel", &WareHouseTableView::weightRatioLabel)
        .field("weightProgress", &WareHouseTableView::weightProgress)
        .method("upgradeAction", &WareHouseTableView::upgradeAction);
}

}  // namespace game
