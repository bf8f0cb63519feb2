/*
 * Fills the unlock dialog for a facility or a crop and turns taps on its main button into the
 * right step. refreshFacility or refreshCrop stores the item and writes the labels; clickAction
 * later reads the bottom tip back, together with isOneVideoCanUnlock, to choose what happens. A
 * facility is unlocked or switched by a server request whose successful answer updates the
 * records, the main screen and the listeners, while a crop only closes the page and runs the
 * opener's callback. The video page for more money can lead back into the same refresh method. A
 * second small component announces a crop and closes on a tap.
 */
#include "game/panels/AlertUnlockHandler.h"

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/GameEventShapes.h"
#include "game/frame/Global.h"
#include "game/frame/NotificationCenter.h"
#include "game/main/MainWindowHandle.h"
#include "game/market/GameInfosOps.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketUi.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"
#include "game/panels/AlertHandler.h"
#include "game/panels/PanelText.h"
#include "protocol/records/ADEventType.h"

namespace game {
namespace {

// clickAction searches the tip label for kMoneyShort, so kMoneyShortTip has to keep containing
// that exact text. Rewording only one of them would turn the money video into a plain refusal
// toast.
constexpr const char* kMoneyShort = "钞票不足";
constexpr const char* kMoneyShortTip = "钞票不足，快去招揽顾客赚钱吧";
constexpr const char* kSatisfactionShort = "满意度不足";

void setText(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (engine::Label* l = label.get()) l->setText(text);
}

// A missing label reads as an empty string, which clickAction treats the same as an empty tip.
std::string labelText(const engine::Ref<engine::Label>& label) {
    engine::Label* l = label.get();
    return l ? l->text() : std::string();
}

void setImage(const engine::Ref<engine::Image>& image, const char* path, bool nativeSize = false) {
    market_ui::setSprite(image.get(), path, nativeSize);
}

// The extra gain a facility kind gives, or none (the row then keeps the page's default text).
std::optional<std::string> extraGainText(int typeIndex, int gainValue) {
    // Kinds 2 and 5 return an empty string, which clears the label, unlike the std::nullopt of an
    // unknown kind, which leaves it untouched. Kind 1 with 200 reads 可存放200斤作物; kind 6 ignores the
    // number.
    switch (typeIndex) {
        case 0:
            return fmt::format("自动服务时间<color=#eb5c41>+{}分钟</color>", gainValue);
        case 1:
            return fmt::format("可存放<color=#eb5c41>{}斤</color>作物", gainValue);
        case 2:
        case 5:
            return std::string();
        case 3:
            return fmt::format("顾客<color=#eb5c41>行走加快</color>{}%", gainValue);
        case 4:
            return fmt::format("作物生长<color=#eb5c41>时间缩短</color>{}%", gainValue);
        case 6:
            return std::string("<color=#eb5c41>吓走</color>部分麻雀");
        default:
            if (typeIndex >= 7 && typeIndex <= 12)
                return fmt::format("作物<color=#eb5c41>产量提升</color>{}%", gainValue);
            return std::nullopt;
    }
}

// Null when there is no Global or its main window is not a MainWindowHandle, so callers test the
// result before using it.
MainWindowHandle* mainScreen() {
    Global* global = Global::instance();
    return global ? engine::refCast<MainWindowHandle>(global->mainWindowHandler).get() : nullptr;
}

}  // namespace

// Can run several times on one open page, because openMoreMoneyVideo calls it again after a video.
// It therefore sets each row and button both ways instead of relying on the prefab's initial
// state.
void AlertUnlockHandler::refreshFacility(const protocol::FacilityPtr& facility, Callback newCallback,
                                         protocol::UnlockFrom origin) {
    protocol::UserModelPtr user = Global::userModel;
    protocol::GameInfos* infos = market_ui::gameInfos();
    // Nothing has been written yet at this point, so a missing item, user or game info leaves the
    // page and its stored state as they were.
    if (!facility || !user || !infos) return;
    const bool cashOut = Global::canDrawCash();
    market_ui::setActive(redpacketRow, cashOut);
    statu = GameInfosOps::getPropStatu(*infos, facility->type_index);
    prop = facility;
    from = origin;
    // An empty callback keeps the earlier one, which lets a repeated refresh pass {}.
    if (newCallback) callback = std::move(newCallback);

