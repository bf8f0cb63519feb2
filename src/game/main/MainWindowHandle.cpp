/*
 * Keeps the player's balances on the main screen in step with the shared user model and animates
 * what was gained. New figures enter through refreshUserInfo, which stores them and starts a
 * flight for each gain; when a flight lands, showRewardTail redraws the labels through
 * refreshPartInfo. Each redraw also tests whether a red-packet tier can be paid out, and a
 * successful withdrawal sends its new figures back through Global. Setup runs from awake, which
 * subscribes to planting events, to start, which sets the free-call limit before the first
 * refreshGameInfo compares against it.
 */
#include "game/main/MainWindowHandle.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/analytics/Statistics.h"
#include "game/data/CashCents.h"
#include "game/data/GameUtil.h"
#include "game/data/StoreKeys.h"
#include "game/frame/AppObjectPool.h"
#include "game/frame/Global.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/ScreenUtil.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketUi.h"
#include "game/market/PropHandler.h"
#include "game/market/RewardMiniHandler.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"
#include "game/ui/GuideRectMask.h"
#include "protocol/records/DrawCashType.h"

namespace game {

// Binds members to the string names by which they are looked up, so renaming a member must leave
// its string alone. The method name callCustomer leads to callTapped, the wrapper without
// arguments, so a call made by that name always counts as the player's own tap.
void MainWindowHandle::reflect(engine::Reflect<MainWindowHandle>& r) {
    r.field("redPacketLabel", &MainWindowHandle::redPacketLabel)
        .field("cashLabel", &MainWindowHandle::cashLabel)
        .field("yuanbaoLabel", &MainWindowHandle::yuanbaoLabel)
        .field("satisfactionLabel", &MainWindowHandle::satisfactionLabel)
        .field("unlockLabel", &MainWindowHandle::unlockLabel)
        .field("unlockGuideTrans", &MainWindowHandle::unlockGuideTrans)
        .field("unlockCashIcon", &MainWindowHandle::unlockCashIcon)
        .field("unlockPointTrans", &MainWindowHandle::unlockPointTrans)
        .field("callImage", &MainWindowHandle::callImage)
        .field("callCustomerProgress", &MainWindowHandle::callCustomerProgress)
        .field("callCustomerProgressBg", &MainWindowHandle::callCustomerProgressBg)
        .field("callMask", &MainWindowHandle::callMask)
        .field("callBubble", &MainWindowHandle::callBubble)
        .field("taskBadge", &MainWindowHandle::taskBadge)
        .field("redpacketPin", &MainWindowHandle::redpacketPin)
        .field("yuanbaoPin", &MainWindowHandle::yuanbaoPin)
        .field("ripeSoonPin", &MainWindowHandle::ripeSoonPin)
        .field("mainSafeTrans", &MainWindowHandle::mainSafeTrans)
        .field("propHandler", &MainWindowHandle::propHandler)
        .field("guideWarehouseTrans", &MainWindowHandle::guideWarehouseTrans)
        .field("guideStreetTrans", &MainWindowHandle::guideStreetTrans)
        .method("callCustomer", &MainWindowHandle::callTapped)
        .method("showUnlockProp", &MainWindowHandle::showUnlockProp)
        .method("showBuildGUI", &MainWindowHandle::showBuildGUI)
        .method("showTaskGUI", &MainWindowHandle::showTaskGUI)
        .method("showDrawYuanBao", &MainWindowHandle::showDrawYuanBao)
        .method("showDrawRedPacket", &MainWindowHandle::showDrawRedPacket)
        .method("showSatisfaction", &MainWindowHandle::showSatisfaction)
        .method("showSetting", &MainWindowHandle::showSetting)
        .method("showWareHouse", &MainWindowHandle::showWareHouse)
        .method("matureImmediately", &MainWindowHandle::matureImmediately);
}

void MainWindowHandle::awake() {
    // The bound callback is kept in a member because onDestroy has to hand the same listener back
    // to the notification center.
    plantingListener = PlantingCallBack::bind(this, &MainWindowHandle::planting);
    NotificationCenter::instance().addListener(GameEventType::Planting, plantingListener);
    plantingListening = true;
}

// Undoes awake and removes the overlay. plantingListening makes sure that only a listener that was
// really added is removed, and the key test covers a bus that has already been emptied.
void MainWindowHandle::onDestroy() {
    // A logout empties the bus before the page goes.
    if (plantingListening && NotificationCenter::instance().hasKey(GameEventType::Planting))
        NotificationCenter::instance().removeListener(GameEventType::Planting, plantingListener);
    plantingListening = false;
    // The overlay lives on the top canvas, outside this page: it goes with the page.
    if (GuideRectMask* mask = guideMask.get()) engine::destroyImmediate(&mask->node());
    guideMask = {};
}

void MainWindowHandle::planting(const protocol::FacilityPtr& field, const protocol::CropPtr& crop,
                                bool oneClickAll) {
    // Requests that arrive while there is no market are dropped.
    if (PropHandler* market = propHandler.get()) market->planting(field, crop, oneClickAll);
}

void MainWindowHandle::start() {
    // Must be set before refreshGameInfo below, which compares it with the stored callCount to
    // choose the button image and show or hide the progress bar.
    freeCallCount = Global::gameConfig.call_customer.free_count;
    if (engine::Node* safe = mainSafeTrans.get()) {
        // The top edge comes down below the status bar; the bottom edge stays where it is.
        engine::RectLayout layout = safe->rectLayout();
        // With vertically stretched anchors, the height shrinks by this amount and the shift by
        // the pivot's share holds the bottom edge. For a bar height of 40 and a pivot of 0.5,
        // lowered is 80: the area loses 80 in height and moves down by 40, so the top drops by 80
        // and the bottom does not move.
        const float lowered = 2.f * static_cast<float>(ScreenUtil::statubarHeight());
        layout.sizeDelta.y = -lowered;
        layout.anchoredPosition.y = -lowered * layout.pivot.y;
        safe->setRectLayout(layout);
    }
    Global* global = Global::instance();
    if (global) {
        global->initCrashReporter();
    }
    // Comes before the first refresh, so the overlay is in place, or the tutorial objects are
    // gone, by the time the market starts.
    checkShowGuide();
    refreshGameInfo();
    if (global && global->autoSaleDiffTimeModel)
        NetworkExtension::showAutoSaleInfo(NetworkManager::Instance(), *global->autoSaleDiffTimeModel);
    initFinger();
    const std::string home(statisticsPageName(StatisticsPage::home));
    // A launch time that is not yet set marks a cold launch. That event is sent in addition to the
    // page event, and ahead of it.
    if (Statistics::launchTime <= 0)
        Statistics::trickEvent(StatisticsEvent::cold_launch, home, std::nullopt, 0);
    Statistics::trickEvent(StatisticsEvent::enter_page, home, std::nullopt, 0);
    if (global) global->startADInitLoad();
    configLocalNotification();
    if (Global::hooks().initShareScreen) Global::hooks().initShareScreen();
    // Set last, so the flag turns true only after the setup calls above have been made.
    if (global) global->enterGameSuccess = true;
}

// Redraws the whole screen from the user model and the stored call count, then starts the market.
// It does nothing until a login has supplied a token.
void MainWindowHandle::refreshGameInfo() {
    // The login page leaves an empty record behind until a login answers: that is no player yet.
    if (!Global::userModel || Global::userModel->token.empty()) return;
    const bool cashOut = Global::canDrawCash();
    for (auto* pin : {&redpacketPin, &yuanbaoPin, &ripeSoonPin, &callBubble})
        market_ui::setActive(*pin, cashOut);
    callCount = GameUtil::getPrefsValue<int>(StoreKeys::callCount, 1);
    // The same comparison as in callCustomer: the bar shows while free calls are left, and the
    // other button image appears once callCount has passed the limit. With a limit of 3, a stored
    // 3 still shows the bar and a stored 4 does not.
    market_ui::setActive(callCustomerProgressBg, freeCallCount >= callCount);
    setCallImage(freeCallCount < callCount ? "Images/call_fare_15" : "Images/call_fare");
    refreshUserInfo({}, false);
    refreshTaskBadge(-1);
    refreshUnlockInfo();
    if (PropHandler* market = propHandler.get()) {
        market->startMarket();
        if (engine::Node* panel = market->rewardPanel.get(); panel && mainSafeTrans)
            panel->setParent(mainSafeTrans.get(), true);
    }
}

void MainWindowHandle::setCallImage(const char* path) {
    market_ui::setSprite(callImage.get(), path);
}

// No new figures come with this form, so there is no gain to animate and both arguments are
// ignored. It still reaches the withdrawal check through refreshPartInfo.
void MainWindowHandle::refreshUserInfo(engine::Vec3 startPos, bool showAnim) {
    (void)startPos;
    (void)showAnim;
    refreshPartInfo();
}

// Takes the server's figures as new totals, not as gains, and works out the gains itself. If money
// goes from 100 to 130, the model holds 130 at once while a flight for 30 starts; the label
// follows when the flight lands.
void MainWindowHandle::refreshUserInfo(engine::Vec3 startPos, bool showAnim,
                                       const protocol::GamePartInfo& partInfo) {
    protocol::UserModelPtr user = Global::userModel;
    if (!user) return;
    // The differences and the old level must be read before the model is overwritten below;
    // afterwards they would all come out as zero or unchanged.
    const float diffMoney = partInfo.money - user->money;
    const float diffYuanbao = partInfo.yuanbao - user->yuanbao;
    const float diffRedpacket = partInfo.red_packet - user->red_packet;
    const int diffSatisfaction = partInfo.satisfaction - user->satisfaction;
    const float oldLevel = user->level;
    user->yuanbao = partInfo.yuanbao;
    user->money = partInfo.money;
    user->red_packet = partInfo.red_packet;
    user->satisfaction = partInfo.satisfaction;
    user->level = partInfo.level;

    // Records whether any flight was started, which decides who redraws the labels: the end of the
    // flight or this method.
    bool flew = false;
    if (showAnim) {
        engine::Ref<MainWindowHandle> self(this);
        if (diffMoney > 0) {
            flew = true;
            getReward(protocol::RewardType::money, startPos, [self, diffMoney] {
                MainWindowHandle* screen = self.get();
                if (!screen) return;
                // Money alone also closes the market's reward panel when its flight ends.
                if (PropHandler* market = screen->propHandler.get())
                    market_ui::setActive(market->rewardPanel, false);
                screen->showRewardTail(protocol::RewardType::money, diffMoney,
                                       screen->cashLabel ? &screen->cashLabel->node() : nullptr);
            });
        }
        if (diffYuanbao > 0) {
            flew = true;
            getReward(protocol::RewardType::yuanbao, startPos, [self, diffYuanbao] {
                if (MainWindowHandle* screen = self.get())
                    screen->showRewardTail(protocol::RewardType::yuanbao, diffYuanbao,
                                           screen->yuanbaoLabel ? &screen->yuanbaoLabel->node() : nullptr);
            });
        }
        if (diffRedpacket > 0) {
            flew = true;
            getReward(protocol::RewardType::redpacket, startPos, [self, diffRedpacket] {
                if (MainWindowHandle* screen = self.get())
                    screen->showRewardTail(
                        protocol::RewardType::redpacket, diffRedpacket,
                        screen->redPacketLabel ? &screen->redPacketLabel->node() : nullptr);
            });
        }
        if (diffSatisfaction > 0) {
            flew = true;
            getReward(protocol::RewardType::satisfication, startPos, [self, diffSatisfaction] {
                if (MainWindowHandle* screen = self.get())
                    screen->showRewardTail(
                        protocol::RewardType::satisfication, static_cast<float>(diffSatisfaction),
                        screen->satisfactionLabel ? &screen->satisfactionLabel->node() : nullptr);
            });
        }
    }
    // After a flight has started, the labels are left to showRewardTail. The model is already up
    // to date, so the first flight to land redraws all the balances, including one that fell and
    // had no flight of its own. Without a flight they are redrawn at once.
    if (flew) {
        if (Global* global = Global::instance()) global->playAudio(GameAudioType::reward1);
        refreshTaskBadge(-1);
    } else {
        refreshPartInfo();
        if (user->level > oldLevel) refreshTaskBadge(-1);
    }
}

// Sends a group of sprites from startPos to the label of the given balance and runs finishedAction
// once at the end. A zero startPos means that the caller has no source on screen: the flight then
// starts at the safe area's position and takes longer.
void MainWindowHandle::getReward(protocol::RewardType type, engine::Vec3 startPos,
                                 std::function<void()> finishedAction) {
    PropHandler* market = propHandler.get();
    // Has to be worked out before startPos is replaced on the next line, as the angle and the
    // times below depend on it too.
    const bool fromRoot = market_ui::isZero(startPos);
    if (fromRoot && mainSafeTrans) startPos = mainSafeTrans->worldPosition();
    const float degree = fromRoot ? 180.f : 0.f;
    const float initTime = fromRoot ? 0.5f : 0.2f;
    const float flyTime = fromRoot ? 2.f : 1.f;
    const char* spritePath = "Images/cash_1";
    engine::Label* target = cashLabel.get();
    switch (type) {
        case protocol::RewardType::money:
            break;
        case protocol::RewardType::redpacket:
            spritePath = "Images/red_packet";
            target = redPacketLabel.get();
            break;
        case protocol::RewardType::yuanbao:
            spritePath = "Images/yuanbao_1";
            target = yuanbaoLabel.get();
            break;
        case protocol::RewardType::satisfication:
            // Falls back to a second image when the first cannot be found.
            spritePath =
                market_ui::sprite("Images/emoji_atlas_3") ? "Images/emoji_atlas_3" : "Images/emoji_2";
            target = satisfactionLabel.get();
            break;
    }
    constexpr int kSprites = 5;
    if (!market || !target) {
        // No scene to fly over: the balance is still shown.
        if (finishedAction) finishedAction();
        return;
    }
    // Called with the index of a sprite. Index 0 plays the yuanbao sound, and index 4, the last of
    // 5, runs finishedAction, so the labels change once and not five times. kSprites is a
    // compile-time constant, which lets the lambda use it without capturing it, and the same
    // constant sets the number of sprites below.
    auto completion = [type, finishedAction](int index) {
        if (index == 0 && type == protocol::RewardType::yuanbao)
            if (Global* global = Global::instance()) global->playAudio(GameAudioType::yuanbao);
        if (index == kSprites - 1 && finishedAction) finishedAction();
    };
    startRoutine(market->playMultipleRewardFlyEffect(startPos, target->node().worldPosition(),
                                                     market_ui::sprite(spritePath), 0.1f, 0.1f, 0, completion,
                                                     degree, 1, initTime, flyTime, 0.3f, kSprites));
}

void MainWindowHandle::showRewardTail(protocol::RewardType type, float diff, engine::Node* parent) {
    if (Global* global = Global::instance()) global->playAudio(GameAudioType::reward2);
    // A missing pool or parent costs only the small gain display; the sound and the redraw below
    // happen anyway.
    if (AppObjectPool* pool = AppObjectPool::Instance(); pool && parent) {
        if (engine::Node* mini = pool->getObject(GameAsset::RewardMini, {}, {}, parent, "", false)) {
            // A node from the pool may have been used before, so its scale is set back to 1.
            mini->setLocalScale({1, 1, 1});
            if (auto* handler = mini->getComponent<RewardMiniHandler>()) handler->refreshData(type, diff);
        }
    }
    refreshPartInfo();
}

// Writes the four labels from the user model, skipping those that are not set, and then tests for
// a withdrawal.
void MainWindowHandle::refreshPartInfo() {
    protocol::UserModelPtr user = Global::userModel;
    if (!user) return;
    if (engine::Label* label = redPacketLabel.get())
        label->setText(user->red_packet > 10000 ? fmt::format("{:.2f}万元", user->red_packet / 10000)
                                                : fmt::format("{:.2f}元", user->red_packet));
    if (engine::Label* label = cashLabel.get())
        label->setText(user->money > 10000 ? fmt::format("{:.2f}万", user->money / 10000)
                                           : fmt::format("{}", static_cast<long long>(user->money)));
    if (engine::Label* label = yuanbaoLabel.get()) label->setText(fmt::format("{:.2f}元", user->yuanbao));
    if (engine::Label* label = satisfactionLabel.get()) label->setText(fmt::format("{}", user->satisfaction));
    checkIfCanDrawRedpacket();
}

// Asks for a withdrawal when the player meets the conditions of one tier: the given item, or else
// the first in the list not yet withdrawn. If that tier is out of reach, later ones are not tried,
// so the order of the list matters.
void MainWindowHandle::checkIfCanDrawRedpacket(protocol::DrawCashItemPtr item) {
    protocol::UserModelPtr user = Global::userModel;
    protocol::GameInfos* infos = market_ui::gameInfos();
    if (!user || !infos) return;
    if (!item)
        for (const auto& tier : infos->red_packet)
            if (tier && !tier->withdraw) {
                item = tier;
                break;
            }
    if (!item) return;
    // All four conditions must hold: balance, login days, satisfaction and level. The amounts are
    // converted through CashCents, not compared as floats. The level loses its fraction first, so
    // 4.9 does not pass a tier that asks for 5.
    if (CashCents::fromYuan(user->red_packet) < CashCents::fromYuan(item->amount) ||
        infos->total_login_day < item->lgd || user->satisfaction < item->stf ||
        static_cast<int>(user->level) < item->lvl)
        return;
    // Every redraw asks again until the tier is marked; the client-wide cash-out guard keeps a burst of
    // redraws (or the cash-out page) from asking for the same tier twice.
    const float amount = item->amount;
    NetworkExtension::drawCash(NetworkManager::Instance(), protocol::DrawCashType::redpacket,
                               CashCents::fromYuan(amount),
                               [item, amount](std::optional<protocol::GamePartInfo> data) {
                                   // Without data the tier stays unmarked, so a later redraw can
                                   // ask again.
                                   if (!data) return;
                                   // Marked before the refresh below, so that a redraw it sets off
                                   // moves on to the next tier and does not ask for this one
                                   // again. The callback shares ownership of the tier and does not
                                   // touch this screen, so it works even if the screen has gone.
                                   item->withdraw = true;
                                   Global* global = Global::instance();
                                   if (!global) return;
                                   global->refreshGameMainUserInfo({}, false, *data);
                                   global->showGamePage(GameAsset::AlertFirstRedpacket, amount);
                                   global->playAudio(GameAudioType::drawSuccess);
                               });
}

}  // namespace game
