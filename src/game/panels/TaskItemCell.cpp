/*
 * Draws one task row from its model. Initialize passes the row's button to attachClick, and
 * UpdateContent rewrites the texts, bar and icon from the task it is given. Those are set at once,
 * while the bubble's text comes later through a network callback.
 */
#include "game/panels/TaskItemCell.h"

#include <fmt/format.h>

#include "engine/asset/Reflect.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/market/MarketUi.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"
#include "game/panels/PanelText.h"

namespace game {

// Only money and red-packet tasks shorten their numbers, from 10000 up. The current amount keeps
// two decimals and the target none: 12345 of 50000 reads "1.23万/5万". Other kinds print both
// numbers in full.
std::string TaskItemCell::countText(const protocol::GameTask& task) {
    if (task.task_type == protocol::TaskType::money || task.task_type == protocol::TaskType::redpacket) {
        const std::string a = task.current > 9999 ? fmt::format("{:.2f}万", task.current / 10000.0)
                                                  : fmt::format("{}", task.current);
        const std::string b =
            task.val > 9999 ? fmt::format("{}万", task.val / 10000) : fmt::format("{}", task.val);
        return a + "/" + b;
    }
    return fmt::format("{}/{}", task.current, task.val);
}

void TaskItemCell::Initialize(std::function<void(int)> action) {
    // action is moved into the base here, so nothing after this line may use it.
    Cell<TaskCellModel>::Initialize(std::move(action));
    attachClick(button.get());
}

void TaskItemCell::UpdateContent(const TaskCellModel& model) {
    const protocol::GameTask& task = model.task;
    engine::Label* bubbleLabel = yuanbaoLabel.get();
    // The bubble is the label's parent node. It is hidden first because the cell may still show it
    // from an earlier update, and only a non-empty tip brings it back.
    if (bubbleLabel) market_ui::setActive(bubbleLabel->node().parent(), false);
    if (Index == 0 && task.status == protocol::TaskStatu::UpToStandard) {
        // The callback keeps a Ref to the label alone and resolves it when the tip arrives, since
        // the row may be gone by then.
        engine::Ref<engine::Label> label = yuanbaoLabel;
        NetworkExtension::showYuanbaoTip(NetworkManager::Instance(), 1, [label](const std::string& tip) {
            engine::Label* l = label.get();
            if (!l) return;
            l->setText(tip);
            market_ui::setActive(l->node().parent(), !tip.empty());
        });
    }
    if (engine::Label* title = titleLabel.get()) title->setText(task.name);
    if (engine::Label* count = countLabel.get()) count->setText(countText(task));
    if (engine::Label* cash = cashLabel.get())
        cash->setText(task.money > 9999 ? fmt::format("{:.2f}万", task.money / 10000.0)
                                        : fmt::format("{}", task.money));
    // 5 of 20 fills 0.25, and 30 of 20 is clamped to 1. A target of 0 or less shows a full bar,
    // which also avoids dividing by zero.
    if (engine::Image* bar = progress.get())
        bar->setFillAmount(
            task.val > 0
                ? std::clamp(static_cast<float>(task.current) / static_cast<float>(task.val), 0.f, 1.f)
                : 1.f);
    // Any status other than claimable or finished falls through to the unfinished icon.
    const char* icon = task.status == protocol::TaskStatu::UpToStandard ? "Images/btn_task_gain"
                       : task.status == protocol::TaskStatu::Finished   ? "Images/btn_task_finished"
                                                                        : "Images/btn_task_unfinished";
    market_ui::setSprite(statuIcon.get(), icon);
}

void TaskItemCell::reflect(engine::Reflect<TaskItemCell>& r) {
    r.field("progress", &TaskItemCell::progress)
        .field("statuIcon", &TaskItemCell::statuIcon)
        .field("titleLabel", &TaskItemCell::titleLabel)
        .field("countLabel", &TaskItemCell::countLabel)
        .field("cashLabel", &TaskItemCell::cashLabel)
        .field("yuanbaoLabel", &TaskItemCell::yuanbaoLabel)
        .field("button", &TaskItemCell::button);
}

}  // namespace game