    setText(propNameLabel, prop->name);
    market_ui::setSprite(propIcon.get(), prop->spritePath(), true);
    setText(redpacketLabel, panel_text::shortFloat(prop->gain_red_packet) + "元");
    setText(addSatisfactionLabel, fmt::format("+{}", prop->gain_satisfaction));
    setText(needSatisfactionLabel, fmt::format("{}", prop->unlock_satisfaction));
    // Only a positive gain reaches extraGainText; zero or less hides the whole row.
    if (prop->gain_value <= 0) {
        market_ui::setActive(gainRow, false);
    } else {
        market_ui::setActive(gainRow, true);
        if (auto text = extraGainText(prop->type_index, prop->gain_value)) setText(extraGainLabel, *text);
    }
    // Clears what an earlier refresh may have left: the tip, the second button and its row, and a
    // main button hidden for a player who may not cash out.
    setText(bottomTipLabel, "");
    market_ui::setActive(disableRow, false);
    market_ui::setActive(disableBtn, false);
    if (engine::Image* background = btnBackground.get()) market_ui::setActive(&background->node(), true);

    // An unlocked item needs no price or conditions, so the method ends here with an empty tip.
    // statu can be dereferenced inside because alreadyUnlocked has checked it.
    if (alreadyUnlocked()) {
        if (prop->id == statu->use) {
            setImage(btnBackground, "Images/alert_btn_bg_1");
            setText(btnLabel, "使用中");
        } else {
            setImage(btnBackground, "Images/alert_btn_bg");
            setText(btnLabel, "使用");
        }
        market_ui::setActive(btnIcon, false);
        market_ui::setActive(bottomTipLabel, false);
        market_ui::setActive(unlockRow, false);
        layoutButtons();
        return;
    }
    setImage(btnBackground, "Images/alert_btn_bg");
    setImage(btnIcon, "Images/cash_3");
    market_ui::setActive(btnIcon, true);
    setText(btnLabel, panel_text::shortFloat(prop->unlock_money));
    market_ui::setActive(bottomTipLabel, true);

