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
    // Seconds until the daily tasks renew, as the countdown shows them.
    std::int64_t secondsToRenewal() const;

    void fixedUpdate() override;
    static void reflect(engine::Reflect<TaskTableView>& r);

  private:
    int tabIndex = 0;
    std::optional<protocol::GameTask> touchedTask;
    float countTime = 0;
    // Wall-clock millis of the renewal the server named; none until a list said it.
    std::optional<std::int64_t> renewalAtMillis;
};

}  // namespace game
