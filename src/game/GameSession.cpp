#include "game/GameSession.h"

#include "engine/app/Engine.h"
#include "game/GameComponents.h"
#include "game/analytics/Statistics.h"
#include "game/data/GameUtil.h"
#include "game/frame/Global.h"
#include "game/frame/SceneSingletonRegistry.h"
#include "game/frame/ScreenUtil.h"
#include "game/frame/SingletonRegistry.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketServer.h"
#include "game/market/RoleHandller.h"
#include "game/panels/MarketPanels.h"
#include "game/panels/PanelPages.h"
#include "game/platform/Advertising.h"
#include "game/platform/ChannelDispatch.h"
#include "game/platform/PlatformModule.h"

namespace game {

namespace {
void clearProcessState() {
    Global::userModel.reset();
    Global::gameConfig = protocol::GameConfig{};
    SingletonRegistry::resetAll();
    SceneSingletonRegistry::resetAll();
    PlatformModule::reset();
    ScreenUtil::reset();
    MarketHooks::reset();
    Statistics::reset();
    MarketServer::install(nullptr);
    RoleHandller::guideSpeedFlag = false;
}
}  // namespace

void GameSession::begin(engine::Engine& engine) {
    registerGameComponents();
    clearProcessState();
    PlatformModule::install();
    PanelPages::install();
    Advertising::install();
    Statistics::install();
    MarketHooks::instance().clickEvent = [](const std::string& name) {
        Statistics::trickClickEvent(name, "button");
    };
    MarketHooks::instance().showEvent = [](const std::string& name) {
        Statistics::trickShowEvent(name, "", "button");
    };
    MarketPanels::install();
    ChannelDispatch::hooks().statusBarHeight = [](int height) { ScreenUtil::setStatubarHeight(height); };
    GameUtil::bindStore(&engine.store());
    GameUtil::bindClock(&engine.clock());
    GameUtil::bindRandom(&engine.random());
}

void GameSession::end() {
    clearProcessState();
    GameUtil::bindStore(nullptr);
    GameUtil::bindClock(nullptr);
    GameUtil::bindRandom(nullptr);
}

}  // namespace game
