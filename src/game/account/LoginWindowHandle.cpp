#include "game/account/LoginWindowHandle.h"

#include <memory>
#include <optional>

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/render/RawImage.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/data/GameUtil.h"
#include "game/data/StoreKeys.h"
#include "game/frame/Global.h"
#include "game/market/GameInfosOps.h"
#include "game/market/MarketConfigLimits.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"
#include "game/platform/ChannelDispatch.h"
#include "game/platform/PlatformManager.h"
#include "protocol/records/UserType.h"

namespace game {
namespace {

bool isMobile() {
    return engine::Engine::current().app().mobile;
}

void setShown(const engine::Ref<engine::Node>& node, bool shown) {
    if (engine::Node* n = node.get(); n && n->activeSelf() != shown) n->setActive(shown);
}

void toast(const std::string& text) {
    if (Global* global = Global::instance()) global->showToast(text, false);
}

void clickSound() {
    if (Global* global = Global::instance()) global->playAudio(GameAudioType::click);
}

void storeUser() {
    if (Global::userModel) GameUtil::savePrefsValue(StoreKeys::userInfo, Global::userModel);
}

}  // namespace

void LoginWindowHandle::reflect(engine::Reflect<LoginWindowHandle>& r) {
    r.field("agreementLabel", &LoginWindowHandle::agreementLabel)
        .field("checkboxIcon", &LoginWindowHandle::checkboxIcon)
        .field("login", &LoginWindowHandle::login)
        .field("progress", &LoginWindowHandle::progress)
        .field("progressForeground", &LoginWindowHandle::progressForeground)
        .field("loadingBg", &LoginWindowHandle::loadingBg)
        .field("loading", &LoginWindowHandle::loading)
        .method("loginAction", &LoginWindowHandle::loginAction)
        .method("checkboxAction", &LoginWindowHandle::checkboxAction)
        .method("showSwitchList", &LoginWindowHandle::showSwitchList)
        .method("showAgeTip", &LoginWindowHandle::showAgeTip);
}

void LoginWindowHandle::start() {
    if (Global* global = Global::instance())
        global->configLoginBgTexture(node().getComponent<engine::RawImage>(), false);
    NetworkExtension::configEnv();
    refreshData();
}

void LoginWindowHandle::refreshData() {
    if (!Global::userModel)
        Global::userModel = GameUtil::getPrefsValue<protocol::UserModelPtr>(
            StoreKeys::userInfo, std::make_shared<protocol::UserModel>());
    if (!Global::userModel) Global::userModel = std::make_shared<protocol::UserModel>();
    logged = !Global::userModel->token.empty();
    updateLoggedStatu();
}

void LoginWindowHandle::updateLoggedStatu() {
    logged = Global::userModel && !Global::userModel->token.empty();
    setShown(loadingBg, false);
    if (logged) {
        setShown(progress, true);
        setShown(login, false);
    } else {
        setShown(progress, false);
        setShown(login, checkCanLogin());
        setCheckbox();
    }
}

bool LoginWindowHandle::checkCanLogin() const {
    if (!isMobile()) return true;
    const AppInfo& info = PlatformManager::instance().appInfo;
    return !info.blackbox.empty() && !info.digit_id.empty();
}

void LoginWindowHandle::fixedUpdate() {
    const float step = engine::Engine::current().time().fixedDeltaTime;
    if (time > 0) {
        time += step;
        if (time > 0.5f) {
            time = -1;
            PlatformManager::instance().HideSplash();
        }
    }
    if (loadingBg && loadingBg->activeSelf())
        if (engine::Node* spinner = loading.get()) {
            engine::Vec3 euler = spinner->localEulerAngles();
            euler.z -= 2;  // clockwise
            spinner->setLocalEulerAngles(euler);
        }
    if (!logged) {
        setShown(login, true);
        return;
    }
    if (!checkCanLogin()) return;
    if (loadedCount < 0) loginSyncData("");
    engine::Image* bar = progressForeground.get();
    const float fill = bar ? bar->fillAmount() : 1.f;
    if (fill < 1) {
        const float target =
            static_cast<float>(loadedCount >= 2 ? loadedCount : 1) / static_cast<float>(maxCount);
        const float grow = target < 1 ? speed : 5 * speed;
        bar->setFillAmount(std::min(fill + grow, target));
        return;
    }
    if (bar) bar->setFillAmount(1);
    checkSyncResultIfLogin();
}

void LoginWindowHandle::loginAction() {
    clickSound();
    if (!checkboxSelected) {
        toast("请先阅读并同意隐私政策");
        return;
    }
    // Desktop builds log in the developer player unless told to play as a WeChat player of their own
    // (the desktop native layer then answers the authorisation with this data folder's code).
    if (isMobile() || engine::Engine::current().settings().get("desktop_login") == "wechat") {
        engine::Ref<LoginWindowHandle> self(this);
        PlatformManager::instance().WeChatLogin([self](const ChannelRespModel& answer) {
            if (LoginWindowHandle* page = self.get()) page->startRoutine(page->weChatAnswered(answer.data));
        });
        return;
    }
    const std::string token = engine::Engine::current().settings().get("dev_token");
    if (token.empty())
        engine::logWarn("no developer login token set (dev_token): the server will refuse the login");
    Global::userModel = std::make_shared<protocol::UserModel>(token);
    loginSyncData("");
}

engine::Routine LoginWindowHandle::weChatAnswered(std::string code) {
    // Native answers are delivered while the engine walks the components of "Global"; a toast made
    // then may add the pool component to that same object, so the answer is handled a frame later.
    co_await engine::nextFrame();
    if (code.empty()) {
        toast("微信登录失败");
        co_return;
    }
    loginSyncData(code);
}

void LoginWindowHandle::checkboxAction() {
    checkboxSelected = !checkboxSelected;
    GameUtil::savePrefsValue(StoreKeys::agreement, checkboxSelected ? 1 : 0);
    setCheckbox();
    PlatformManager::instance().GetIMEI({});
}

void LoginWindowHandle::setCheckbox() {
    if (engine::Image* icon = checkboxIcon.get())
        icon->setSprite(engine::Engine::current().assets().sprite(
            checkboxSelected ? "Images/login/private_selected" : "Images/login/private_unselected"));
}

void LoginWindowHandle::onPointerClick(engine::PointerEventData& event) {
    engine::Label* label = agreementLabel.get();
    if (!label) return;
    const engine::Camera* camera = event.pressCamera.get();
    if (!engine::Canvas::rectContainsScreenPoint(label->node(), event.position, camera)) return;
    // The links are rects laid over their words, named by link id.
    std::string linkId;
    for (std::size_t i = 0; i < label->node().childCount(); ++i) {
        engine::Node* link = label->node().child(i);
        if (link && link->activeInHierarchy() &&
            engine::Canvas::rectContainsScreenPoint(*link, event.position, camera)) {
            linkId = link->name();
            break;
        }
    }
    if (linkId.empty()) return;
    clickSound();
    if (linkId == "agreement")
        PlatformManager::instance().ShowWebviewDialog("用户协议", "");
    else if (linkId == "policy")
        PlatformManager::instance().ShowWebviewDialog("隐私政策", "");
}

void LoginWindowHandle::showSwitchList() {
    if (++touchCount < 10) return;
    touchCount = 0;
    if (Global* global = Global::instance()) global->showGamePage(GameAsset::AlertTestSwitch);
}

void LoginWindowHandle::showAgeTip() {
    if (Global* global = Global::instance()) global->showGamePage(GameAsset::AlertAgeSuitable);
}

void LoginWindowHandle::loginSyncData(const std::string& wxCode) {
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager) {
        engine::logError("login without a request layer");
        return;
    }
    loadedCount = 0;
    // A new attempt owes nothing to an earlier failed one: the flag and the bar start clean, so a full
    // bar left by the failure cannot end this sequence before its answers are in.
    syncSuccess = true;
    if (engine::Image* bar = progressForeground.get()) bar->setFillAmount(0);
    const int thisSequence = ++sequence;
    setShown(loadingBg, true);

