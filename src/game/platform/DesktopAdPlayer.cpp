/*
 * Runs one desktop ad from its start to the destruction of its node. play posts the show message,
 * update advances the time, and the play ends by skip, by error or in reachEnd. A rewarded play
 * that reached its end sends a report to the game server, and update then polls that request
 * before it allows the close. The flags playing and closed and the pending request decide which
 * step is allowed, so their order of change matters.
 */
#include "game/platform/DesktopAdPlayer.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/HttpTransport.h"
#include "engine/native/NativeInbox.h"
#include "engine/scene/Node.h"
#include "engine/ui/Label.h"
#include "game/platform/AdEventResutlData.h"
#include "game/platform/AdVerifyInfo.h"
#include "game/platform/ChannelRespModel.h"
#include "game/platform/DesktopAdNetwork.h"
#include "protocol/records/Record.h"

namespace game {

namespace {

constexpr float kAutoSkipAfter = 1.f;  // headless skip: as a person who gives up after a second
constexpr float kAutoErrorAfter = 0.5f;

std::int64_t nowMillis() {
    return engine::Engine::current().clock().nowMillis();
}

PlatformChannelType channelOf(ADType type) {
    return type == ADType::custom_interstitial ? PlatformChannelType::LoadShowIntersfullAd
                                               : PlatformChannelType::LoadShowRewardAd;
}

}  // namespace

void DesktopAdPlayer::reflect(engine::Reflect<DesktopAdPlayer>& r) {
    r.field("countdownLabel", &DesktopAdPlayer::countdownLabel)
        .field("skipButton", &DesktopAdPlayer::skipButton)
        .field("closeButton", &DesktopAdPlayer::closeButton)
        .field("hero", &DesktopAdPlayer::hero)
        .field("coins", &DesktopAdPlayer::coins)
        .method("skip", &DesktopAdPlayer::skip)
        .method("close", &DesktopAdPlayer::close);
}

// Uses the channel and event type of the current play, so info must be set before the first call.
void DesktopAdPlayer::post(AdInteractionResult code, const std::string& data) {
    ChannelRespModel model(static_cast<int>(code), data, "", channelOf(info.type), info.eventType);
    engine::Engine::current().nativeInbox().post({"Global", "channelCallback", protocol::writeRecord(model)});
}

// diffTime is in whole seconds; code stays at its default of 0.
std::string DesktopAdPlayer::record(int diffTime) const {
    AdEventResutlData r;
    r.uid = info.uid;
    r.ritId = info.ritId;
    r.ecpm = info.ecpm;
    r.time = nowMillis();
    r.diffTime = diffTime;
    return protocol::writeRecord(r);
}

void DesktopAdPlayer::play(DesktopAdPlay playInfo) {
    // Stored first because post, record and animate all read it.
    info = std::move(playInfo);
    playing = true;
    elapsed = 0;
    if (skipButton) skipButton->setActive(true);
    if (closeButton) closeButton->setActive(false);
    post(AdInteractionResult::AdShowSuccess, record(0));
    // Draws the full countdown at once instead of waiting for the first update.
    animate();
}

void DesktopAdPlayer::update() {
    // After the countdown the only work left is to wait for the report of a rewarded play, polled
    // once per update.
    if (!playing || closed) {
        if (callbackRequest && callbackRequest->done()) {
            // Only a 200 without a transport error counts; other success codes such as 204 do not.
            const bool verified = callbackRequest->status() == 200 && callbackRequest->error().empty();
            if (verified) {
                AdVerifyInfo verify;
                verify.uid = info.uid;
                verify.adnName = "desktop";
                verify.ecpm = info.ecpm;
                verify.transId = transId;
                verify.rewardType = 1;
                // Posted before the close, so that the verification is there when the game handles
                // AdClosed.
                post(AdInteractionResult::AdVerify, protocol::writeRecord(verify));
            } else {
                // The ad network did not take the play: no verification, so the close pays nothing.
                engine::logWarn(fmt::format("ad network callback failed: {} {}", callbackRequest->status(),
                                            callbackRequest->failureText()));
            }
            // Must come before close, which returns early while a request is held.
            callbackRequest.reset();
            showCloseButton();
            if (!info.interactive) close();
        }
        return;
    }
    elapsed += engine::Engine::current().time().deltaTime;
    animate();
    if (!info.interactive) {
        // Half the length keeps the skip ahead of the end in short plays: 5 seconds skips at 1,
        // 1.2 seconds at 0.6.
        if (info.outcome == DesktopAdOutcome::skip && elapsed >= std::min(kAutoSkipAfter, info.seconds / 2)) {
            skip();
            return;
        }
        if (info.outcome == DesktopAdOutcome::error && elapsed >= kAutoErrorAfter) {
            // As the SDK does: the broken play ends without a close, and the next request finds no video
            // ready, which loads a new one.
            playing = false;
            closed = true;
            post(AdInteractionResult::AdPlayError, record(static_cast<int>(elapsed)));
            engine::destroy(&node());
            return;
        }
    }
    if (elapsed >= info.seconds) reachEnd();
}

// Clearing playing stops the clock, so elapsed keeps the length played for the close message, and
// it also lets close pass its check.
void DesktopAdPlayer::reachEnd() {
    playing = false;
    playedToEnd = true;
    if (skipButton) skipButton->setActive(false);
    if (countdownLabel) countdownLabel->setText("奖励已获得");
    // The payload here is the bare time in milliseconds, not a JSON record; AdSkipped does the
    // same.
    post(AdInteractionResult::AdPlayComplete, std::to_string(nowMillis()));
    if (info.type == ADType::rewarded_video_ad) {
        reportToAdNetwork();
        // update takes over from here: it posts the verification if there is one, then shows the
        // button. Without a configured callback no request exists, and the close is offered at
        // once with no verification.
        if (callbackRequest) return;  // the close button waits for the ad network's answer
    } else if (countdownLabel) {
        countdownLabel->setText("");
    }
    showCloseButton();
    if (!info.interactive) close();
}

void DesktopAdPlayer::reportToAdNetwork() {
    if (info.callbackUrl.empty() || info.callbackKey.empty()) {
        engine::logWarn("no ad network callback is configured: the play cannot be verified");
        return;
    }
    // Kept in a member because the verification must name the same id as the report once the
    // answer is in.
    transId = engine::randomUuid();
    engine::HttpRequestSpec transfer = DesktopAdNetwork::callbackRequest(info, transId, nowMillis());
    callbackRequest = engine::Engine::current().http().send(std::move(transfer));
}

void DesktopAdPlayer::showCloseButton() {
    closable = true;
    if (closeButton) closeButton->setActive(true);
}

// Has no effect once the countdown has ended, so a late click cannot add a skip to a completed
// play.
void DesktopAdPlayer::skip() {
    if (!playing || closed) return;
    // close refuses to run while playing is set, so it is cleared first. The game gets AdSkipped
    // and then AdClosed.
    playing = false;
    post(AdInteractionResult::AdSkipped, std::to_string(nowMillis()));
    close();
}

void DesktopAdPlayer::close() {
    if (closed) return;
    if (playing) return;  // the close button shows only after the countdown; skip ends it early
    // Closing now would send AdClosed before the answer that may verify the play.
    if (callbackRequest) return;
    closed = true;
    // The cast drops the fraction: a play skipped after 4.9 seconds reports 4.
    post(AdInteractionResult::AdClosed, record(static_cast<int>(elapsed)));
    engine::destroy(&node());
}

// The node can go while the report is still on its way, for example with its scene; the request is
// then given up.
void DesktopAdPlayer::onDestroy() {
    if (callbackRequest) callbackRequest->abort();
}

void DesktopAdPlayer::animate() {
    // The playing check keeps the text that reachEnd sets. Rounding up shows 5 while 4.8 seconds
    // remain, and max keeps a late frame from showing a negative number.
    if (countdownLabel && playing)
        countdownLabel->setText(
            fmt::format("{}秒", static_cast<int>(std::ceil(std::max(0.f, info.seconds - elapsed)))));
    // A tomato hops along the stall, and coins rise behind it: a few seconds of market life.
    if (engine::Node* h = hero.get()) {
        engine::RectLayout& layout = h->rectLayout();
        const float phase = elapsed * 2.f;
        // Moves from -220 towards 220 at 90 units a second and jumps back after about 4.9 seconds.
        layout.anchoredPosition.x = -220.f + std::fmod(elapsed * 90.f, 440.f);
        // The absolute sine gives two hops a second between heights 40 and 160.
        layout.anchoredPosition.y = 40.f + std::abs(std::sin(phase * 3.14159f)) * 120.f;
        h->setLocalEulerAngles({0, 0, -elapsed * 120.f});
    }
    if (engine::Node* c = coins.get()) {
        engine::RectLayout& layout = c->rectLayout();
        // Rises from -260 to -100 and starts again about every 2.7 seconds.
        layout.anchoredPosition.y = -260.f + std::fmod(elapsed * 60.f, 160.f);
    }
}

}  // namespace game
