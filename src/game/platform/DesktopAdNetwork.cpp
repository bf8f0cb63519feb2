/*
 * Answers the load and show calls of the game on desktop. A load reads its JSON configuration and
 * keeps a filled slot by ad type; a show takes that slot out, creates a player node and hands it
 * the play. Answers are posted to the native inbox as serialized messages. From then on the player
 * posts the events of the play itself, and it comes back here only for callbackRequest, which
 * builds the signed report.
 */
#include "game/platform/DesktopAdNetwork.h"

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/crypto/Crypto.h"
#include "engine/native/NativeInbox.h"
#include "engine/scene/Scene.h"
#include "game/platform/AdEventResutlData.h"
#include "game/platform/AdInteractionResult.h"
#include "game/platform/ChannelRespModel.h"
#include "game/platform/DesktopAdPlayer.h"
#include "protocol/records/Record.h"
#include "protocol/wire/AdNetworkCallback.h"

namespace game {

namespace {

// Null both when the index is past the end and when the argument holds another type, so callers
// need one check for either.
template <class T>
const T* argAt(const std::vector<engine::NativeArg>& args, std::size_t index) {
    return index < args.size() ? std::get_if<T>(&args[index]) : nullptr;
}

// Posts to the inbox under the name of the native callback, so desktop answers take the same path
// through the dispatcher as those of a phone.
void post(PlatformChannelType channel, int eventType, AdInteractionResult code, const std::string& data,
          const std::string& msg = {}) {
    ChannelRespModel model(static_cast<int>(code), data, msg, channel, eventType);
    engine::Engine::current().nativeInbox().post({"Global", "channelCallback", protocol::writeRecord(model)});
}

std::string setting(const char* key, const char* fallback = "") {
    return engine::Engine::current().settings().get(key, fallback);
}

// An unset setting reads as watch. An unknown text does too, but with a warning.
DesktopAdOutcome outcomeSetting() {
    const std::string text = setting("desktop_ad_outcome", "watch");
    if (text == "skip") return DesktopAdOutcome::skip;
    if (text == "error") return DesktopAdOutcome::error;
    if (text != "watch") engine::logWarn("desktop_ad_outcome \"" + text + "\" is not watch, skip or error");
    return DesktopAdOutcome::watch;
}

float secondsSetting() {
    const std::string text = setting("desktop_ad_seconds", "5");
    try {
        // stof throws for text without a leading number and for values a float cannot hold, and
        // both end at the warning below. It ignores trailing text, so "12s" gives 12, while "200"
        // is read but fails the range and gives 5.
        const float value = std::stof(text);
        if (value >= 0.1f && value <= 120.f) return value;
    } catch (const std::exception&) {
    }
    engine::logWarn("desktop_ad_seconds \"" + text + "\" is not between 0.1 and 120: a play lasts 5 s");
    return 5.f;
}

// Code 0 means a filled slot and is the only case with an eCPM. uid and diffTime keep their
// defaults because nothing has played yet.
AdEventResutlData eventRecord(const std::string& ritId, int code) {
    AdEventResutlData r;
    r.ritId = ritId;
    r.ecpm = code == 0 ? "100" : "";
    r.time = engine::Engine::current().clock().nowMillis();
    r.code = code;
    return r;
}

}  // namespace

// The result tells whether the method name was recognized, not whether the call succeeded: a load
// with bad arguments still returns true.
bool DesktopAdNetwork::handle(const std::string& method, const std::vector<engine::NativeArg>& args) {
    if (!engine::Engine::tryCurrent()) return false;
    if (method == "LoadGMoreAd") {
        load(args);
        return true;
    }
    if (method == "ShowGMoreAd") {
        show(args);
        return true;
    }
    return false;
}

void DesktopAdNetwork::load(const std::vector<engine::NativeArg>& args) {
    const int* methodType = argAt<int>(args, 0);
    const int* event = argAt<int>(args, 1);
    const std::string* configText = argAt<std::string>(args, 2);
    // Without these arguments the channel and event of an answer are unknown, so the call is only
    // logged. Once they are known, later failures are posted to the game.
    if (!methodType || !event || !configText) {
        engine::logWarn("LoadGMoreAd with arguments the SDK does not take");
        return;
    }
    const auto channel = static_cast<PlatformChannelType>(*methodType);
    Filled filled;
    int adType = 0;
    try {
        const protocol::Json config = protocol::Json::parse(*configText);
        // An absent key takes the default given here, so a configuration without adUnitId gets an
        // empty unit id and fails as a load below.
        filled.unitId = config.value("adUnitId", std::string());
        filled.userId = config.value("userId", std::string());
        adType = config.value("adType", 0);
    } catch (const protocol::Json::exception& error) {
        engine::logWarn(std::string("LoadGMoreAd with a configuration that is not JSON: ") + error.what());
        post(channel, *event, AdInteractionResult::AdParamError, "");
        return;
    }
    filled.ritId = setting(adType == static_cast<int>(ADType::custom_interstitial) ? "test_insert_ad_id"
                                                                                   : "test_video_ad_id");
    // Cleared before the result is known, so a failed load leaves the slot empty instead of
    // keeping the ad of an earlier load.
    filled_.erase(adType);
    if (setting("desktop_ad_load") == "fail" || filled.unitId.empty()) {
        post(channel, *event, AdInteractionResult::AdLoadFail, protocol::writeRecord(eventRecord("", 20001)),
             "no ad to fill the slot");
        return;
    }
    // Copied first, because the next line moves filled into the map and the message still needs
    // the id.
    const std::string ritId = filled.ritId;
    filled_[adType] = std::move(filled);
    post(channel, *event, AdInteractionResult::AdLoaded, protocol::writeRecord(eventRecord(ritId, 0)));
}

void DesktopAdNetwork::show(const std::vector<engine::NativeArg>& args) {
    const int* type = argAt<int>(args, 0);
    const int* eventType = argAt<int>(args, 1);
    if (!type || !eventType) {
        engine::logWarn("ShowGMoreAd with arguments the SDK does not take");
        return;
    }
    // Any type other than the rewarded video is answered on the interstitial channel.
    const bool rewarded = *type == static_cast<int>(ADType::rewarded_video_ad);
    const auto channel =
        rewarded ? PlatformChannelType::LoadShowRewardAd : PlatformChannelType::LoadShowIntersfullAd;
    auto found = filled_.find(*type);
    if (found == filled_.end()) {
        // Nothing loaded: the SDK says it is still preparing a video, or that the interstitial failed.
        post(channel, *eventType,
             rewarded ? AdInteractionResult::AdPreparing : AdInteractionResult::AdShowFail,
             protocol::writeRecord(eventRecord("", 20002)), "no ad loaded");
        return;
    }
    // Taken out before the play starts, so one load serves one show. A second show without a new
    // load gets the answer above.
    const Filled filled = std::move(found->second);
    filled_.erase(found);

    engine::Engine& engine = engine::Engine::current();
    engine::Node* parent = engine.scene().find("TopCanvas");
    engine::Node* node = engine.assets().spawn("Prefabs/DesktopAdPlayer", engine.scene(), parent);
    // Without the prefab a bare node carries the player. It then has no label or buttons, which is
    // why the player checks them before use.
    if (!node) node = engine.scene().createNode("DesktopAdPlayer", parent);
    node->setName("DesktopAdPlayer");
    DesktopAdPlayer* player = node->getComponent<DesktopAdPlayer>();
    if (!player) player = node->addComponent<DesktopAdPlayer>();

    DesktopAdPlay play;
    play.type = static_cast<ADType>(*type);
    play.eventType = *eventType;
    play.unitId = filled.unitId;
    play.ritId = filled.ritId;
    play.ecpm = "100";
    // A new id per play; the show, close and verification records carry it.
    play.uid = engine::randomUuid();
    play.userId = filled.userId;
    // An interstitial runs at most 3 seconds: a setting of 5 gives 3, a setting of 2 stays 2.
    play.seconds = rewarded ? secondsSetting() : std::min(3.f, secondsSetting());
    play.interactive = interactive_;
    // Consulted only when nobody is at the window; an interactive play ignores it.
    play.outcome = outcomeSetting();
    play.callbackUrl = setting("ad_network_callback_url");
    play.callbackKey = setting("ad_network_callback_key");
    player->play(std::move(play));
}

// Only builds the request, without sending it or keeping state, so the caller owns the sending and
// the answer.
engine::HttpRequestSpec DesktopAdNetwork::callbackRequest(const DesktopAdPlay& play,
                                                          const std::string& transId, std::int64_t nowMs) {
    protocol::AdNetworkCallback report;
    report.transId = transId;
    try {
        // stoll throws for an empty or non-numeric id.
        report.userId = std::stoll(play.userId);
    } catch (const std::exception&) {
        report.userId = 0;  // the server refuses a report without a player
    }
    report.event = play.eventType;
    report.unitId = play.unitId;
    report.time = nowMs;
    engine::HttpRequestSpec transfer;
    transfer.method = "POST";
    transfer.url = play.callbackUrl;
    transfer.body = report.body();
    transfer.headers.push_back({"Content-Type", "application/json"});
    // The signature covers the body exactly as sent, so the body must be final before this line.
    transfer.headers.push_back({std::string(protocol::kAdNetworkSignatureHeader),
                                protocol::signAdNetworkCallback(play.callbackKey, transfer.body)});
    // Also bounds how long the player waits, since its close button appears only once this request
    // is done.
    transfer.timeoutSeconds = 10;
    return transfer;
}

}  // namespace game