    engine::Ref<LoginWindowHandle> self(this);
    auto answered = [self, thisSequence](std::optional<NetResponseData<protocol::UserModel>> response,
                                         std::optional<NetError> error) {
        LoginWindowHandle* page = self.get();
        if (!page || page->sequence != thisSequence) return;
        if (error || !response) {
            page->failFirstRequest();
            return;
        }
        page->loadedCount += 1;
        auto user = std::make_shared<protocol::UserModel>(std::move(response->data));
        if (NetworkManager* m = NetworkManager::Instance()) m->xtoken = user->token;
        Global::userModel = user;
        if (!user->channel.empty()) {
            PlatformManager::instance().appInfo.channel = user->channel;
            ChannelDispatch::publishAppInfo();
        }
        if (user->role != protocol::UserType::drawCash) user->invite_mid = 5555;
        PlatformManager::instance().SavePreferenceValue("mid", std::to_string(user->mid));
        // The developer switch treats every login as a first one. The server's tutorial rules (the
        // one-second first crop, the cashier offered first) must hold as well, so it is asked to put the
        // player back at the tutorial's start before the state is fetched.
        if (GameUtil::getPrefsValue<bool>(StoreKeys::firstLogin, false) && !user->first_login) {
            page->replayTutorial(thisSequence);
            return;
        }
        page->enterLogged();
    };
    if (wxCode.empty()) {
        const std::string token = Global::userModel ? Global::userModel->token : std::string();
        // The developer token logs in but is no session token: requests sent before the answer (the
        // developer page's role switch) would carry it and be refused as a lost login.
        const bool devToken = token == engine::Engine::current().settings().get("dev_token");
        manager->xtoken = devToken ? std::string() : token;
        manager->dataRequest(GameRequests::refreshInfo(token, {}), answered);
    } else {
        manager->dataRequest(GameRequests::login(PlatformManager::instance().appInfo.device_id, wxCode, {}),
                             answered);
    }
}

