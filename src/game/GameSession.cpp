/*
 * Starts and ends one run of the game on top of an engine. Starting registers the component types,
 * clears the process-wide state and only then installs the platform, page, advertising,
 * statistics, tutorial and panel services, because the clearing step would wipe hooks that were
 * set earlier. Most of the wiring consists of small lambdas stored in hook objects, which let
 * modules call each other without a direct dependency. Ending clears the same state again and then
 * detaches the engine's store, clock and random source.
 */
#include "game/GameSession.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "game/GameComponents.h"
#include "game/advertising/Advertising.h"
#include "game/analytics/Statistics.h"
#include "game/data/GameUtil.h"
#include "game/frame/Global.h"
#include "game/frame/SceneSingletonRegistry.h"
#include "game/frame/ScreenUtil.h"
#include "game/frame/SingletonRegistry.h"
#include "game/main/MainWindowHandle.h"
#include "game/market/GuideSteps.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketServer.h"
#include "game/market/MarketUi.h"
#include "game/market/RoleHandller.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"
#include "game/panels/AlertHandler.h"
#include "game/panels/MarketPanels.h"
#include "game/panels/PanelPages.h"
#include "game/platform/ChannelDispatch.h"
#include "game/platform/PlatformManager.h"
#include "game/platform/PlatformModule.h"

namespace game {

namespace {

// Copies field by field from the platform's record into the one the request layer uses. The result
// is a snapshot, so later changes in AppInfo reach requests only through the appInfoChanged hook,
// which calls this again.
DeviceInfo deviceInfoOf(const AppInfo& app) {
    DeviceInfo info;
    info.device_id = app.device_id;
    info.version_name = app.version_name;
    info.version_code = app.version_code;
    info.os_version = app.os_version;
    info.channel = app.channel;
    info.device_name = app.device_name;
    info.brand = app.brand;
    info.net_type = app.net_type;
    info.product = app.product;
    info.oaid = app.oaid;
    info.imei = app.imei;
    info.blackbox = app.blackbox;
    info.digit_id = app.digit_id;
    info.test_host = app.test_host;
    info.product_host = app.product_host;
    return info;
}

// The request layer and the native bridge know nothing of each other: this is where they meet.
void wireRequestsToPlatform(engine::Engine& engine) {
    NetworkManager::setDownloadFolder(engine.app().dataDir);
    ChannelDispatch::Hooks& channel = ChannelDispatch::hooks();
    channel.serverEnvironment = [](bool useDev) { NetworkManager::useDev = useDev; };
    // The environment is configured before the audit status is requested. The manager is looked up
    // when the hook fires, not when it is installed.
    channel.registered = [] {
        NetworkExtension::configEnv();
        NetworkExtension::checkAppAuditStatu(NetworkManager::Instance());
    };
    channel.showAutoSale = [](const protocol::DateDiffTime& away) {
        NetworkExtension::showAutoSaleInfo(NetworkManager::Instance(), away);
    };
    channel.appInfoChanged = [](const AppInfo& app) { NetworkManager::setDeviceInfo(deviceInfoOf(app)); };
    NetworkExtension::platformCalls().loadRewardedVideo = [] {
        PlatformManager::instance().LoadGMoreAd(ADType::rewarded_video_ad);
    };
    NetworkExtension::platformCalls().realNameInit = [] { PlatformManager::instance().RealNamInit(); };
    // Reads the flag on each call, so a switch of server made later on the developer page is seen
    // without wiring the hook again.
    Global::hooks().useDev = [] { return NetworkManager::useDev; };
}

// The market and the dialogs move the tutorial by naming its steps; the main screen drives it.
void installTutorial() {
    // Captures nothing, so the same function can be stored in both the market hook and the dialog
    // hook below. Outside the tutorial it returns before looking at the name; inside it, an
    // unknown name is logged and leaves the current step alone.
    auto enter = [](const std::string& name, engine::Node* target) {
        if (!market_ui::inTutorial()) return;
        const std::optional<GuidePosType> step = guidePosTypeNamed(name);
        MainWindowHandle* screen = MainWindowHandle::current();
        if (!step) {
            engine::logWarn("unknown tutorial step: " + name);
            return;
        }
        if (screen) screen->switchHollowoutTarget(*step, target);
    };
    MarketHooks& market = MarketHooks::instance();
    // Without a main screen there is nothing to forbid payment, so the answer is true.
    market.checkCanPay = [] {
        MainWindowHandle* screen = MainWindowHandle::current();
        return !screen || screen->checkCanPay();
    };
    market.checkFirstRedpacket = [] {
        if (MainWindowHandle* screen = MainWindowHandle::current()) screen->checkFirstRedpacket();
    };
    market.guideStep = enter;
    AlertHandler::guideHook() = enter;
}

// Runs at both ends of a session. State added to the game as a static or global needs a line here,
// or it carries over into the next run in the same process.
void clearProcessState() {
    Global::userModel.reset();
    Global::gameConfig = protocol::GameConfig{};
    SingletonRegistry::resetAll();
    SceneSingletonRegistry::resetAll();
    PlatformModule::reset();
    NetworkExtension::rewardAdAccess() = {};
    NetworkExtension::shelvesAsked() = {};
    NetworkExtension::platformCalls() = {};
    // Unlike the flags reset to false, this one starts as true.
    NetworkExtension::canPay = true;
    NetworkExtension::upgradeInfo = protocol::UpgradeInfo{};
    NetworkManager::useDev = false;
    NetworkManager::setDeviceInfo({});
    NetworkManager::setDownloadFolder({});
    ScreenUtil::reset();
    MarketHooks::reset();
    AlertHandler::guideHook() = {};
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
    wireRequestsToPlatform(engine);
    Advertising::install();
    Statistics::install();
    installTutorial();
    MarketHooks::instance().clickEvent = [](const std::string& name) {
        Statistics::trickClickEvent(name, "button");
    };
    MarketHooks::instance().showEvent = [](const std::string& name) {
        Statistics::trickShowEvent(name, "", "button");
    };
    MarketPanels::install();
    ChannelDispatch::hooks().statusBarHeight = [](int height) { ScreenUtil::setStatubarHeight(height); };
    // These are addresses of objects the engine owns, so the engine has to outlive the session.
    GameUtil::bindStore(&engine.store());
    GameUtil::bindClock(&engine.clock());
    GameUtil::bindRandom(&engine.random());
}

void GameSession::end() {
    // Clearing comes first, while the store, clock and random source are still bound.
    clearProcessState();
    GameUtil::bindStore(nullptr);
    GameUtil::bindClock(nullptr);
    GameUtil::bindRandom(nullptr);
}

}  // namespace game
