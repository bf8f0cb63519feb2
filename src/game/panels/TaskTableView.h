#pragma once
// The tasks panel's list: the rows of one tab, claims through the reward dialog (plain or doubled by
// a video) and the countdown to the daily tasks' renewal.
#include <cstdint>
#include <optional>

#include "engine/core/Ref.h"
#include "game/panels/TaskItemCell.h"
#include "game/ui/MenuActions.h"
#include "game/ui/UITableView.h"

namespace engine {
template <class T>
class Reflect;
class Label;
}  // namespace engine

namespace game {

class TaskItemsHandler;

class TaskTableView : public UITableView<TaskCellModel>, public MenuActions {
  public:
    engine::Ref<TaskItemsHandler> itemHandler;
    engine::Ref<engine::Label> timeLabel;

    void refreshData(int index, bool refresh) override;
    void didSelectRowAtIndex(int index) override;
    void updateTaskStatu(int receiveType);

    int tab() const { return tabIndex; }
    // The tab whose rows the list shows; -1 until a list arrived. It trails tab() while a list is on
    // its way.
    int shownTab() const { return rowsTab; }
    // Seconds until the daily tasks renew, as the countdown shows them.
    std::int64_t secondsToRenewal() const;

    void fixedUpdate() override;
    static void reflect(engine::Reflect<TaskTableView>& r);

  private:
    int tabIndex = 0;
    std::optional<protocol::GameTask> touchedTask;
    // Lists travel on several connections and may arrive out of order: only the answer to the last
    // request is shown, and a claim names the tab its row came from.
    int listsAsked = 0;
    int rowsTab = -1;
    int touchedTab = 0;
    float countTime = 0;
    // Wall-clock millis of the renewal the server named; none until a list said it.
    std::optional<std::int64_t> renewalAtMillis;
};

}  // namespace game
