/*
 * Connects the game to the native advertising SDK for two slots, a rewarded video and a
 * full-screen interstitial, both kept in Global. install puts these functions into the hook tables
 * of the other layers; startADInitLoad then creates the slots and asks for the first ads. Requests
 * go out through LoadGMoreAd and ShowGMoreAd, and the answers come back through onAdMessage, which
 * updates the slot, reports statistics and starts the next load. A reward depends on order:
 * AdVerify fills verifyInfo, and the following AdClosed pays by it and clears it.
 */
#include "game/advertising/Advertising.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>

#include "engine/app/Engine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "game/analytics/Statistics.h"
#include "game/data/GameUtil.h"
#include "game/data/StoreKeys.h"
#include "game/frame/Global.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"
#include "game/platform/AdEventResutlData.h"
#include "game/platform/AdInteractionResult.h"
#include "game/platform/AdModel.h"
#include "game/platform/ChannelDispatch.h"
#include "game/platform/KeloConfigs.h"
#include "game/platform/PlatformManager.h"
#include "protocol/records/Record.h"

namespace game {

namespace {

using protocol::ADEventType;
using R = AdInteractionResult;

// These names tell the two kinds of ad apart in the statistics events.
constexpr const char* kRewardType = "rewarded_video_ad";
constexpr const char* kInterstitialType = "custom_interstitial";

// Accepts text only if all of it is one number: "1500" gives 1500, while "", "15ms", " 15" and a
// value too large for 64 bits give nothing.
std::optional<std::int64_t> wholeNumber(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Most messages carry a record; a close or a click may carry only its time as text. Anything else is
// logged and read as an empty record, so a broken message still lets the slot go on (close, reload).
AdEventResutlData decodeRecord(const std::string& data) {
    AdEventResutlData record;
    if (data.empty()) return record;
    // Tried before the record parser, because a bare number is valid JSON but not an object with
    // fields.
    if (auto millis = wholeNumber(data)) {
        record.time = *millis;
        return record;
    }
    try {
        // If parsing throws, the assignment never happens and the record keeps its defaults, which
        // is what the caller then gets.
        record = protocol::parseRecord<AdEventResutlData>(data);
    } catch (const std::exception& error) {
        engine::logWarn(std::string("advertising message data is not a record: ") + error.what());
    }
    return record;
}

// For messages that need nothing but their time. Empty text, or text that is a whole record, gives
// 0.
std::int64_t timeOf(const std::string& data) {
    return wholeNumber(data).value_or(0);
}

std::string position(int eventType) {
    return Statistics::getAdPosition(static_cast<ADEventType>(eventType));
}

void nativeToast(Global& global, const char* text) {
    global.showToast(text, true);
}

// The pointer is borrowed from Global, which owns the slot; startADInitLoad replaces both slots,
// so it must not be kept between calls. Null means there is no Global, the slot has not been
// created yet, or the type is neither of the two.
AdModel* slotOf(ADType type) {
    Global* global = Global::instance();
    if (!global) return nullptr;
    if (type == ADType::rewarded_video_ad) return global->rewardAd.get();
    if (type == ADType::custom_interstitial) return global->interstialFullAd.get();
    return nullptr;
}

std::string idsText(const AdEventResutlData& r, int eventType) {
    return "uid：" + r.uid + ",ecpm：" + r.ecpm + ",ritId：" + r.ritId + "," + std::to_string(eventType);
}

}  // namespace

// Has to run before the other layers use these hooks, since they reach advertising only through
// what is set here. The functions capture nothing and look the slot up at each call, so they may
// be installed before any slot exists.
void Advertising::install() {
    Global::Hooks& hooks = Global::hooks();
    hooks.startAdvertising = [](Global& global) { startADInitLoad(global); };
    hooks.rewardVideo = [](Global& global, ADEventType type, int money) {
        showRewardVideo(global, type, money);
    };
    hooks.interstitial = [](Global& global, ADEventType type) { showInterstitial(global, type); };
    PlatformManager::AdBridge& bridge = PlatformManager::adBridge();
    bridge.loadGMoreAd = [](ADType type) { LoadGMoreAd(type); };
    bridge.showGMoreAd = [](ADType type, ADEventType eventType, bool loadInterstitial, int money) {
        ShowGMoreAd(type, eventType, loadInterstitial, money);
    };
    ChannelDispatch::hooks().adEvent = [](Global& global, const ChannelRespModel& model) {
        onAdMessage(global, model);
    };
    RewardAdAccess& access = NetworkExtension::rewardAdAccess();
    // Gives the request layer a copy of the rewarded slot's values. Without a slot the info keeps
    // its defaults, and transId is filled only between a verification and the close that uses it
    // up.
    access.read = [] {
        RewardAdInfo info;
        if (AdModel* slot = slotOf(ADType::rewarded_video_ad)) {
            info.uid = slot->uid;
            info.unitId = slot->unitId;
            info.ritId = slot->ritId;
            info.ecpm = slot->ecpm;
            info.rewardMoney = slot->rewardMoney;
            if (slot->verifyInfo) info.transId = slot->verifyInfo->transId;
        }
        return info;
    };
    access.setUnitId = [](const std::string& unitId) {
        // The server may move the player to another unit; an empty answer keeps the configured one.
        if (AdModel* slot = slotOf(ADType::rewarded_video_ad); slot && !unitId.empty()) slot->unitId = unitId;
    };
}

// Needs the game configuration to be loaded, as its ad record is read without a check. The SDK is
// initialised before anything is requested from it, and the slots are created before the loads,
// because LoadGMoreAd returns at once when slotOf finds none.
void Advertising::startADInitLoad(Global& global) {
    PlatformManager::instance().InitGMoreAd(GameUtil::getPrefsValue<bool>(StoreKeys::isAudit, true));
    const protocol::AdInfo& ad = *Global::gameConfig.ad;
    global.rewardAd = std::make_shared<AdModel>(ad.video_ad, "", "", ADType::rewarded_video_ad);
    global.interstialFullAd =
        std::make_shared<AdModel>(ad.insert_screen, "", "", ADType::custom_interstitial);
    LoadGMoreAd(ADType::custom_interstitial);
    LoadGMoreAd(ADType::rewarded_video_ad);
}

void Advertising::LoadGMoreAd(ADType type) {
    // Tested before the slot is touched, so for a player who cannot draw cash nothing is cleared
    // and nothing is requested.
    if (!Global::canDrawCash()) return;
    AdModel* slot = slotOf(type);
    if (!slot) return;
    PlatformChannelType methodType{};
    ADEventType event{};
    // The values of the previous ad go first; otherwise they could be reported for the new one. An
    // empty ritId also tells showRewardVideo that no interstitial has been loaded.
    slot->ecpm.clear();
    slot->ritId.clear();
    slot->playFinished = false;
    if (type == ADType::custom_interstitial) {
        methodType = PlatformChannelType::LoadShowIntersfullAd;
        event = ADEventType::LoadInterstitialFull;
    } else {
        // A verification belongs to one video. Dropping it with the load keeps it from paying for
        // the next one.
        slot->verifyInfo.reset();
        methodType = PlatformChannelType::LoadShowRewardAd;
        event = ADEventType::LoadReward;
    }
    // Comes after the clearing, so a slot without a unit is left empty rather than holding the
    // values of its last ad.
    if (slot->unitId.empty()) return;
    // The player's mid goes along as text, or an empty string while no user is known.
    const std::string userId = Global::userModel ? std::to_string(Global::userModel->mid) : std::string();
    KeloAdConfig config(slot->unitId, ADOrientation::VERTICAL, "红包", 3600, userId, false, true, 0, type,
                        methodType, false, 0, 0);
    protocol::Json configJson;
    to_json(configJson, config);
    // The native side takes the two enums as plain integers and the configuration as JSON text.
    // Its answers are sorted in onAdMessage by the same PlatformChannelType values.
    engine::Engine::current().native().call(
        "LoadGMoreAd", {static_cast<int>(methodType), static_cast<int>(event), configJson.dump()});
}

void Advertising::showRewardVideo(Global& global, ADEventType eventType, int money) {
    // Counted before any check, so the click is recorded even if no video can be shown.
    Statistics::trickEvent(StatisticsEvent::click, "",
                           StatisticsParams{{"name", "trigger_video"},
                                            {"type", "button"},
                                            {"position", position(static_cast<int>(eventType))}},
                           0);
    // The interstitial's ritId is cleared by a load and set when the ad has loaded or is shown.
    // Empty therefore means none is known to be ready, and one is requested along with the video.
    const bool loadInterstitial = !global.interstialFullAd || global.interstialFullAd->ritId.empty();
    PlatformManager::instance().ShowGMoreAd(ADType::rewarded_video_ad, eventType, loadInterstitial, money);
}

void Advertising::showInterstitial(Global&, ADEventType type) {
    engine::logDebug("<<<插屏广告展示>>>");
    PlatformManager::instance().ShowGMoreAd(ADType::custom_interstitial, type, false, 3600);
}

void Advertising::ShowGMoreAd(ADType type, ADEventType eventType, bool loadInterstitial, int money) {
    AdModel* slot = slotOf(type);
    if (!slot || !Global::canDrawCash() || slot->unitId.empty()) {
        // No slot was ever loaded for this player: the SDK would answer "not ready" the same way.
        engine::logDebug(
            fmt::format("ad show refused (type {}): no advertising for this player", static_cast<int>(type)));
        // Only the rewarded video answers with a toast, because the player pressed a button for
        // it; a refused interstitial passes in silence.
        if (type == ADType::rewarded_video_ad)
            if (Global* global = Global::instance()) nativeToast(*global, kPreparingToast);
        return;
    }
    // Stored before the show, so that the amount is in the slot when the reward is read from it
    // later. An interstitial carries no reward and leaves it alone.
    if (type == ADType::rewarded_video_ad) slot->rewardMoney = money;
    // Set ahead of the native call; AdShowFail and AdPlayError on the rewarded video turn it back
    // to false, as does the next load.
    slot->playFinished = true;
    engine::Engine::current().native().call("ShowGMoreAd",
                                            {static_cast<int>(type), static_cast<int>(eventType)});
    if (loadInterstitial) LoadGMoreAd(ADType::custom_interstitial);
}

void Advertising::onAdMessage(Global& global, const ChannelRespModel& model) {
    switch (model.type) {
        case PlatformChannelType::LoadShowRewardAd:
            // Messages for a slot that was never created are dropped here, which is why the two
            // handlers can dereference it directly.
            if (global.rewardAd) onRewardMessage(global, model);
            return;
        case PlatformChannelType::LoadShowIntersfullAd:
            if (global.interstialFullAd) onInterstitialMessage(global, model);
            return;
        case PlatformChannelType::TrickAdLoadStart: {
            // In this message eventType holds an ADType, not an ADEventType as in the slot
            // messages. The message data is not read, so the time comes from the game clock.
            const auto adType = static_cast<ADType>(model.eventType);
            const char* name = adType == ADType::rewarded_video_ad     ? kRewardType
                               : adType == ADType::custom_interstitial ? kInterstitialType
                                                                       : "";
            Statistics::trickADEvent(StatisticsEvent::load, GameUtil::clock().nowMillis(), "", "",
                                     std::nullopt, "", name, "start");
            return;
        }
        default:
            return;
    }
}

// Each message updates the slot first where it has something to store, then reports. Load events
// go out without an eCPM or a position, while show events carry both.
void Advertising::onRewardMessage(Global& global, const ChannelRespModel& model) {
    AdModel& slot = *global.rewardAd;
    const std::string where = position(model.eventType);
    const auto code = static_cast<R>(model.code);
    switch (code) {
        case R::AdLoaded: {
            const AdEventResutlData r = decodeRecord(model.data);
            // The loaded video's eCPM is what the first cash-out reports, even before it is shown.
            if (!r.ecpm.empty()) slot.ecpm = r.ecpm;
            engine::logDebug("激励视频缓存 " + idsText(r, model.eventType));
            Statistics::trickADEvent(StatisticsEvent::load, r.time, r.ritId, "", std::nullopt, "",
                                     kRewardType, "success");
            return;
        }
        case R::AdCached: {
            const AdEventResutlData r = decodeRecord(model.data);
            Statistics::trickADEvent(StatisticsEvent::load, r.time, r.ritId, "", std::nullopt, "",
                                     kRewardType, "cached");
            return;
        }
        case R::AdShowSuccess: {
            const AdEventResutlData r = decodeRecord(model.data);
            // From here on the slot describes the video on screen. The click, skip and close
            // events read ritId and eCPM from it, as their own messages may bring only a time.
            slot.ritId = r.ritId;
            slot.ecpm = r.ecpm;
            slot.uid = r.uid;
            engine::logDebug("激励视频展示 " + idsText(r, model.eventType));
            Statistics::trickADEvent(StatisticsEvent::show, r.time, r.ritId, r.ecpm, std::nullopt, where,
                                     kRewardType, "success");
            return;
        }
        case R::AdShowFail: {
            const AdEventResutlData r = decodeRecord(model.data);
            // Undoes the flag ShowGMoreAd set in advance. The event takes its ids from the
            // message, since the slot is filled only by a successful show.
            slot.playFinished = false;
            nativeToast(global, kPreparingToast);
            Statistics::trickShowEvent("toastPreparing", where, "button");
            Statistics::trickADEvent(StatisticsEvent::show, r.time, r.ritId, r.ecpm, std::nullopt, where,
                                     kRewardType, "failed", std::to_string(r.code), model.msg);
            return;
        }
        case R::AdLoadFail: {
            const AdEventResutlData r = decodeRecord(model.data);
            Statistics::trickADEvent(StatisticsEvent::load, r.time, r.ritId, "", std::nullopt, "",
                                     kRewardType, "failed", std::to_string(r.code), model.msg);
            return;
        }
        case R::AdClicked:
            // Only the time is read from the message; the ids are those stored by AdShowSuccess.
            Statistics::trickADEvent(StatisticsEvent::click, timeOf(model.data), slot.ritId, slot.ecpm, "",
                                     "", kRewardType);
            return;
        case R::AdSkipped:
            Statistics::trickADEvent(StatisticsEvent::click, timeOf(model.data), slot.ritId, slot.ecpm,
                                     "ad_skip_btn", "", kRewardType);
            return;
        case R::AdPlayComplete:
            slot.playFinished = true;
            return;
        case R::AdVerify: {
            slot.playFinished = true;
            AdVerifyInfo verify;
            try {
                if (!model.data.empty()) verify = protocol::parseRecord<AdVerifyInfo>(model.data);
            } catch (const std::exception& error) {
                engine::logWarn(std::string("reward verification is not a record: ") + error.what());
            }
            // Its presence, not its contents, is what onRewardClosed takes as an earned reward, so
            // this message has to arrive before AdClosed.
            slot.verifyInfo = verify;
            return;
        }
        case R::AdClosed:
            onRewardClosed(global, model);
            return;
        case R::AdPlayError:
            slot.playFinished = false;
            Statistics::trickShowEvent("playbackFailed", where, "button");
            nativeToast(global, kPlayErrorToast);
            return;
        case R::AdPreparing:
            // The SDK has no video ready: the player is told, and a new load is started so that a
            // later press can succeed.
            nativeToast(global, kPreparingToast);
            Statistics::trickShowEvent("toastPreparing", where, "button");
            LoadGMoreAd(ADType::rewarded_video_ad);
            return;
        default:
            return;
    }
}

// Ends one video: reports the close, pays or explains why not, then prepares the next. The slot
// must still hold the values of the video just closed, so the refresh comes last.
void Advertising::onRewardClosed(Global& global, const ChannelRespModel& model) {
    AdModel& slot = *global.rewardAd;
    const auto eventType = static_cast<ADEventType>(model.eventType);
    const std::string where = position(model.eventType);
    const AdEventResutlData r = decodeRecord(model.data);
    Statistics::trickADEvent(StatisticsEvent::click, r.time, slot.ritId, slot.ecpm, "ad_close_btn", "",
                             kRewardType);
    // Only a diffTime above 1 counts as a play: 2 is reported, 1 and 0 are not.
    if (r.diffTime > 1)
        Statistics::trickPlayEvent(where, slot.ritId, slot.ecpm, std::to_string(r.diffTime), kRewardType);
    if (slot.verifyInfo) {
        // The callback of the request this video answers, even if a later request replaces it meanwhile.
        std::function<void(bool)> callback = global.currentAdPlayCallback();
        // Called while verifyInfo is still set, because the read hook from install takes transId
        // from it; after the reset that field would stay empty. The callback is captured by value
        // and so outlives this function.
        NetworkExtension::videoPlayFinished(NetworkManager::Instance(), eventType, [callback] {
            if (callback) callback(true);
        });
        // Used up: a slow reload must not let the next, unverified close pay again.
        slot.verifyInfo.reset();
        // An interstitial follows only a paid video, and only if the configuration asks for it. It
        // runs as a routine on Global, so this handler does not wait for it.
        if (Global::gameConfig.ad->after_video)
            global.startRoutine(global.delayShowInterstialFullAd(eventType));
    } else {
        // Closed without a verification: no request is made and the callback is not called; the
        // player sees the skip toast instead.
        nativeToast(global, kSkippedToast);
        Statistics::trickShowEvent("no_reward", where, "button");
    }
    // Reached after a paid and a skipped video alike, so that either way the next one is prepared.
    NetworkExtension::refreshRewardAd(NetworkManager::Instance(), ADType::rewarded_video_ad);
}

// Works like the rewarded handler but without toasts or verification, as the player did not ask
// for this ad and earns nothing by it.
void Advertising::onInterstitialMessage(Global& global, const ChannelRespModel& model) {
    AdModel& slot = *global.interstialFullAd;
    const std::string where = position(model.eventType);
    const auto code = static_cast<R>(model.code);
    switch (code) {
        case R::AdLoaded: {
            const AdEventResutlData r = decodeRecord(model.data);
            // Stored already at load time, unlike for the video: showRewardVideo reads this ritId
            // to decide whether another interstitial must be requested.
            slot.ritId = r.ritId;
            slot.ecpm = r.ecpm;
            engine::logDebug("插屏 ecpm:：" + r.ecpm + ",ritId：" + r.ritId + "," +
                             std::to_string(model.eventType));
            Statistics::trickADEvent(StatisticsEvent::load, r.time, slot.ritId, "", std::nullopt, "",
                                     kInterstitialType, "success");
            return;
        }
        case R::AdCached: {
            const AdEventResutlData r = decodeRecord(model.data);
            // The cached event uses the id stored by AdLoaded and takes only the time from its own
            // message.
            Statistics::trickADEvent(StatisticsEvent::load, r.time, slot.ritId, "", std::nullopt, "",
                                     kInterstitialType, "cached");
            return;
        }
        case R::AdShowSuccess: {
            const AdEventResutlData r = decodeRecord(model.data);
            // The message of the ad really shown overrides what the load announced, and the later
            // click, skip and close events report these values.
            slot.ritId = r.ritId;
            slot.ecpm = r.ecpm;
            engine::logDebug("插屏展示 ecpm:：" + r.ecpm + ",ritId：" + r.ritId + "," +
                             std::to_string(model.eventType));
            Statistics::trickADEvent(StatisticsEvent::show, r.time, slot.ritId, slot.ecpm, std::nullopt,
                                     where, kInterstitialType, "success");
            return;
        }
        case R::AdShowFail: {
            const AdEventResutlData r = decodeRecord(model.data);
            // A failed show leaves the slot as it was, so the ids reported are those stored when
            // the ad was loaded.
            Statistics::trickADEvent(StatisticsEvent::show, r.time, slot.ritId, slot.ecpm, std::nullopt,
                                     where, kInterstitialType, "failed", std::to_string(r.code), model.msg);
            return;
        }
        case R::AdLoadFail: {
            const AdEventResutlData r = decodeRecord(model.data);
            Statistics::trickADEvent(StatisticsEvent::load, r.time, slot.ritId, "", std::nullopt, "",
                                     kInterstitialType, "failed", std::to_string(r.code), model.msg);
            return;
        }
        case R::AdClicked:
            Statistics::trickADEvent(StatisticsEvent::click, timeOf(model.data), slot.ritId, slot.ecpm, "",
                                     "", kInterstitialType);
            return;
        case R::AdSkipped:
            Statistics::trickADEvent(StatisticsEvent::click, timeOf(model.data), slot.ritId, slot.ecpm,
                                     "ad_skip_btn", "", kInterstitialType);
            return;
        case R::AdClosed:
            Statistics::trickADEvent(StatisticsEvent::click, 0, slot.ritId, slot.ecpm, "ad_close_btn", "",
                                     kInterstitialType);
            // Reloading clears ritId and eCPM, so it has to follow the close event, which still
            // reports them.
            LoadGMoreAd(ADType::custom_interstitial);
            return;
        case R::AdPreparing:
            // Nothing was ready to show. A new load is requested quietly, and its ad can serve a
            // later occasion.
            LoadGMoreAd(ADType::custom_interstitial);
            return;
        default:
            return;
    }
}

}  // namespace game
