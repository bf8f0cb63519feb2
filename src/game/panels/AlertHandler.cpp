/*
 * Runs a whole family of simple alert pages with one component. The node's name selects the page
 * in start, and that choice steers both the text filling and the main button. configData may come
 * before or after start: earlier it only stores the parameter and callback, later it also refills
 * the texts. The button leads to a reward video, an invite request or a small local action. The
 * opener's callback runs only after a successful video or invite, while a plain close drops it
 * silently.
 */
#include "game/panels/AlertHandler.h"

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/frame/AppObjectPool.h"
#include "game/frame/Global.h"
#include "game/main/MainWindowHandle.h"
#include "game/market/GameInfosOps.h"
#include "game/market/MarketHooks.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"
#include "game/panels/DialogStack.h"
#include "game/platform/PlatformManager.h"

namespace game {

using protocol::ADEventType;

namespace {

// Null until both the user model and its game state exist. The pointer is borrowed from the user
// model, so use it at once and don't keep it.
const protocol::GameInfos* infos() {
    return Global::userModel && Global::userModel->gameInfos ? Global::userModel->gameInfos.get() : nullptr;
}

void setText(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (engine::Label* l = label.get()) l->setText(text);
}

constexpr const char* kUsedUp = "今日次数已用完，明日再来~";

}  // namespace

// Returned by reference so that another module can install its function. The hook starts empty,
// and calling an empty std::function throws, so each use here tests it first.
std::function<void(const std::string&, engine::Node*)>& AlertHandler::guideHook() {
    static std::function<void(const std::string&, engine::Node*)> hook;
    return hook;
}

void AlertHandler::reflect(engine::Reflect<AlertHandler>& r) {
    r.field("yuanbaoLabel", &AlertHandler::yuanbaoLabel)
        .field("infoLabel", &AlertHandler::infoLabel)
        .field("infoLabel2", &AlertHandler::infoLabel2)
        .field("textField", &AlertHandler::textField)
        .field("btnTrans", &AlertHandler::btnTrans)
        .method("close", &AlertHandler::close)
        .method("innerClickAction", &AlertHandler::innerClickAction);
}

// The parameter's type depends on the page: AlertFirstRedpacket reads a float, AlertVideoGainCash
// an ADEventType or an int. Before start the page is still unknown, so filling is left to start.
void AlertHandler::configData(PageParam param, PageCallback callback) {
    data_ = std::move(param);
    dismissCallback = std::move(callback);
    // A pooled page (the seed page) is filled again on each opening.
    if (started) fillTexts();
}

void AlertHandler::onEnable() {
    engine::Ref<engine::Component> self(this);
    // Backing out of the dialog takes the same path as its close button, so the opener's callback
    // is not run.
    DialogStack::instance().enter(self, [self] {
        if (auto* handler = dynamic_cast<AlertHandler*>(self.get())) handler->close();
    });
    if (Global* global = Global::instance()) global->playAudio(GameAudioType::click);
}

void AlertHandler::onDisable() {
    // Undoes the enter made in onEnable, so a page that is switched off no longer stands in the
    // dialog stack.
    DialogStack::instance().leave(this);
}

void AlertHandler::update() {
    DialogStack::instance().onBackKey();
}

void AlertHandler::start() {
    started = true;
    engine::Ref<engine::Component> self(this);
    if (AppObjectPool* pool = AppObjectPool::Instance())
        pool->addBackground(&node(), [self] {
            if (auto* handler = dynamic_cast<AlertHandler*>(self.get())) handler->close();
        });
    // The node must bear the name of a GameAsset. If the lookup finds none, page_ stays empty: the
    // page gets no texts and its main button does nothing, but it can still be closed.
    page_ = gameAssetFromName(node().name());
    fillTexts();
    if (yuanbaoLabel) requestYuanbaoTip();
}

// Can run several times in a page's life, because configData calls it again after start; the
// analytics "show" events are then sent again too.
void AlertHandler::fillTexts() {
    if (!page_) return;
    const MarketHooks& analytics = MarketHooks::instance();
    protocol::GameConfig& config = Global::gameConfig;
    const protocol::GameInfos* state = infos();
    switch (*page_) {
        case GameAsset::AlertCancellation:
            // An empty description leaves the label as it was.
            if (!config.cacellation_desc.empty()) setText(infoLabel, config.cacellation_desc);
            break;
        case GameAsset::AlertAutoSale: {
            analytics.show("use_automatic_cashier");
            // The cashier is null when the state is missing or the lookup finds none, and the text
            // then says 0分钟; a gain_value of 30 gives 30分钟.
            protocol::FacilityPtr cashier =
                state ? GameInfosOps::getUsingFacility(*state, config, 0) : nullptr;
            setText(infoLabel2,
                    fmt::format("<#EB5C41>自动卖菜，收银</color>{}分钟", cashier ? cashier->gain_value : 0));
            // Missing state counts as no uses left. With 3 uses the label reads 今日剩余3次, with 0 it
            // shows the used-up text.
            const int times = state ? state->auto_cash_times : 0;
            setText(infoLabel, times > 0 ? fmt::format("今日剩余{}次", times) : std::string(kUsedUp));
            break;
        }
        case GameAsset::AlertVideoGainCash:
            analytics.show("get_more_money");
            setText(infoLabel, fmt::format("{}", config.video_money));
            break;
        case GameAsset::AlertDriveBird:
            analytics.show("drive_away_sparrows");
            if (Global* global = Global::instance()) global->playAudio(GameAudioType::bird);
            setText(infoLabel, fmt::format("{}", config.video_money));
            break;
        case GameAsset::AlertMatureFast: {
            analytics.show("accelerated_grain");
            // The configured text for no uses left takes precedence; the built-in one is only the
            // fallback when that is empty.
            const int times = state ? state->ripe_soon_times : 0;
            if (times > 0)
                setText(infoLabel, fmt::format("今日剩余{}次", times));
            else
                setText(infoLabel,
                        config.ripe_soon_no_text.empty() ? std::string(kUsedUp) : config.ripe_soon_no_text);
            break;
        }
        case GameAsset::AlertFirstRedpacket: {
            // The pointer form of any_cast returns null on a mismatch instead of throwing. The
            // type must match exactly, so a double or an int also ends up as 0 here.
            const float* amount = std::any_cast<float>(&data_);
            setText(infoLabel, fmt::format("<size=60>{}</size> 元", amount ? *amount : 0.f));
            if (guideHook()) guideHook()("firstRedpacket", btnTrans.get());
            break;
        }
        case GameAsset::AlertSatisfaction:
            setText(infoLabel, std::to_string(Global::userModel ? Global::userModel->satisfaction : 0));
            break;
        case GameAsset::AlertCallCustomer:
            analytics.show("use_to_get_customers");
            setText(infoLabel,
                    fmt::format("<#EB5C41>一键招揽</color>{}个客人", config.call_customer.video_once_count));
            break;
        default:
            break;
    }
}

// Captures a copy of the label reference and not the page, since the answer may come after the
// page has closed. An empty tip hides the label's parent as well.
void AlertHandler::requestYuanbaoTip() {
    engine::Ref<engine::Label> label = yuanbaoLabel;
    NetworkExtension::showYuanbaoTip(NetworkManager::Instance(), 0, [label](const std::string& tip) {
        engine::Label* l = label.get();
        if (!l) return;
        l->setText(tip);
        if (engine::Node* parent = l->node().parent()) parent->setActive(!tip.empty());
    });
}

// The pages that limit daily uses check the count here again, because the button can still be
// tapped when fillTexts has shown that none are left. Their click is recorded before that check,
// so refused taps are counted too.
void AlertHandler::innerClickAction() {
    if (!page_) return;
    const MarketHooks& analytics = MarketHooks::instance();
    protocol::GameConfig& config = Global::gameConfig;
    const protocol::GameInfos* state = infos();
    switch (*page_) {
        case GameAsset::AlertInputInviteCode:
            inviteAdd();
            return;
        case GameAsset::AlertCancellation:
            PlatformManager::instance().CopyTextToClipboard(config.qq_number, {});
            if (Global* global = Global::instance())
                global->showToast("复制成功，快去加群联系客服吧~", false);
            return;
        case GameAsset::AlertAutoSale:
            analytics.click("use_automatic_cashier");
            if (!state || state->auto_cash_times <= 0) return;
            playVideo(static_cast<int>(ADEventType::AutoCashier), config.video_money,
                      ADEventType::AutoCashier);
            return;
        case GameAsset::AlertVideoGainCash: {
            analytics.click("get_more_money");
            // std::any does not convert between an enum and its number, so both forms an opener
            // may pass are tried. With neither there is no event to play for, and the tap ends
            // with a log entry.
            const auto* event = std::any_cast<ADEventType>(&data_);
            const int* number = std::any_cast<int>(&data_);
            if (!event && !number) {
                engine::logError("AlertVideoGainCash opened without the video's event type");
                return;
            }
            // The callback receives the money amount here, whereas the other video pages hand back
            // their event type. An opener has to cast the result accordingly.
            playVideo(event ? static_cast<int>(*event) : *number, config.video_money, config.video_money);
            return;
        }
        case GameAsset::AlertDriveBird:
            analytics.click("drive_away_sparrows");
            playVideo(static_cast<int>(ADEventType::Sparrow), config.video_money, ADEventType::Sparrow);
            return;
        case GameAsset::AlertMatureFast:
            analytics.click("accelerated_grain");
            if (!state || state->ripe_soon_times <= 0) return;
            playVideo(static_cast<int>(ADEventType::RipeSoon), config.video_money, ADEventType::RipeSoon);
            return;
        case GameAsset::AlertFirstRedpacket:
            if (guideHook()) guideHook()("callCustomer", nullptr);
            close();
            return;
        case GameAsset::AlertSatisfaction: {
            // close destroys this page's node, so the lines after it work only with Global and the
            // main window and read no member.
            close();
            Global* global = Global::instance();
            if (auto* screen =
                    global ? dynamic_cast<MainWindowHandle*>(global->mainWindowHandler.get()) : nullptr)
                screen->showUnlockProp();
            return;
        }
        case GameAsset::AlertCallCustomer:
            analytics.click("use_to_get_customers");
            playVideo(static_cast<int>(ADEventType::CallCustomer), config.video_money,
                      ADEventType::CallCustomer);
            return;
        default:
            return;
    }
}

void AlertHandler::playVideo(int eventType, int money, std::any result) {
    engine::Ref<engine::Component> self(this);
    // The callback and the result are copied into the closure because close destroys this
    // component before the callback runs. For the same reason the callback still runs if the page
    // was gone before the video ended.
    PageCallback callback = dismissCallback;
    if (Global* global = Global::instance())
        global->showRewardAd(static_cast<ADEventType>(eventType), money,
                             [self, callback, result](bool playOK) {
                                 // A video that did not succeed leaves the dialog open and the
                                 // callback unused, so the player can try again.
                                 if (!playOK) return;
                                 if (auto* handler = dynamic_cast<AlertHandler*>(self.get()))
                                     handler->close();
                                 if (callback) callback(result);
                             });
}

void AlertHandler::inviteAdd() {
    engine::InputField* field = textField.get();
    if (!field) return;
    Global* global = Global::instance();
    if (field->text().empty()) {
        if (global) global->showToast("请输入邀请码", false);
        return;
    }
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager) return;
    engine::Ref<engine::Component> self(this);
    // Copied for the same reason as in playVideo: the answer arrives later, and the dialog may be
    // closed by then or is closed just before the callback.
    PageCallback callback = dismissCallback;
    manager->addRequest(GameRequests::inviteAdd(field->text(), [self, callback](auto response, auto error) {
        if (error || !response) return;  // the request layer shows the message; the dialog stays
        // A mid of 0 or below is stored as 55058, while a mid of 7 is stored as 7, so invite_mid
        // is positive after every successful answer.
        if (Global::userModel)
            Global::userModel->invite_mid = response->data.mid > 0 ? response->data.mid : 55058;
        if (auto* handler = dynamic_cast<AlertHandler*>(self.get())) handler->close();
        if (callback) callback(true);
    }));
}

void AlertHandler::close() {
    if (Global* global = Global::instance()) global->playAudio(GameAudioType::click);
    engine::Node* pageNode = &node();
    // The crop page goes back to the pool for its next opening; other pages, including one whose
    // name was not recognised, are destroyed at once.
    if (page_ == GameAsset::AlertCrop) {
        if (AppObjectPool* pool = AppObjectPool::Instance())
            pool->storeObject(pageNode, GameAsset::AlertCrop, false);
    } else {
        engine::destroyImmediate(pageNode);
    }
    // A free function on purpose of lifetime: the component may already be destroyed here, so
    // nothing after the removal may use a member.
    runUnlockActionsWhenNoDialogIsLeft();
}

// Call this after the closing page has been removed. If that page or another alert is still active
// on the main canvas, nothing happens, and the actions wait for a later close. Without a Global or
// a main window it does nothing.
void runUnlockActionsWhenNoDialogIsLeft() {
    Global* global = Global::instance();
    if (!global) return;
    auto* screen = dynamic_cast<MainWindowHandle*>(global->mainWindowHandler.get());
    if (!screen) return;
    if (global->mainCanvasActiveAlertPages().empty()) screen->handlerUnlockAction();
}

}  // namespace game