    // The condition icon reflects satisfaction alone. The text set here may still be replaced
    // below, since a shortage of money takes precedence in the tip.
    if (user->satisfaction < prop->unlock_satisfaction) {
        setImage(conditionIcon, "Images/warning_2");
        setText(bottomTipLabel, kSatisfactionShort);
    } else {
        setImage(conditionIcon, "Images/selected");
    }
    isOneVideoCanUnlock = false;
    if (prop->unlock_money > user->money) {
        setText(bottomTipLabel, kMoneyShortTip);
        const int missing = panel_text::shortfall(prop->unlock_money, user->money);
        // Compares the missing money with what one video pays. With a video worth 300, a gap of
        // 400 ends here and keeps the money tip, while a gap of 200, or of exactly 300, goes to
        // the one-video offer.
        if (Global::gameConfig.video_money < missing) {
            showEvent("unlock_lack_much_money", "build_lack_much_money");
        } else {
            isOneVideoCanUnlock = true;
            engine::Ref<AlertUnlockHandler> self(this);
            // The tip arrives later, so the page and its label are looked up again and may be gone
            // by then. An empty tip hides the label's parent, so no empty bubble remains.
            NetworkExtension::showYuanbaoTip(NetworkManager::Instance(), 0, [self](const std::string& tip) {
                AlertUnlockHandler* page = self.get();
                engine::Label* label = page ? page->yuanbaoLabel.get() : nullptr;
                if (!label) return;
                label->setText(tip);
                market_ui::setActive(label->node().parent(), !tip.empty());
            });
            setImage(btnIcon, "Images/play");
            setText(btnLabel, "看视频补足");
            market_ui::setActive(disableRow, true);
            market_ui::setActive(disableBtn, true);
            // The second button carries the full price while the main one offers the video, and
            // the row text names only the missing amount.
            setText(disableBtnLabel, panel_text::shortFloat(prop->unlock_money));
            setText(disableLabel, fmt::format("{}即可解锁", missing));
            // The tip has to be empty here: once the video has cleared isOneVideoCanUnlock, the
            // next tap in clickAction gets to unlockSyncServer only through an empty tip.
            setText(bottomTipLabel, "");
            showEvent("unlock_lack_little_money", "build_lack_little_money");
        }
        if (!cashOut) {
            // Players who may not cash out get no video offer: only the full price, inactive.
            isOneVideoCanUnlock = false;
            // Restores the money tip that the one-video branch may have emptied, so that
            // clickAction does not take the item as affordable.
            setText(bottomTipLabel, kMoneyShortTip);
            market_ui::setActive(disableRow, false);
            market_ui::setActive(disableBtn, true);
            setText(disableBtnLabel, panel_text::shortFloat(prop->unlock_money));
            if (engine::Image* background = btnBackground.get())
                market_ui::setActive(&background->node(), false);
        }
    } else if (user->satisfaction < prop->unlock_satisfaction) {
        setText(bottomTipLabel, kSatisfactionShort);
        if (from == protocol::UnlockFrom::building) MarketHooks::instance().show("build_dissatisfied");
    }
    market_ui::setActive(unlockRow, true);
    // Runs last because the positions depend on which buttons the code above left active.
    layoutButtons();
}

// Two buttons stand side by side (the full price and the video top-up); one stands in the middle.
void AlertUnlockHandler::layoutButtons() {
    engine::Image* background = btnBackground.get();
    engine::Node* main = background ? &background->node() : nullptr;
    engine::Node* second = disableBtn.get();
    // Both nodes must exist and be active themselves. With the video offer the main button goes to
    // x 150 and the full price to -150; if either is hidden, both are set to 0. The vertical
    // position is not touched.
    const bool both = main && second && main->activeSelf() && second->activeSelf();
    if (main) main->rectLayout().anchoredPosition.x = both ? 150.f : 0.f;
    if (second) second->rectLayout().anchoredPosition.x = both ? -150.f : 0.f;
    if (engine::Node* row = disableRow.get()) row->rectLayout().anchoredPosition.x = both ? -150.f : 0.f;
}

void AlertUnlockHandler::refreshCrop(const protocol::CropPtr& kind, Callback newCallback) {
    protocol::UserModelPtr user = Global::userModel;
    // A null kind or an empty callback keeps the stored one, so the texts can be refreshed for the
    // same crop after the balance changed.
    if (kind) crop = kind;
    if (newCallback) callback = std::move(newCallback);
    if (!crop || !user) return;
    setText(propNameLabel, crop->name);
    market_ui::setSprite(propIcon.get(), crop->spritePath(), true);
    // The crop page reuses the facility's label fields for other content: this one holds the
    // ripening time, the next the harvest, and extraGainLabel the price per 斤.
    setText(redpacketLabel, fmt::format("生长成熟需要{}分钟", crop->ripe_time));
    setText(addSatisfactionLabel, fmt::format("成熟后可 <color=#EB5C41>收获{}斤</color>", crop->output));
    setText(needSatisfactionLabel, fmt::format("{}", crop->unlock_satisfaction));
    setText(extraGainLabel, fmt::format("{}/斤", crop->price));
    setText(btnLabel, panel_text::shortFloat(crop->unlock_money));
    market_ui::setActive(bottomTipLabel, true);
    market_ui::setActive(unlockRow, true);
    // Money is tested before satisfaction, so a player short of both sees the money tip and a tap
    // leads to the video page. When both suffice, the emptied tip is what lets clickAction go
    // ahead.
    if (crop->unlock_money > user->money) {
        setText(bottomTipLabel, kMoneyShort);
        setImage(conditionIcon, "Images/selected");
    } else if (user->satisfaction < crop->unlock_satisfaction) {
        setText(bottomTipLabel, kSatisfactionShort);
        setImage(conditionIcon, "Images/warning_2");
    } else {
        market_ui::setActive(unlockRow, false);
        setText(bottomTipLabel, "");
        setImage(conditionIcon, "Images/selected");
    }
}

bool AlertUnlockHandler::alreadyUnlocked() const {
    // Ids are compared as an order: with unlock_max 3, items up to id 3 count as unlocked and id 4
    // does not. A negative unlock_max means nothing is unlocked.
    return statu && prop && statu->unlock_max >= 0 && statu->unlock_max >= prop->id;
}

// Each origin has its own event name. UnlockFrom::none reports nothing, which keeps the refresh
// after a money video from sending the shortage event again.
void AlertUnlockHandler::showEvent(const char* guideName, const char* buildName) const {
    if (from == protocol::UnlockFrom::unlockGuide)
        MarketHooks::instance().show(guideName);
    else if (from == protocol::UnlockFrom::building)
        MarketHooks::instance().show(buildName);
}

void AlertUnlockHandler::clickEvent(const char* guideName, const char* buildName) const {
    if (from == protocol::UnlockFrom::unlockGuide)
        MarketHooks::instance().click(guideName);
    else if (from == protocol::UnlockFrom::building)
        MarketHooks::instance().click(buildName);
}

void AlertUnlockHandler::toast(const std::string& text) const {
    if (Global* global = Global::instance()) global->showToast(text, false);
}

// Prefers the AlertHandler on the same node, so the page follows the closing rules shared by the
// dialogs; without one the node is destroyed directly.
void AlertUnlockHandler::close() {
    if (auto* alert = getComponent<AlertHandler>())
        alert->close();
    else
        engine::destroy(&node());
}

// The order of the tests matters: crop pages, recognised by having no prop, come first, then
// unlocked items, then the one-video offer, and only then the tip text.
void AlertUnlockHandler::clickAction() {
    const std::string tip = labelText(bottomTipLabel);
    if (!prop) {
        if (!crop) return;
        if (tip.empty()) {
            // The callback is copied before close, which may destroy this component. For a crop no
            // request is sent from here; what follows the tap is left to the callback.
            Callback done = callback;
            close();
            if (done) done();
        } else if (tip.find(kMoneyShort) != std::string::npos) {
            openMoreMoneyVideo();
        } else {
            toast(tip);
        }
        return;
    }
    // Has to precede the isOneVideoCanUnlock test, because refreshFacility returns early for an
    // unlocked item without resetting that flag.
    if (alreadyUnlocked()) {
        if (prop->id == statu->use)
            toast("正在使用中");
        else
            useSyncServer();
        return;
    }
    if (isOneVideoCanUnlock) {
        clickEvent("unlock_lack_little_money", "build_lack_little_money");
        const auto event =
            fromGuide() ? protocol::ADEventType::SupplyMoneyUnlock : protocol::ADEventType::SupplyMoneyBuild;
        Global* global = Global::instance();
        if (!global) return;
        engine::Ref<AlertUnlockHandler> self(this);
        // Only a successful video on a page that still exists changes anything; otherwise the
        // offer stays and can be tapped again.
        global->showRewardAd(event, Global::gameConfig.video_money, [self](bool playOK) {
            AlertUnlockHandler* page = self.get();
            if (!playOK || !page || !page->prop) return;
            // The server credited the video's money; the next tap asks it to unlock.
            page->isOneVideoCanUnlock = false;
            setImage(page->btnIcon, "Images/cash_3");
            setText(page->btnLabel, panel_text::shortFloat(page->prop->unlock_money));
            market_ui::setActive(page->disableRow, false);
            market_ui::setActive(page->disableBtn, false);
            // Hiding the second button leaves one, which has to move back to the middle.
            page->layoutButtons();
        });
        return;
    }
    if (tip.empty()) {
        unlockSyncServer();
        return;
    }
    // A substring search, so it matches the longer kMoneyShortTip that facilities show as well as
    // the short crop text.
    if (tip.find(kMoneyShort) != std::string::npos) {
        openMoreMoneyVideo();
        clickEvent("unlock_lack_much_money", "build_lack_much_money");
        return;
    }
    clickEvent("unlock_dissatisfied", "build_dissatisfied");
    toast(tip);
}

// The video page that grants extra money. The local balance grows by the video's money only while
// at most one more video would then be needed; the server's next answer replaces it either way.
void AlertUnlockHandler::openMoreMoneyVideo() {
    Global* global = Global::instance();
    if (!global) return;
    // Decided when the video page opens and captured, so the callback handles the same kind of
    // item that the event was chosen for.
    const bool forFacility = static_cast<bool>(prop);
    const auto event = !forFacility  ? protocol::ADEventType::GetMoreMoney
                       : fromGuide() ? protocol::ADEventType::SupplyMoneyUnlock
                                     : protocol::ADEventType::SupplyMoneyBuild;
    engine::Ref<AlertUnlockHandler> self(this);
    global->showGamePage(GameAsset::AlertVideoGainCash, event, [self, forFacility](std::any) {
        AlertUnlockHandler* page = self.get();
        protocol::UserModelPtr user = Global::userModel;
        if (!page || !user) return;
        const float videoMoney = static_cast<float>(Global::gameConfig.video_money);
        if (forFacility && page->prop) {
            // With a price of 1000 and a video worth 400, a balance of 300 gives 300 + 400 - 1000
            // = -300, which is not below -400, so the balance becomes 700 and the page is
            // refreshed. A balance of 100 gives -500, and both balance and page stay unchanged.
            if (user->money + videoMoney - page->prop->unlock_money < -videoMoney) return;
            user->money += videoMoney;
            // The refresh works out the button again from the new balance: in the case of 700
            // against 1000, the remaining 300 fits into one video, which a player who may cash out
            // is then offered.
            page->refreshFacility(page->prop, {}, protocol::UnlockFrom::none);
        } else if (page->crop) {
            if (user->money + videoMoney - page->crop->unlock_money < -videoMoney) return;
            user->money += videoMoney;
            // Crops have no one-video state, so the money tip stays until the balance covers the
            // price.
            page->refreshCrop(page->crop, {});
        }
    });
}

void AlertUnlockHandler::disableButtonClick() {
    toast("钞票不足 ，快去招揽顾客赚钱吧");
}

void AlertUnlockHandler::unlockSyncServer() {
    NetworkManager* manager = NetworkManager::Instance();
    // A second tap before the answer would ask to unlock what the first one unlocks, and be refused.
    if (!manager || !prop || serverAsked) return;
    // Set before the request goes out and shared with useSyncServer, so an unlock and a switch of
    // this page cannot overlap.
    serverAsked = true;
    engine::Ref<AlertUnlockHandler> self(this);
    // The answer works on these captured pointers rather than on the page's fields, because the
    // page may be closed before it arrives.
    protocol::FacilityPtr model = prop;
    protocol::BuildStatuPtr status = statu;
    manager->addRequest(GameRequests::unlockFacility(
        prop->type_index, prop->id,
        [self, model, status](std::optional<NetResponseData<protocol::GamePartInfo>> response,
                              std::optional<NetError> error) {
            // Cleared before the error test, so a refused or failed request leaves the page open
            // and ready for another try.
            if (AlertUnlockHandler* page = self.get()) page->serverAsked = false;
            if (error || !response) return;
            // A new unlock is also put to use at once, so both values take this id. The records
            // change before the screen and the listeners are told, so these see the new state.
            if (status) status->unlock_max = status->use = model->id;
            model->isSelected = model->unlocked = model->isUsing = true;
            if (MainWindowHandle* screen = mainScreen())
                screen->unlockPropAction(status, model, response->data);
            NotificationCenter::instance().broadcast(GameEventType::RefreshFacilityItems, model);
            // The page is looked up again, since the screen update or the broadcast may have
            // closed it in the meantime.
            if (AlertUnlockHandler* page = self.get()) page->close();
            if (market_ui::inTutorial()) MarketHooks::instance().guide("pay");
        }));
}

void AlertUnlockHandler::useSyncServer() {
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager || !prop || serverAsked) return;
    serverAsked = true;
    engine::Ref<AlertUnlockHandler> self(this);
    protocol::FacilityPtr model = prop;
    protocol::BuildStatuPtr status = statu;
    manager->addRequest(GameRequests::useFacility(
        prop->type_index, prop->id,
        [self, model, status](std::optional<NetResponseData<protocol::NormalResult>> response,
                              std::optional<NetError> error) {
            if (AlertUnlockHandler* page = self.get()) page->serverAsked = false;
            if (error || !response) return;
            // Switching changes only the item in use; unlock_max stays, because the item was
            // already unlocked.
            if (status) status->use = model->id;
            model->isUsing = model->isSelected = true;
            // The page closes before the main screen is updated. The remaining lines use only the
            // captured model and status, so they do not depend on it.
            if (AlertUnlockHandler* page = self.get()) page->close();
            if (MainWindowHandle* screen = mainScreen()) screen->usePropAction(status, model);
            NotificationCenter::instance().broadcast(GameEventType::RefreshFacilityItems, model);
        }));
}

