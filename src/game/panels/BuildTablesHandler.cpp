/*
 * Turns the configuration and the player's progress into the rows of three tables, shows one table
 * at a time and updates a row after a tap. rowsOf writes the state into the shared variant
 * records, including the kind number that later routes a RefreshFacilityItems event back to its
 * table and row. Both directions must agree on the kind ranges: 0 to 6, 7 to 12, and 13 upward.
 * Listening lasts from start to onDestroy.
 */
#include "game/panels/BuildTablesHandler.h"

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/asset/Reflect.h"
#include "engine/scene/Node.h"
#include "game/frame/Global.h"
#include "game/frame/NotificationCenter.h"
#include "game/market/MarketUi.h"
#include "game/ui/TableViewReflect.h"

namespace game {
namespace {

// Marks each variant of the groups with the player's state of its kind (group i is kind first + i).
template <class Status>
std::vector<BuildCellModel> rowsOf(const std::vector<protocol::PropItem>& groups,
                                   const std::vector<Status>& states, int firstKind) {
    std::vector<BuildCellModel> rows;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Fewer states than groups, or an empty state, leaves the whole group locked and unused.
        const auto* state = i < states.size() && states[i] ? states[i].get() : nullptr;
        for (const protocol::FacilityPtr& variant : groups[i].items) {
            if (!variant) continue;
            variant->type_index = firstKind + static_cast<int>(i);
            // Ids up to unlock_max are open: with unlock_max 2, variants 0, 1 and 2 are unlocked
            // and 3 is not.
            variant->unlocked = state && state->unlock_max >= variant->id;
            // The highlight goes back to the variant in use, dropping one left by an earlier tap.
            variant->isSelected = variant->isUsing = state && variant->id == state->use;
        }
        rows.emplace_back(groups[i].title, groups[i].items);
    }
    return rows;
}

}  // namespace

void BuildTableView::updateItemCell(const protocol::FacilityPtr& model, int row) {
    const auto& rows = ItemsSource();
    if (!model || row < 0 || static_cast<std::size_t>(row) >= rows.size()) return;
    const BuildCellModel& group = rows[static_cast<std::size_t>(row)];
    for (const protocol::FacilityPtr& variant : group.items) {
        if (!variant || (variant->type_index == model->type_index && variant->id == model->id)) continue;
        // A sibling loses a mark only if the model holds the same one, so a tap that merely
        // selects leaves the use mark where it is.
        if (variant->isSelected && model->isSelected) variant->isSelected = false;
        if (variant->isUsing && model->isUsing) variant->isUsing = false;
    }
    // The records are already corrected by now, so a row without a visible cell misses only the
    // redraw.
    if (Cell<BuildCellModel>* cell = visibleCell(row)) cell->UpdateContent(group);
}

void BuildTableView::reflect(engine::Reflect<BuildTableView>& r) {
    reflectTableView(r);
}

void BuildTablesHandler::start() {
    // Kept as a member because onDestroy has to remove this same listener.
    listener = RefreshFacilityItemsCallBack::bind(this, &BuildTablesHandler::updateItemCell);
    NotificationCenter::instance().addListener(GameEventType::RefreshFacilityItems, listener);
    listening = true;
}

void BuildTablesHandler::onDestroy() {
    // A logout empties the bus before the page goes.
    if (listening && NotificationCenter::instance().hasKey(GameEventType::RefreshFacilityItems))
        NotificationCenter::instance().removeListener(GameEventType::RefreshFacilityItems, listener);
    listening = false;
}

BuildTableView* BuildTablesHandler::table(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < tables.size()
               ? tables[static_cast<std::size_t>(index)].get()
               : nullptr;
}

void BuildTablesHandler::refreshAllTables(int showAt) {
    protocol::GameInfos* infos = market_ui::gameInfos();
    // Without game data the rows and the visible table stay as they were.
    if (!infos) return;
    protocol::GameConfig& config = Global::gameConfig;
    if (BuildTableView* t = table(0)) t->UpdateContents(rowsOf(config.facility, infos->facility, 0), false);
    if (BuildTableView* t = table(1)) t->UpdateContents(rowsOf(config.field, infos->field, 7), false);
    if (BuildTableView* t = table(2)) t->UpdateContents(rowsOf(config.shelf, infos->shelf, 13), false);
    refreshData(showAt, false);
}

void BuildTablesHandler::refreshData(int index, bool) {
    if (index < 0 || index > 2) return;
    for (int i = 0; i < 3; ++i)
        if (BuildTableView* t = table(i)) t->node().setActive(i == index);
}

void BuildTablesHandler::updateItemCell(const protocol::FacilityPtr& model) {
    if (!model) return;
    // Undoes the numbering of rowsOf: kind 9 gives table 1 and row 9 - 7 = 2, kind 13 gives table
    // 2 and row 0.
    const int kind = model->type_index;
    const int which = kind < 7 ? 0 : kind < 13 ? 1 : 2;
    const int row = kind < 7 ? kind : kind < 13 ? kind - 7 : kind - 13;
    if (BuildTableView* t = table(which)) t->updateItemCell(model, row);
}

void BuildTablesHandler::reflect(engine::Reflect<BuildTablesHandler>& r) {
    r.field("tables", &BuildTablesHandler::tables);
}

void BuildItemsHandler::initialized() {
    engine::Assets& assets = engine::Engine::current().assets();
    // The captions follow the order of the tables: facilities, fields, shelves.
    buildModels({"设施", "菜地", "货架"}, assets.sprite("Images/tab_selected"),
                assets.sprite("Images/tab_unselected"));
}

void BuildItemsHandler::reflect(engine::Reflect<BuildItemsHandler>& r) {
    (void)r;
}

}  // namespace game
