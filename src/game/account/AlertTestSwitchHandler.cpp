/*
 * Runs a developer page with four switches: server, player role, first login and real-name check.
 * A click arrives with a row number and is sent to the matching switch method; called with false,
 * as start() does, that method only draws the stored state, and with true it also applies the
 * change. The server, first-login and real-name choices are kept in the device store, while the
 * role is changed by a request and drawn only after a successful answer. The row numbers 0 to 3
 * passed to showRow are positions in the icons list.
 */
#include "game/account/AlertTestSwitchHandler.h"

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/data/GameUtil.h"
#include "game/data/StoreKeys.h"
#include "game/frame/Global.h"
#include "game/frame/MainWindowHost.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"

namespace game {

// Needs a token in both the player model and the request layer, since the role request is made in
// the player's name.
bool AlertTestSwitchHandler::loggedIn() {
    return Global::userModel && !Global::userModel->token.empty() && NetworkManager::Instance() &&
           !NetworkManager::Instance()->xtoken.empty();
}

void AlertTestSwitchHandler::showRow(std::size_t row, bool on) {
    // A page with fewer icons than rows is accepted; the surplus rows are just not drawn.
    if (row >= icons.size()) return;
    engine::Image* icon = icons[row].get();
    if (!icon) return;
    if (engine::SpritePtr sprite = engine::Engine::current().assets().sprite(on ? kOnImage : kOffImage))
        icon->setSprite(sprite);
}

void AlertTestSwitchHandler::start() {
    roleType = Global::userModel ? Global::userModel->role : protocol::UserType{};
    // Only the role row depends on a login, as the others work on local values.
    if (engine::Button* row = roleRow.get()) row->setInteractable(loggedIn());
    switchEnv(false);
    switchRole(false);
    switchFirstLogin(false);
    switchRealNameAuth(false);
}

void AlertTestSwitchHandler::testRowClickedAction(int row) {
    switch (row) {
        case static_cast<int>(TestType::env):
            // The flag is flipped here because switchEnv() only draws, saves and announces it. The
            // other three methods work out their new value themselves.
            NetworkManager::useDev = !NetworkManager::useDev;
            switchEnv(true);
            break;
        case static_cast<int>(TestType::role):
            switchRole(true);
            break;
        case static_cast<int>(TestType::firstLogin):
            switchFirstLogin(true);
            break;
        case static_cast<int>(TestType::needRealName):
            switchRealNameAuth(true);
            break;
        default:
            break;
    }
}

void AlertTestSwitchHandler::switchEnv(bool syncLocal) {
    showRow(0, NetworkManager::useDev);
    if (!syncLocal) return;
    // Stored as 1 for the test server and 2 for the live one, so zero is never written for either
    // choice.
    GameUtil::savePrefsValue<int>(StoreKeys::useDev, NetworkManager::useDev ? 1 : 2);
    if (Global* global = Global::instance())
        global->showToast(NetworkManager::useDev ? "已切换到测试服务器" : "已切换到正式服务器", false);
}

void AlertTestSwitchHandler::switchRole(bool switchFlag) {
    if (!switchFlag) {
        showRow(1, Global::userModel && Global::userModel->role == protocol::UserType::drawCash);
        return;
    }
    NetworkManager* manager = NetworkManager::Instance();
    if (!loggedIn() || !manager) {
        engine::logInfo("role switch needs a logged-in player");
        return;
    }
    // Picks the opposite of the role last confirmed: from drawCash it asks for 0, from another
    // role for 1.
    const int newRole = roleType != protocol::UserType::drawCash ? 1 : 0;
    engine::Ref<AlertTestSwitchHandler> self(this);
    manager->addRequest(GameRequests::switchRole(newRole, [self, newRole](auto response, auto error) {
        if (error || !response) return;
        const auto role = static_cast<protocol::UserType>(newRole);
        if (Global::userModel) Global::userModel->role = role;
        // The player model above is updated even when the page has closed; only the page's own
        // copy and icon need it alive.
        if (AlertTestSwitchHandler* page = self.get()) {
            page->roleType = role;
            page->showRow(1, newRole == 1);
        }
        Global* global = Global::instance();
        if (!global) return;
        global->showToast(newRole == 1 ? "已切换包含网赚元素" : "已切换不包含网赚元素", false);
        // The main screen reloads its game info because the role has changed underneath it.
        if (MainWindowHost* host = global->mainWindowHost()) host->refreshGameInfo();
    }));
}

void AlertTestSwitchHandler::switchFirstLogin(bool switchFlag) {
    bool value = GameUtil::getPrefsValue<bool>(StoreKeys::firstLogin, false);
    if (switchFlag) {
        value = !value;
        GameUtil::savePrefsValue<bool>(StoreKeys::firstLogin, value);
    }
    showRow(2, value);
}

void AlertTestSwitchHandler::switchRealNameAuth(bool switchFlag) {
    // A missing entry reads as -1 and counts as off, like 0, so the first click stores 1.
    const int stored = GameUtil::getPrefsValue<int>(TestType::needRealName, -1);
    const bool off = stored <= 0;
    if (!switchFlag) {
        showRow(3, stored > 0);
        return;
    }
    const int next = off ? 1 : 0;
    GameUtil::savePrefsValue<int>(TestType::needRealName, next);
    // Also changes the value in memory, so the new choice applies in this run without reading the
    // store again.
    NetworkExtension::upgradeInfo.need_real_name = next > 0;
    showRow(3, next > 0);
}

void AlertTestSwitchHandler::close() {
    engine::destroy(&node());
}

void AlertTestSwitchHandler::reflect(engine::Reflect<AlertTestSwitchHandler>& r) {
    r.field("icons", &AlertTestSwitchHandler::icons)
        .field("roleRow", &AlertTestSwitchHandler::roleRow)
        .method("testRowClickedAction", &AlertTestSwitchHandler::testRowClickedAction)
        .method("close", &AlertTestSwitchHandler::close);
}

}  // namespace game