void AlertUnlockHandler::update() {
    // showGuide records that the tutorial hint was already given, so the hook is called at most
    // once per page, however many frames follow.
    if (showGuide || !market_ui::inTutorial()) return;
    engine::Image* background = btnBackground.get();
    // A width below 1 means the button has no usable size yet. The hint waits for a later frame,
    // as it would otherwise point at an empty rectangle.
    if (!background || background->node().rectSize().x < 1) return;
    showGuide = true;
    MarketHooks::instance().guide("unlockAlert", &background->node());
}

void AlertUnlockHandler::reflect(engine::Reflect<AlertUnlockHandler>& r) {
    // The registered names are plain strings, so renaming a member in C++ does not rename its
    // entry here. Runtime state such as prop, crop and callback is not registered.
    r.field("propNameLabel", &AlertUnlockHandler::propNameLabel)
        .field("redpacketLabel", &AlertUnlockHandler::redpacketLabel)
        .field("addSatisfactionLabel", &AlertUnlockHandler::addSatisfactionLabel)
        .field("needSatisfactionLabel", &AlertUnlockHandler::needSatisfactionLabel)
        .field("extraGainLabel", &AlertUnlockHandler::extraGainLabel)
        .field("bottomTipLabel", &AlertUnlockHandler::bottomTipLabel)
        .field("btnLabel", &AlertUnlockHandler::btnLabel)
        .field("yuanbaoLabel", &AlertUnlockHandler::yuanbaoLabel)
        .field("disableBtnLabel", &AlertUnlockHandler::disableBtnLabel)
        .field("disableLabel", &AlertUnlockHandler::disableLabel)
        .field("btnIcon", &AlertUnlockHandler::btnIcon)
        .field("propIcon", &AlertUnlockHandler::propIcon)
        .field("btnBackground", &AlertUnlockHandler::btnBackground)
        .field("conditionIcon", &AlertUnlockHandler::conditionIcon)
        .field("unlockRow", &AlertUnlockHandler::unlockRow)
        .field("gainRow", &AlertUnlockHandler::gainRow)
        .field("redpacketRow", &AlertUnlockHandler::redpacketRow)
        .field("disableRow", &AlertUnlockHandler::disableRow)
        .field("disableBtn", &AlertUnlockHandler::disableBtn)
        .method("clickAction", &AlertUnlockHandler::clickAction)
        .method("disableButtonClick", &AlertUnlockHandler::disableButtonClick);
}