void LoginWindowHandle::enterLogged() {
    storeUser();
    syncGameData();
    logged = true;
    updateLoggedStatu();
}

void LoginWindowHandle::replayTutorial(int thisSequence) {
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager) return;
    engine::Ref<LoginWindowHandle> self(this);
    manager->dataRequest(
        GameRequests::replayTutorial({}),
        [self, thisSequence](std::optional<NetResponseData<protocol::GamePartInfo>> response,
                             std::optional<NetError> error) {
            LoginWindowHandle* page = self.get();
            if (!page || page->sequence != thisSequence) return;
            if (!error && response && Global::userModel) {
                Global::userModel->configNewData(response->data);
                Global::userModel->first_login = true;
            } else {
                // The player was told why (the request layer's toast); without the
                // server's rules the tutorial could not be finished, so it is not begun.
                engine::logWarn("tutorial replay refused by the server: playing on without it");
            }
            page->enterLogged();
        });
}

void LoginWindowHandle::failFirstRequest() {
    syncSuccess = false;
    setShown(loadingBg, false);
    // The state and configuration requests are never sent now; they count as answered so the sequence
    // still reaches its end and the page returns to the login button. A stored login gets there with
    // its bar; a fresh login shows no bar, so it ends here.
    loadedCount = maxCount;
    if (!logged) checkSyncResultIfLogin();
}

void LoginWindowHandle::syncGameData() {
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager) return;
    engine::Ref<LoginWindowHandle> self(this);
    const int thisSequence = sequence;
    auto current = [self, thisSequence]() -> LoginWindowHandle* {
        LoginWindowHandle* page = self.get();
        return page && page->sequence == thisSequence ? page : nullptr;
    };
    manager->dataRequest(GameRequests::gameInfo({}),
                         [current](std::optional<NetResponseData<protocol::GameInfos>> response,
                                   std::optional<NetError> error) {
                             LoginWindowHandle* page = current();
                             if (!page) return;
                             page->loadedCount += 1;
                             if (error || !response || !Global::userModel) {
                                 page->syncSuccess = false;
                                 return;
                             }
                             auto infos = std::make_shared<protocol::GameInfos>(std::move(response->data));
                             // The answer's slot contents become the slot records the market dispatches
                             // customers to; the market is not up yet, so they are built here.
                             GameInfosOps::refreshAllShelf(*infos, nullptr);
                             if (infos->time <= 0) infos->time = Global::userModel->time;
                             Global::userModel->gameInfos = infos;
                             storeUser();
                         });
    const bool gameClock = engine::Engine::current().settings().get("config_clock") == "game";
    manager->dataRequest(GameRequests::config(gameClock, {}),
                         [current](std::optional<NetResponseData<protocol::GameConfig>> response,
                                   std::optional<NetError> error) {
                             LoginWindowHandle* page = current();
                             if (!page) return;
                             page->loadedCount += 1;
                             if (error || !response) {
                                 page->syncSuccess = false;
                                 return;
                             }
                             Global::gameConfig = std::move(response->data);
                             Global::gameConfig.rebuildAb();
                             MarketConfigLimits::clamp(Global::gameConfig);
                         });
}

void LoginWindowHandle::checkSyncResultIfLogin() {
    setShown(loadingBg, false);
    if (syncSuccess) {
        if (NetworkExtension::upgradeInfo.need_real_name &&
            PlatformManager::instance().appInfo.open_id.empty()) {
            PlatformManager::instance().RealNameLogin();
            return;
        }
        if (Global* global = Global::instance()) global->showGamePage(GameAsset::GameMain);
        engine::destroyImmediate(&node());
        return;
    }
    Global::userModel.reset();
    logged = false;
    syncSuccess = true;
    loadedCount = 0;
    updateLoggedStatu();
}

}  // namespace game
