#include "game/platform/PlatformModule.h"

#include "game/frame/Global.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"
#include "game/platform/ChannelDispatch.h"
#include "game/platform/PlatformManager.h"

namespace game {

void PlatformModule::install() {
    Global::Hooks& hooks = Global::hooks();
    hooks.platformInit = [] { PlatformManager::instance().PlatformInit(); };
    hooks.channel = [](Global& global, const std::string& json) {
        ChannelDispatch::channelCallback(global, json);
    };
    hooks.useDev = [] { return NetworkManager::useDev; };
}

void PlatformModule::reset() {
    // Hooks hold captures of the last session's objects: a new session starts without them, and the
    // advertising, analytics and market modules install theirs again from GameSession::begin.
    ChannelDispatch::hooks() = {};
    PlatformManager::adBridge() = {};
    NetworkExtension::rewardAdAccess() = {};
    NetworkExtension::shelvesRebuilt() = {};
    NetworkManager::useDev = false;
    NetworkExtension::canPay = true;
    NetworkExtension::upgradeInfo = protocol::UpgradeInfo{};
}

}  // namespace game
