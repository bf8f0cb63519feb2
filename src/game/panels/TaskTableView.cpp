/*
 * Loads one tab's tasks, shows them as rows and turns a tap on a claimable row into a claim. The
 * tap opens the reward dialog, whose result leads to updateTaskStatu, and a successful answer
 * reloads the list and lowers the tab's badge. touchedTask and touchedTab carry the tapped row
 * across these asynchronous steps, because the rows and the open tab can change meanwhile.
 * Separately, fixedUpdate writes the countdown from the renewal time the last list named.
 */
#include "game/panels/TaskTableView.h"

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Clock.h"
#include "engine/scene/Node.h"
#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/market/MarketHooks.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkManager.h"
#include "game/panels/AlertRewardModel.h"
#include "game/panels/PanelText.h"
#include "game/panels/TaskItemsHandler.h"
#include "game/ui/TableViewReflect.h"
#include "protocol/records/ADEventType.h"

namespace game {

void TaskTableView::refreshData(int index, bool refresh) {
    tabIndex = index;
    MarketHooks::instance().show(index <= 0 ? "get_achievement_double_money" : "get_daily_double_money");
    // The daily tab leaves room above the list for the renewal countdown.
    // The list stretches over its parent; only its top edge moves, its bottom edge stays.
    engine::RectLayout& rect = node().rectLayout();
    // The bottom edge has to be worked out before sizeDelta is overwritten. With bottom 0, pivot
    // 0.5 and top 100, the height delta becomes -100 and the position -50, which puts the top edge
    // at -100 and leaves the bottom at 0.
    const float bottom = rect.anchoredPosition.y - rect.sizeDelta.y * rect.pivot.y;
    const float top = index <= 0 ? 20.f : 100.f;
    rect.sizeDelta.y = -top - bottom;
    rect.anchoredPosition.y = bottom + rect.sizeDelta.y * rect.pivot.y;
    if (engine::Label* time = timeLabel.get()) time->node().setActive(index > 0);
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager) return;
    engine::Ref<TaskTableView> self(this);
    // Each request takes the next number and its answer compares it with the latest. If tab 0 asks
    // as 1 and tab 1 as 2, a late answer to 1 is dropped.
    const int asked = ++listsAsked;
    manager->addRequest(GameRequests::taskList(
        index, [self, refresh, index, asked](std::optional<NetResponseData<protocol::TaskList>> response,
                                             std::optional<NetError> error) {
            TaskTableView* table = self.get();
            if (error || !response || !table) return;
            // A later request (another tab, or a refresh) is on its way: this list is no longer news.
            if (asked != table->listsAsked) return;
            // Set together with the rows, not when the tab is switched, so a tapped row is matched
            // with the tab it belongs to.
            table->rowsTab = index;
            // Without a positive value the renewal time already known stays in use. The cast comes
            // before the multiplication so that the milliseconds are computed in 64 bits.
            if (response->data.refresh_seconds > 0)
                table->renewalAtMillis = engine::Engine::current().clock().nowMillis() +
                                         static_cast<std::int64_t>(response->data.refresh_seconds) * 1000;
            std::vector<TaskCellModel> rows;
            for (const protocol::GameTask& task : response->data.items) rows.emplace_back(task);
            table->UpdateContents(std::move(rows), refresh);
        }));
}

void TaskTableView::didSelectRowAtIndex(int index) {
    const auto& rows = ItemsSource();
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) return;
    // A copy, since a list arriving while the dialog is open replaces the rows.
    touchedTask = rows[static_cast<std::size_t>(index)].task;
    touchedTab = rowsTab;
    Global* global = Global::instance();
    if (!global) return;
    switch (touchedTask->status) {
        case protocol::TaskStatu::UnToStandard:
            global->showToast("任务正在进行中", false);
            return;
        case protocol::TaskStatu::Finished:
            global->showToast("任务已领取", false);
            return;
        case protocol::TaskStatu::UpToStandard: {
            const auto event =
                touchedTab <= 0 ? protocol::ADEventType::AchievementTask : protocol::ADEventType::DailyTask;
            const int money = touchedTask->money;
            engine::Ref<TaskTableView> self(this);
            global->showGamePage(GameAsset::AlertReward, AlertRewardModel(event, money),
                                 [self, money](std::any result) {
                                     TaskTableView* table = self.get();
                                     // A result that holds no int claims nothing. For a task worth
                                     // 200, a result of 200 sends receive type 0 and 400 sends
                                     // type 1.
                                     const int* taken = std::any_cast<int>(&result);
                                     if (!table || !taken) return;
                                     // More than the task's money is the doubled reward its video paid.
                                     table->updateTaskStatu(*taken > money ? 1 : 0);
                                 });
            return;
        }
    }
}

void TaskTableView::updateTaskStatu(int receiveType) {
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager || !touchedTask) return;
    engine::Ref<TaskTableView> self(this);
    // Captured by value because another tap may change touchedTab before the answer comes.
    const int claimedTab = touchedTab;
    manager->addRequest(GameRequests::taskUpdate(
        claimedTab, {touchedTask->id}, 2, receiveType,
        [self, receiveType, claimedTab](std::optional<NetResponseData<protocol::NormalResult>> response,
                                        std::optional<NetError> error) {
            TaskTableView* table = self.get();
            if (error || !response || !table) return;
            // The reload is for the tab open now, the badge for the tab claimed from. After a
            // daily claim and a switch to achievements, tab 0 is reloaded and the badge of tab 1
            // drops.
            table->refreshData(table->tabIndex, true);
            if (TaskItemsHandler* strip = table->itemHandler.get()) strip->refreshBadge(claimedTab, false);
            // A doubled claim leaves the balances to the video's reward flow.
            if (receiveType == 0 && response->data.user)
                if (Global* global = Global::instance())
                    global->refreshGameMainUserInfo({}, true, *response->data.user);
        }));
}

// Counts to the renewal the server named or, while none is known, to the next local midnight. The
// second modulo is there because % keeps the sign of a negative difference: a renewal one hour
// past gives 82800000 ms, so 82800 seconds.
std::int64_t TaskTableView::secondsToRenewal() const {
    const engine::Clock& clock = engine::Engine::current().clock();
    const std::int64_t now = clock.nowMillis();
    constexpr std::int64_t day = 86400000;
    if (renewalAtMillis) {
        // Once past the renewal the server named, its next day boundary is a day later.
        std::int64_t left = ((*renewalAtMillis - now) % day + day) % day;
        // Exactly on the boundary the next renewal is a full day off, not 0 seconds.
        if (left == 0) left = day;
        // Rounds up, so 1 ms left still counts as 1 second.
        return (left + 999) / 1000;
    }
    // Shifting by the UTC offset makes the day boundary fall at local midnight: at 22:00 the
    // result is 7200.
    const std::int64_t local = now + static_cast<std::int64_t>(clock.utcOffsetSeconds()) * 1000;
    const std::int64_t intoDay = (local % day + day) % day;
    return (day - intoDay + 999) / 1000;
}

void TaskTableView::fixedUpdate() {
    countTime += engine::Engine::current().time().fixedDeltaTime;
    if (countTime < 1.f) return;
    // Dropping the excess over a second causes no drift, because the text is computed from the
    // clock each time and not counted down.
    countTime = 0;
    if (engine::Label* time = timeLabel.get())
        time->setText(panel_text::renewalCountdown(secondsToRenewal()));
}

void TaskTableView::reflect(engine::Reflect<TaskTableView>& r) {
    reflectTableView(r);
    r.field("itemHandler", &TaskTableView::itemHandler).field("timeLabel", &TaskTableView::timeLabel);
}

}  // namespace game
