#pragma once
// The tasks panel's tab strip (achievements, daily tasks) with the badges that count the tasks
// waiting to be claimed; every change also reaches the main screen's task badge.
#include "engine/core/Ref.h"
#include "game/panels/TaskTableView.h"
#include "game/ui/MenuItemsHandler.h"

namespace engine {
template <class T>
class Reflect;
class Node;
}  // namespace engine

namespace game {

class TaskItemsHandler : public MenuItemsHandler<TaskTableView> {
  public:
    engine::Ref<engine::Node> badge1, badge2;  // achievement tab, daily tab

    void initialized() override;
    void setBadge(const engine::Ref<engine::Node>& taskBadge, int count);
    // Tab 1 is the daily tasks, any other index the achievements; a count never drops below 0.
    void refreshBadge(int index, bool increasing);

    int dailyCount() const { return everydayCount; }
    int achievementsCount() const { return achievementCount; }

    static void reflect(engine::Reflect<TaskItemsHandler>& r);

  private:
    int everydayCount = 0;
    int achievementCount = 0;
};

}  // namespace game
