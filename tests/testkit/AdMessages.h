/*
 * Plays the native side of a rewarded video by posting four messages in order: shown, played to
 * the end, verified, closed. Each is wrapped in a channel record and followed by frames, so the
 * game handles one before the next is posted.
 */
#pragma once
// The mediation layer's messages of one rewarded video played to its end and verified, as the native
// layer posts them to the client.
#include <string>

#include "game/platform/AdInteractionResult.h"
#include "game/platform/ChannelRespModel.h"
#include "game/platform/PlatformChannelType.h"
#include "protocol/Json.h"
#include "protocol/records/ADEventType.h"
#include "protocol/records/Record.h"
#include "testkit/TestApp.h"

namespace testkit {

inline void playVerifiedVideo(TestApp& app, protocol::ADEventType event, const std::string& transId = "tx-1",
                              const std::string& ritId = "r1") {
    using protocol::Json;
    // postNative() only queues; the frames deliver the message and leave one more step for what
    // follows from it.
    auto post = [&](game::AdInteractionResult code, const std::string& data) {
        game::ChannelRespModel model(static_cast<int>(code), data, "",
                                     game::PlatformChannelType::LoadShowRewardAd, static_cast<int>(event));
        app.postNative(protocol::writeRecord(model));
        app.frames(2);
    };
    // The times are fixed, not read from the app's clock: this one lies 500 ms after the default
    // start, the completion below 5 seconds after it.
    const std::string record = Json{{"uid", "u1"},           {"ritId", ritId}, {"ecpm", "120.5"},
                                    {"time", 1766455200500}, {"diffTime", 5},  {"code", 0}}
                                   .dump();
    post(game::AdInteractionResult::AdShowSuccess, record);
    post(game::AdInteractionResult::AdPlayComplete, "1766455205000");
    post(
        game::AdInteractionResult::AdVerify,
        Json{{"uid", "u1"}, {"adnName", "pangle"}, {"ecpm", "120.5"}, {"transId", transId}, {"rewardType", 1}}
            .dump());
    post(game::AdInteractionResult::AdClosed, record);
}

}  // namespace testkit
