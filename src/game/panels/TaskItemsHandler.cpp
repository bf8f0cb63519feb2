/*
 * Builds the two task tabs and keeps the number of claimable tasks for each. The counts are
 * fetched once in initialized; after that refreshBadge moves them by one locally, as TaskTableView
 * does after a claim. Both paths update the tab badges and send the sum to the main screen through
 * Global.
 */
#include "game/panels/TaskItemsHandler.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/asset/Reflect.h"
#include "engine/scene/Node.h"
#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/market/MarketUi.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkManager.h"

namespace game {

void TaskItemsHandler::initialized() {
    engine::Assets& assets = engine::Engine::current().assets();
    // The order fixes the tab indexes: 0 is achievements with badge1, 1 is daily tasks with
    // badge2. refreshBadge and the list requests rely on these numbers, so the names cannot be
    // swapped alone.
    buildModels({"成就任务", "每日任务"}, assets.sprite("Images/tab_selected"),
                assets.sprite("Images/tab_unselected"));
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager) return;
    engine::Ref<TaskItemsHandler> self(this);
    manager->addRequest(GameRequests::fetchUnReceiveTaskCount(
        [self](std::optional<NetResponseData<protocol::TaskCount>> response, std::optional<NetError> error) {
            TaskItemsHandler* strip = self.get();
            // On an error the counts and badges stay as they were.
            if (error || !response || !strip) return;
            strip->everydayCount = std::max(0, response->data.everyday_count);
            strip->achievementCount = std::max(0, response->data.achievement_count);
            strip->setBadge(strip->badge1, strip->achievementCount);
            strip->setBadge(strip->badge2, strip->everydayCount);
            if (Global* global = Global::instance())
                global->refreshMainGameTaskBadge(strip->everydayCount + strip->achievementCount);
        }));
}

void TaskItemsHandler::setBadge(const engine::Ref<engine::Node>& taskBadge, int count) {
    engine::Node* badge = taskBadge.get();
    if (!badge) return;
    market_ui::setActive(badge, count > 0);
    // At zero the badge is hidden and its old number left in place; the next positive count
    // overwrites it.
    if (count <= 0) return;
    if (engine::Node* text = badge->findChild("badgeText"))
        if (auto* label = text->getComponent<engine::Label>()) label->setText(std::to_string(count));
}

void TaskItemsHandler::refreshBadge(int index, bool increasing) {
    // With 3 daily tasks waiting, refreshBadge(1, false) leaves 2. An index other than 0 or 1
    // changes neither count, though the main screen is still sent the sum.
    const int step = increasing ? 1 : -1;
    if (index == 1) {
        everydayCount = std::max(0, everydayCount + step);
        setBadge(badge2, everydayCount);
    } else if (index == 0) {
        achievementCount = std::max(0, achievementCount + step);
        setBadge(badge1, achievementCount);
    }
    if (Global* global = Global::instance())
        global->refreshMainGameTaskBadge(everydayCount + achievementCount);
}

void TaskItemsHandler::reflect(engine::Reflect<TaskItemsHandler>& r) {
    r.field("badge1", &TaskItemsHandler::badge1).field("badge2", &TaskItemsHandler::badge2);
}

}  // namespace game