void AutoUnlockCropHandler::refreshData(const protocol::CropPtr& crop) {
    if (!crop) return;
    // Uses the crop's picture path with _1 appended, not the plain picture shown in the unlock
    // dialog. A null crop leaves the icon as it was.
    market_ui::setSprite(cropIcon.get(), crop->spritePath() + "_1", true);
}

void AutoUnlockCropHandler::plantAction() {
    // The click sound is played here because this page destroys its own node instead of closing
    // through AlertHandler, which plays it for other pages.
    if (Global* global = Global::instance()) global->playAudio(GameAudioType::click);
    engine::destroy(&node());
}

void AutoUnlockCropHandler::fixedUpdate() {
    // Clockwise as seen on screen: a negative turn about the axis pointing at the viewer.
    if (engine::Node* shine = shineBgTrans.get()) {
        // Reads the current angles and takes 2 off z on each call, leaving x and y alone. Working
        // in fixedUpdate ties the speed to the fixed step instead of the frame rate.
        engine::Vec3 euler = shine->localEulerAngles();
        euler.z -= 2.f;
        shine->setLocalEulerAngles(euler);
    }
}

void AutoUnlockCropHandler::reflect(engine::Reflect<AutoUnlockCropHandler>& r) {
    r.field("cropIcon", &AutoUnlockCropHandler::cropIcon)
        .field("shineBgTrans", &AutoUnlockCropHandler::shineBgTrans)
        .method("plantAction", &AutoUnlockCropHandler::plantAction);
}

}  // namespace game
