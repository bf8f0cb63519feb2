/*
 * Keeps one controller alive for the run and routes requests from the rest of the game to the
 * scene, the sound, the native layer and the advertising hooks. The first instance to awake takes
 * the slot that instance() reads; start then finds the top canvas and opens the login page.
 * Opening the GameMain page fills in the canvas and handler references that later pages and
 * refreshes work through, so it has to come before the alert pages. logout clears most of that
 * state and goes back to the login page.
 */
#include "game/frame/Global.h"

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/native/NativeActivity.h"
#include "engine/render/RawImage.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/data/GameUtil.h"
#include "game/data/StoreKeys.h"
#include "game/frame/AppObjectPool.h"
#include "game/frame/CrashReporter.h"
#include "game/frame/MainWindowHost.h"
#include "game/frame/MediaManager.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/TipWindowHandle.h"
#include "game/net/NetworkManager.h"
#include "protocol/records/Crop.h"
#include "protocol/records/DrawCashType.h"
#include "protocol/records/StatisticsFacility.h"
#include "protocol/records/UpgradeInfo.h"

namespace game {
namespace {

engine::Ref<Global>& instanceSlot() {
    static engine::Ref<Global> slot;
    return slot;
}

std::int64_t nowMillis() {
    return engine::Engine::current().clock().nowMillis();
}

// Compares the exact stored type, with no conversion: a CropPtr does not pass for a Crop, and an
// empty parameter holds nothing.
template <class T>
bool holds(const PageParam& param) {
    return param.has_value() && param.type() == typeid(T);
}

}  // namespace

protocol::UserModelPtr Global::userModel;
protocol::GameConfig Global::gameConfig;

Global* Global::instance() {
    return instanceSlot().get();
}

engine::Node* globalHostNode() {
    Global* g = Global::instance();
    return g ? &g->node() : nullptr;
}

bool Global::canDrawCash() {
    return userModel && userModel->role == protocol::UserType::drawCash;
}

// Built on first use, so modules can install hooks before a Global exists. An unset hook is an
// empty function, which callers have to test for before the call.
Global::Hooks& Global::hooks() {
    static Hooks installed;
    return installed;
}

void Global::reflect(engine::Reflect<Global>& r) {
    r.method("channelCallback", &Global::channelCallback);
}

// Registers this component, or removes it when another already holds the slot. A duplicate leaves
// with isTheInstance still false, which keeps start, update, fixedUpdate and onDestroy from acting
// for it.
void Global::awake() {
    backTime = nowMillis();
    if (Global* existing = instance(); existing && existing != this) {
        engine::destroyImmediate(&node());
        return;
    }
    instanceSlot() = engine::Ref<Global>(this);
    isTheInstance = true;
    node().dontDestroyOnLoad();
    if (hooks().platformInit) hooks().platformInit();
}

// The slot is cleared only by the component that filled it; a duplicate going away must not
// unregister the live one.
void Global::onDestroy() {
    if (isTheInstance && instanceSlot().get() == this) instanceSlot() = {};
}

void Global::start() {
    if (!isTheInstance) return;
    // Must come before showGamePage below, which puts the login window under this canvas.
    topCanvasTrans = engine::Engine::current().scene().find("TopCanvas")
                         ? engine::Engine::current().scene().find("TopCanvas")->ref()
                         : engine::Ref<engine::Node>{};
    mediaManager = engine::Ref<MediaManager>(getComponent<MediaManager>());
    if (mediaManager) mediaManager->playAudio(GameAudioType::bg, false);
    showGamePage(GameAsset::LoginWindow, {}, {}, false);
}

void Global::update() {
    if (!isTheInstance) return;
    engine::Engine& engine = engine::Engine::current();
    if (engine.app().mobile && engine.backKeyDown()) onBackKey();
}

void Global::onBackKey() {
    std::int64_t now = nowMillis();
    // backTime moves on with each press, so the gap is measured between neighbouring presses:
    // presses at 10000 and 11500 ms exit, while with 10000 and 12500 ms the second shows the toast
    // and starts a new two-second window.
    if (now - backTime < 2000) {
        engine::Engine::current().native().call("ExitApplication", {});
    } else {
        showToast("再点一次，退出到桌面", false);
    }
    backTime = now;
}

// Adds up fixed-step time while a cash-out player is in the game; when a gate closes, the count
// stands still and later goes on from where it stopped. With an interval of 60, the advertisement
// comes on the first step that takes the total above 60, and the count restarts at zero.
void Global::fixedUpdate() {
    if (!isTheInstance || !canDrawCash() || !enterGameSuccess) return;
    // A configuration without a positive interval has no timed interstitial (not one on every step).
    if (!(gameConfig.ad->insert_interval > 0)) return;
    interstialFullAdTime += engine::Engine::current().time().fixedDeltaTime;
    if (interstialFullAdTime > gameConfig.ad->insert_interval) {
        interstialFullAdTime = 0;
        showInterstialFullAd(protocol::ADEventType::FixedTime);
    }
}

void Global::startADInitLoad() {
    if (hooks().startAdvertising)
        hooks().startAdvertising(*this);
    else
        engine::logWarn("advertising start with no advertising installed");
}

// The first request passes because rewardClickTime is empty. After one accepted at 5000 ms, a
// request at 7999 is dropped and one at 8000 is accepted; a dropped request leaves the time alone,
// so repeated tapping does not lengthen the wait.
void Global::showRewardAd(protocol::ADEventType eventType, int money,
                          std::function<void(bool playOK)> callback) {
    engine::logDebug("<<<激励广告点击展示>>>");
    const auto now = static_cast<std::int64_t>(engine::Engine::current().time().time * 1000.0);
    if (rewardClickTime && now - *rewardClickTime < 3000) return;
    rewardClickTime = now;
    // Stored before the hook runs, because the hook is not handed the callback and can reach it
    // through currentAdPlayCallback. An accepted request replaces the callback of the one before.
    adPlayCallback = std::move(callback);
    if (hooks().rewardVideo)
        hooks().rewardVideo(*this, eventType, money);
    else
        engine::logWarn("rewarded video requested with no advertising installed");
}

void Global::showInterstialFullAd(protocol::ADEventType type) {
    if (hooks().interstitial)
        hooks().interstitial(*this, type);
    else
        engine::logWarn(
            fmt::format("interstitial requested ({}) with no advertising installed", static_cast<int>(type)));
}

engine::Routine Global::delayShowInterstialFullAd(protocol::ADEventType type) {
    co_await engine::seconds(1.f);
    showInterstialFullAd(type);
}

void Global::channelCallback(const std::string& jsonContent) {
    if (hooks().channel)
        hooks().channel(*this, jsonContent);
    else
        engine::logWarn("native answer with no dispatcher installed: " + jsonContent);
}

bool Global::isBgVoicePlaying() const {
    return mediaManager && mediaManager->isBgPlaying();
}

// Looks at the direct children of the main canvas. The name test relies on placePage having given
// pages their asset name; without a main canvas the list is empty.
std::vector<engine::Node*> Global::mainCanvasActiveAlertPages() const {
    std::vector<engine::Node*> pages;
    if (engine::Node* canvas = mainCanvasTrans.get())
        for (engine::Node* child : canvas->children())
            if (child->activeInHierarchy() && child->name().find("Alert") != std::string::npos)
                pages.push_back(child);
    return pages;
}

// The handler is stored as a plain Component, so it is cast across to the interface here. Gives
// null before GameMain opens, after logout, or when the component does not implement
// MainWindowHost.
MainWindowHost* Global::mainWindowHost() const {
    return dynamic_cast<MainWindowHost*>(mainWindowHandler.get());
}

// Other code finds pages by this name: logout looks for GameMain, and mainCanvasActiveAlertPages
// searches for Alert.
void Global::placePage(engine::Node* page, const std::string& name) {
    if (page) page->setName(name);
}

// Picks the parent, the source and the follow-up for the page asked for. Pages that need a certain
// parameter type check it before spawning, so a wrong parameter leaves no half-filled page on
// screen. Where handler() runs, PageHandlers configures the new page with param and callback; the
// other cases ignore both.
void Global::showGamePage(GameAsset alertPage, PageParam param, PageCallback callback, bool clearMask) {
    std::string name(gameAssetName(alertPage));
    std::string path = assetPath(alertPage);
    engine::Engine& engine = engine::Engine::current();
    engine::Assets& assets = engine.assets();
    engine::Node* page = nullptr;
    // Writes the shared local page, which handler reads afterwards, so copyUnder has to run first.
    // It also returns the page, so a case can test whether the spawn worked.
    auto copyUnder = [&](const engine::Ref<engine::Node>& parent) {
        page = assets.spawn(path, engine.scene(), parent.get());
        placePage(page, name);
        return page;
    };
    auto handler = [&] {
        if (page) PageHandlers::instance().configure(alertPage, *page, param, callback);
    };
    switch (alertPage) {
        case GameAsset::LoginWindow:
            // The background doubles as the mark that login is already open: while it exists, a
            // second request does nothing. It must be gone, as after configLoginBgTexture without
            // a target, before login can open again.
            if (engine.engine::Engine::current().scene().find("LoginBGTexture")) return;
            if (engine::Node* background = assets.spawn("Prefabs/LoginBGTexture", engine.scene()))
                background->setName("LoginBGTexture");
            copyUnder(topCanvasTrans);
            return;
        case GameAsset::AlertSetting:
        case GameAsset::AlertAutoSale:
        case GameAsset::AlertDrawRedPacket:
        case GameAsset::AlertDrawYuanBao:
        case GameAsset::AlertVideoGainCash:
        case GameAsset::AlertDriveBird:
        case GameAsset::AlertMatureFast:
        case GameAsset::AlertFirstRedpacket:
        case GameAsset::AlertSatisfaction:
        case GameAsset::AlertBlessBag:
        case GameAsset::AlertCallCustomer:
            copyUnder(mainCanvasTrans);
            handler();
            return;
        case GameAsset::AlertAboutMe:
        case GameAsset::AlertInputInviteCode:
        case GameAsset::AlertCancellation:
            if (copyUnder(mainCanvasTrans) && clearMask)
                if (auto* image = page->getComponent<engine::Image>()) image->setColor({255, 255, 255, 0});
            handler();
            return;
        case GameAsset::AlertAgeSuitable:
        case GameAsset::AlertTestSwitch:
            copyUnder(topCanvasTrans);
            return;
        case GameAsset::InviteHomePage:
        case GameAsset::InviteFriendDetails:
        case GameAsset::InviteWithdrawal:
        case GameAsset::InviteQRCode:
            copyUnder(mainCanvasTrans);
            return;
        case GameAsset::AlertUpgrade:
            if (!holds<protocol::UpgradeInfo>(param)) return;
            copyUnder(mainCanvasTrans);
            handler();
            return;
        case GameAsset::AlertUnlockProp:
            if (!holds<protocol::StatisticsFacility>(param)) return;
            copyUnder(mainCanvasTrans);
            handler();
            return;
        case GameAsset::AlertUnlockCrop:
            // An empty parameter is allowed here, unlike on the upgrade and unlock-prop pages; a
            // filled one of another type is refused.
            if (param.has_value() && !holds<protocol::CropPtr>(param)) {
                engine::logError("AlertUnlockCrop opened with a parameter that is not a crop");
                return;
            }
            copyUnder(mainCanvasTrans);
            handler();
            return;
        case GameAsset::AutoUnlockCrop:
        case GameAsset::AlertReward:
        case GameAsset::AlertDrawCashSuccess:
        case GameAsset::AlertWarehouse:
            copyUnder(mainCanvasTrans);
            handler();
            return;
        case GameAsset::AlertDrawRecord:
            if (!holds<protocol::DrawCashType>(param)) return;
            copyUnder(mainCanvasTrans);
            handler();
            return;
        case GameAsset::AlertBuild:
            if (copyUnder(mainCanvasTrans)) startRoutine(delayRefreshData(GameAsset::AlertBuild, {}));
            return;
        case GameAsset::AlertCrop:
        case GameAsset::AlertTask: {
            AppObjectPool* pool = AppObjectPool::Instance();
            if (!pool) return;
            page = pool->getObject(alertPage, {}, {}, mainCanvasTrans.get(), path, false);
            placePage(page, name);
            // The page learns what it was opened for at once: a reused seed page must not keep the
            // previous field until its list refresh.
            handler();
            // The seed list is refreshed for the field passed in param; the task list takes none,
            // so whatever came with the request is dropped.
            if (page)
                startRoutine(
                    delayRefreshData(alertPage, alertPage == GameAsset::AlertCrop ? param : PageParam{}));
            return;
        }
        case GameAsset::GameMain: {
            page = assets.spawn(path, engine.scene(), nullptr);
            placePage(page, name);
            if (!page) return;
            gameMainTrans = page->ref();
            engine::Camera* camera = nullptr;
            // The camera is looked up in the whole scene rather than in the page, and the canvases
            // are given it after the spawn. If no MainCamera is found, they are handed a null
            // camera.
            if (engine::Node* cameraNode = engine.engine::Engine::current().scene().find("MainCamera"))
                camera = cameraNode->getComponent<engine::Camera>();
            engine::Node* mainCanvas = page->findChild("MainCanvas");
            mainCanvasTrans = mainCanvas ? mainCanvas->ref() : engine::Ref<engine::Node>{};
            engine::Node* container = mainCanvas ? mainCanvas->findChild("MainContainer") : nullptr;
            mainContainerTrans = container ? container->ref() : engine::Ref<engine::Node>{};
            for (const char* layer : {"MainCanvas", "MainBgCanvas"})
                if (engine::Node* n = page->findChild(layer))
                    for (auto* canvas : n->getComponents<engine::Canvas>()) canvas->setRenderCamera(camera);
            // Searching by type name keeps the controller free of the main screen's classes. The
            // first match wins, and no match gives an empty reference, which mainWindowHost turns
            // into null.
            auto byTypeName = [&](std::string_view typeName) {
                for (auto* c : page->getComponentsInChildren<engine::Component>(true))
                    if (c->typeName() == typeName) return engine::Ref<engine::Component>(c);
                return engine::Ref<engine::Component>{};
            };
            mainWindowHandler = byTypeName("MainWindowHandle");
            propHandler = byTypeName("PropHandler");
            return;
        }
        default:
            return;  // the roles, TipWindow, cells and effects, Global...: not pages
    }
}

// param is taken by value because the coroutine resumes after the caller's arguments may be gone.
// The list is looked up after the wait, so if its page was closed in the meantime it is not found
// and nothing is refreshed.
engine::Routine Global::delayRefreshData(GameAsset page, PageParam param) {
    co_await engine::seconds(0.2f);
    const char* listName = nullptr;
    switch (page) {
        case GameAsset::AlertTask:
            listName = "TaskTableView";
            break;
        case GameAsset::AlertCrop:
            listName = "GrownTableView";
            break;
        case GameAsset::AlertBuild:
            listName = "BuildTablesHandler";
            break;
        default:
            co_return;
    }
    if (engine::Node* list = engine::Engine::current().scene().find(listName))
        PageHandlers::instance().refresh(page, *list, param);
}

void Global::showToast(const std::string& tip, bool useNative) {
    engine::logInfo("toast: " + tip);  // what the player was told, for the log and the tests that read it
    if (useNative) {
        engine::Engine::current().native().call("ShowToast", {tip});
        return;
    }
    // A window already in the scene is reused, so a run of toasts shares it; the pool is asked
    // only when none is found.
    engine::Node* window = engine::Engine::current().scene().find("TipWindow");
    if (!window) {
        AppObjectPool* pool = AppObjectPool::Instance();
        if (pool)
            window = pool->getObject(GameAsset::TipWindow, {}, {}, topCanvasTrans.get(),
                                     "TipWindow/TipWindow", false);
    }
    if (!window) {
        engine::logWarn("toast without a toast window: " + tip);
        return;
    }
    if (auto* handle = window->getComponent<TipWindowHandle>()) handle->showToast(tip);
}

void Global::refreshGameMainUserInfo(engine::Vec3 startPos, bool showAnim,
                                     const protocol::GamePartInfo& newInfo) {
    if (MainWindowHost* host = mainWindowHost()) host->refreshUserInfo(startPos, showAnim, newInfo);
}

void Global::refreshMainGameTaskBadge(int newCount) {
    if (MainWindowHost* host = mainWindowHost()) host->refreshTaskBadge(newCount);
}

void Global::playAudio(GameAudioType audioType) {
    if (mediaManager) mediaManager->playAudio(audioType, false);
}

// Decides by whether the background music is sounding, not by the paused flag: if the music has
// stopped for some other reason, the switch resumes.
void Global::voiceSwitch() {
    if (!mediaManager) return;
    if (isBgVoicePlaying())
        mediaManager->pauseAudio();
    else
        mediaManager->resumeAudio();
}

void Global::configLoginBgTexture(engine::RawImage* target, bool isGuide) {
    engine::Node* background =
        engine::Engine::current().engine::Engine::current().scene().find("LoginBGTexture");
    if (!background) return;
    if (!target) {
        engine::destroy(background);
        return;
    }
    if (isGuide)
        // The figure's state machine is the one with the guide parameter (the clouds drift on their own).
        for (auto* animator : background->getComponentsInChildren<engine::Animator>())
            if (animator->hasParameter("showGuide")) animator->setBool("showGuide", true);
    engine::Node* cameraNode = background->findChild("LoginCamera");
    if (!cameraNode || !cameraNode->getComponent<engine::Camera>()) return;
    auto* renderTarget = cameraNode->getComponent<engine::RenderTarget>();
    // Component and texture are made when first needed and reused on later calls, so a new target
    // image shows the same texture.
    if (!renderTarget) renderTarget = cameraNode->addComponent<engine::RenderTarget>();
    if (!renderTarget->texture)
        renderTarget->texture =
            std::make_shared<engine::RenderTexture>(engine::RenderTexture{1080, 1920, 24});
    target->setSource(renderTarget);
}

// Order matters. The main screen is destroyed at once, before userModel goes, so none of its
// components runs on without a player. References into it are cleared next, and the login window
// opens under the top canvas, whose reference is kept.
void Global::logout() {
    enterGameSuccess = false;
    ripedCount = 0;
    if (engine::Node* gameMain = engine::Engine::current().scene().find("GameMain"))
        engine::destroyImmediate(gameMain);
    mainCanvasTrans = {};
    mainWindowHandler = {};
    propHandler = {};
    GameUtil::removePrefsValue(std::string(storeKeyName(StoreKeys::userInfo)));
    userModel.reset();
    // Nothing goes out with the session that ended.
    if (NetworkManager* manager = NetworkManager::Instance()) manager->xtoken.clear();
    showGamePage(GameAsset::LoginWindow, {}, {}, false);
    movingQueue.clear();
    cashierQueue.clear();
    NotificationCenter::instance().clear();
}

// Can be called again: the component is reused and the user id is set afresh, empty when nobody is
// logged in.
void Global::initCrashReporter() {
    CrashReporter* reporter = getComponent<CrashReporter>();
    if (!reporter) reporter = node().addComponent<CrashReporter>();
    engine::Engine& engine = engine::Engine::current();
    bool useDev = hooks().useDev ? hooks().useDev() : false;
    reporter->setDebugMode(true);
    reporter->start(useDev ? engine.settings().get("crash_test_app_id", "")
                           : engine.settings().get("crash_app_id", ""));
    reporter->setUserId(userModel ? std::to_string(userModel->mid) : std::string{});
    reporter->catchUnhandledExceptions();
}

}  // namespace game
