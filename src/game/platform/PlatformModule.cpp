#include "game/platform/PlatformModule.h"

#include "game/frame/Global.h"
#include "game/platform/ChannelDispatch.h"
#include "game/platform/PlatformManager.h"

namespace game {

void PlatformModule::install() {
    Global::Hooks& hooks = Global::hooks();
    hooks.platformInit = [] { PlatformManager::instance().PlatformInit(); };
    hooks.channel = [](Global& global, const std::string& json) {
        ChannelDispatch::channelCallback(global, json);
    };
}

void PlatformModule::reset() {
    // Hooks hold captures of the last session's objects: a new session starts without them, and the
    // advertising, analytics and market modules install theirs again from GameSession::begin.
    ChannelDispatch::hooks() = {};
    PlatformManager::adBridge() = {};
}

}  // namespace game
