#pragma once
// The build menu (AlertBuild): three tables (facilities, fields, shelves), one row per group of the
// configuration, kept in step with taps and unlocks through the RefreshFacilityItems event.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/frame/GameEventShapes.h"
#include "game/panels/BuildItemCell.h"
#include "game/ui/MenuActions.h"
#include "game/ui/MenuItemsHandler.h"
#include "game/ui/UITableView.h"

namespace engine {
template <class T>
class Reflect;
}  // namespace engine

namespace game {

class BuildTableView : public UITableView<BuildCellModel> {
  public:
    int cellCount() const { return totalCellCount(); }
    // Clears the highlight and use marks the model takes over from its siblings, and redraws the row.
    void updateItemCell(const protocol::FacilityPtr& model, int row);
    static void reflect(engine::Reflect<BuildTableView>& r);
};

class BuildTablesHandler : public engine::Component, public MenuActions {
  public:
    std::vector<engine::Ref<BuildTableView>> tables;  // facilities, fields, shelves

    void refreshAllTables(int showAt);
    void refreshData(int index, bool refresh) override;
    void updateItemCell(const protocol::FacilityPtr& model);
    BuildTableView* table(int index) const;

    void start() override;
    void onDestroy() override;
    static void reflect(engine::Reflect<BuildTablesHandler>& r);

  private:
    RefreshFacilityItemsCallBack listener;
    bool listening = false;
};

// The build menu's tab strip: 设施, 菜地, 货架.
class BuildItemsHandler : public MenuItemsHandler<BuildTablesHandler> {
  public:
    void initialized() override;
    static void reflect(engine::Reflect<BuildItemsHandler>& r);
};

}  // namespace game
