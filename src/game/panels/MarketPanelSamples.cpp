/*
 * Registers sample fillers for the market's pages and row prefabs with the gallery. Each filler
 * receives a page, looks for the handler on it and feeds that handler made-up or configured data
 * through its own refresh methods. A page without the expected handler is left unfilled. Some
 * fillers write to Global::userModel or to shared configuration records, so their changes outlast
 * the sample.
 */
#include "game/panels/MarketPanelSamples.h"

#include "engine/scene/Node.h"
#include "game/frame/Global.h"
#include "game/panels/AlertUnlockHandler.h"
#include "game/panels/BuildItem.h"
#include "game/panels/BuildTablesHandler.h"
#include "game/panels/GrownTableView.h"
#include "game/panels/TaskItemsHandler.h"
#include "game/panels/TaskTableView.h"
#include "game/panels/VegeItemCell.h"
#include "game/panels/WareHouseTableView.h"
#include "game/ui/GallerySamples.h"

namespace game {
namespace {

// Looks on the page node first and then among its children, so it serves a row prefab with the
// component on its root as well as a dialog that holds it deeper.
template <class T>
T* on(engine::Node& page) {
    if (T* found = page.getComponent<T>()) return found;
    return page.getComponentInChildren<T>(true);
}

// Past the end of the configured list the result is a null crop, which callers must expect.
protocol::CropPtr cropAt(std::size_t index) {
    const auto& crops = Global::gameConfig.crop;
    return index < crops.size() ? crops[index] : nullptr;
}

protocol::GameTask task(const char* id, protocol::TaskType type, const char* name, int current, int val,
                        int money, protocol::TaskStatu status) {
    protocol::GameTask t;
    t.id = id;
    t.task_type = type;
    t.name = name;
    t.current = current;
    t.val = val;
    t.money = money;
    t.status = status;
    return t;
}

// Covers three states: UpToStandard at 1 of 1, UnToStandard at 12 of 20 and 12345 of 20000, and
// Finished at 10 of 10. The TaskCellItem sample picks index 2, so the order matters.
std::vector<TaskCellModel> sampleTasks() {
    using protocol::TaskStatu;
    using protocol::TaskType;
    return {
        TaskCellModel(task("d_login", TaskType::login, "今日登录游戏", 1, 1, 100, TaskStatu::UpToStandard)),
        TaskCellModel(task("d_pay_20", TaskType::payCustomers, "今日服务20位顾客", 12, 20, 200,
                           TaskStatu::UnToStandard)),
        TaskCellModel(
            task("d_money", TaskType::money, "今日赚取2万钞票", 12345, 20000, 300, TaskStatu::UnToStandard)),
        TaskCellModel(task("d_call_10", TaskType::callCustomers, "今日招揽10位顾客", 10, 10, 150,
                           TaskStatu::Finished))};
}

// The second numbers add up to 80 + 48 + 22 = 150, the load the AlertWarehouse sample passes to
// showWeight; change them together.
std::vector<WareHouseCellModel> sampleStock() {
    return {WareHouseCellModel({0, 80}), WareHouseCellModel({1, 48}), WareHouseCellModel({3, 22})};
}

}  // namespace

void installMarketPanelSamples() {
    GallerySamples& samples = GallerySamples::instance();
    samples.add("AlertUnlockProp", [](engine::Node& page) {
        // A wall variant a little dearer than the sample player's money: one video makes it up.
        protocol::FacilityPtr wall = Global::gameConfig.getFacility(2, 2);
        // A wall priced 1000 leaves the player 879.5, and that amount stays in the user model
        // after the sample.
        if (wall && Global::userModel) Global::userModel->money = wall->unlock_money - 120.5f;
        if (auto* dialog = on<AlertUnlockHandler>(page))
            dialog->refreshFacility(wall, {}, protocol::UnlockFrom::building);
    });
    samples.add("AlertUnlockCrop", [](engine::Node& page) {
        if (auto* dialog = on<AlertUnlockHandler>(page)) dialog->refreshCrop(cropAt(6), {});
    });
    samples.add("AutoUnlockCrop", [](engine::Node& page) {
        if (auto* announce = on<AutoUnlockCropHandler>(page)) announce->refreshData(cropAt(6));
    });
    samples.add("AlertCrop", [](engine::Node& page) {
        // Kind 7 is the first field kind in the build tables, so this binds the panel to a field.
        if (auto* table = on<GrownTableView>(page)) table->refreshData(Global::gameConfig.getFacility(7, 0));
    });
    samples.add("VegeCellItem", [](engine::Node& page) {
        protocol::CropPtr crop = cropAt(0);
        // Marks the shared configuration crop itself; the marks stay until something such as
        // GrownTableView::refreshData works them out again.
        if (crop) crop->isHot = crop->unlocked = true;
        if (auto* cell = on<VegeItemCell>(page); cell && crop) cell->UpdateContent(VegeCellModel(crop));
    });
    samples.add("AlertBuild", [](engine::Node& page) {
        if (auto* tables = on<BuildTablesHandler>(page)) tables->refreshAllTables(0);
    });
    samples.add("BuildItem", [](engine::Node& page) {
        protocol::FacilityPtr cashier = Global::gameConfig.getFacility(0, 1);
        if (auto* item = on<BuildItem>(page); item && cashier) item->UpdateContent(cashier);
    });
    samples.add("BuildCellItem", [](engine::Node& page) {
        const auto& groups = Global::gameConfig.facility;
        if (auto* cell = on<BuildItemCell>(page); cell && !groups.empty())
            cell->UpdateContent(BuildCellModel(groups[0].title, groups[0].items));
    });
    samples.add("AlertWarehouse", [](engine::Node& page) {
        if (auto* table = on<WareHouseTableView>(page)) {
            table->showWeight(150, 200);
            table->UpdateContents(sampleStock(), true);
        }
    });
    samples.add("WareHouseItemCell", [](engine::Node& page) {
        // The temporary list lives until UpdateContent returns, so its first row can be passed
        // directly.
        if (auto* cell = on<WareHouseItemCell>(page)) cell->UpdateContent(sampleStock()[0]);
    });
    samples.add("AlertTask", [](engine::Node& page) {
        if (auto* table = on<TaskTableView>(page)) table->UpdateContents(sampleTasks(), true);
        if (auto* strip = on<TaskItemsHandler>(page)) {
            // The badge counts are fixed figures, not derived from the sample tasks.
            strip->setBadge(strip->badge1, 2);
            strip->setBadge(strip->badge2, 1);
        }
    });
    samples.add("TaskCellItem", [](engine::Node& page) {
        if (auto* cell = on<TaskItemCell>(page)) cell->UpdateContent(sampleTasks()[2]);
    });
}

}  // namespace game
