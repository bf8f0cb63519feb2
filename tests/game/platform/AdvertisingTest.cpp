// Rewarded videos and interstitials as the main screen of a cash-out player meets them: what each
// message of the mediation layer does, and when a video pays.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/native/NativeInbox.h"
#include "game/frame/Global.h"
#include "game/main/MainScreenFixture.h"
#include "game/platform/AdInteractionResult.h"
#include "game/platform/AdModel.h"
#include "game/platform/ChannelRespModel.h"
#include "game/platform/DesktopAdNetwork.h"
#include "game/platform/PlatformManager.h"
#include "protocol/records/Record.h"
#include "protocol/wire/AdNetworkCallback.h"

namespace {

using maintest::Json;
using protocol::ADEventType;

// The long insert_interval keeps the timed interstitial out of these tests, so that counts of
// shown ads stay predictable. The test of the timer lowers the interval itself.
Json adConfig(bool afterVideo, const std::string& videoUnit = "901000001") {
    Json config = maintest::defaultConfig();
    config["video_money"] = 300;
    config["ad"] = Json{{"video_ad", videoUnit},
                        {"insert_screen", "902000001"},
                        {"after_video", afterVideo},
                        {"insert_interval", 100000.0}};
    return config;
}

// Builds the JSON text that most ad messages carry. Callers vary the ad source, its price, the
// diffTime that a close reports and the SDK's error code; the rest is fixed.
std::string record(const std::string& ritId, const std::string& ecpm, int diffTime = 0, int code = 0) {
    return Json{{"uid", "u1"},           {"ritId", ritId},       {"ecpm", ecpm},
                {"time", 1766455200500}, {"diffTime", diffTime}, {"code", code}}
        .dump();
}

// The main screen of a player who may cash out, with helpers that post ad messages and read back
// what the client did. The native and HTTP logs keep growing until a test clears them, so counts
// cover all that happened since the last clear.
class AdScreen : public maintest::MainScreenFixture {
  public:
    explicit AdScreen(bool afterVideo = false, int role = 1, const std::string& videoUnit = "901000001")
        : MainScreenFixture(logintest::userJson("tok", role), maintest::defaultInfos(),
                            adConfig(afterVideo, videoUnit)) {
        // Two frames let the start-up calls go out, and then both logs are emptied. Cleared any
        // earlier, those calls would be counted in the tests.
        app.frames(2);
        app.native().clear();
        app.http().clearSent();
    }
    game::Global& global() { return *game::Global::instance(); }
    // Dereferences the slot without a check, so the main screen must have created it. The first
    // test below asserts that it does.
    game::AdModel& reward() { return *global().rewardAd; }

    void message(game::PlatformChannelType type, game::AdInteractionResult code, const std::string& data,
                 ADEventType event = ADEventType::BlessBag, const std::string& msg = "") {
        // The message is written as a record and posted through the native inbox, so parsing and
        // dispatch are tested along with the handler. The two frames give the client time to take
        // it in.
        game::ChannelRespModel model(static_cast<int>(code), data, msg, type, static_cast<int>(event));
        app.postNative(protocol::writeRecord(model));
        app.frames(2);
    }
    void rewardMessage(game::AdInteractionResult code, const std::string& data,
                       ADEventType event = ADEventType::BlessBag) {
        message(game::PlatformChannelType::LoadShowRewardAd, code, data, event);
    }
    // Texts of the toasts raised since the native log was last cleared, oldest first.
    std::vector<std::string> toasts() {
        std::vector<std::string> texts;
        for (const auto& call : app.native().callsTo("ShowToast"))
            texts.push_back(std::get<std::string>(call.args.at(0)));
        return texts;
    }
    std::size_t calls(const std::string& method) { return app.native().callsTo(method).size(); }
    // Matches the path anywhere in the URL and parses each matching body, so a body that is not
    // JSON makes the test fail with an exception.
    std::vector<Json> sentTo(const std::string& path) {
        std::vector<Json> bodies;
        for (const auto& sent : app.http().sent())
            if (sent.url.find(path) != std::string::npos) bodies.push_back(Json::parse(sent.body));
        return bodies;
    }
    // The details of every usage report sent, in order.
    std::vector<Json> reports() {
        std::vector<Json> events;
        // Only the first entry of a report's "e" array is looked at.
        for (const Json& body : sentTo("/callback/app/split")) events.push_back(body["e"][0]);
        return events;
    }
    // Plays one rewarded video up to its close, verified or not.
    void watch(bool verified, ADEventType event = ADEventType::BlessBag, int diffTime = 5) {
        rewardMessage(game::AdInteractionResult::AdShowSuccess, record("r1", "120.5"), event);
        rewardMessage(game::AdInteractionResult::AdPlayComplete, "1766455205000", event);
        if (verified)
            rewardMessage(game::AdInteractionResult::AdVerify,
                          Json{{"uid", "u1"},
                               {"adnName", "pangle"},
                               {"ecpm", "120.5"},
                               {"transId", "tx-1"},
                               {"rewardType", 1}}
                              .dump(),
                          event);
        rewardMessage(game::AdInteractionResult::AdClosed, record("r1", "120.5", diffTime), event);
    }
};

// Each slot takes its unit id from its own configuration field: video_ad for the rewarded video
// and insert_screen for the interstitial.
TEST(Advertising, TheMainScreenStartsBothSlots) {
    AdScreen cashOut;
    ASSERT_NE(cashOut.global().rewardAd, nullptr);
    EXPECT_EQ(cashOut.reward().unitId, "901000001");
    EXPECT_EQ(cashOut.global().interstialFullAd->unitId, "902000001");
}

// With role 0 the ad SDK is still initialised, but nothing is loaded. A request for a video ends
// in the toast, and its callback is not run, not even with false.
TEST(Advertising, NoAdLoadsOrPlaysForAPlayerWhoMayNotCashOut) {
    maintest::MainScreenFixture plain(logintest::userJson("tok", 0), maintest::defaultInfos(),
                                      adConfig(false));
    plain.app.frames(2);
    EXPECT_EQ(plain.app.native().callsTo("InitGMoreAd").size(), 1u);
    EXPECT_TRUE(plain.app.native().callsTo("LoadGMoreAd").empty());
    bool called = false;
    game::Global::instance()->showRewardAd(ADEventType::BlessBag, 300, [&](bool) { called = true; });
    EXPECT_TRUE(plain.app.native().callsTo("ShowGMoreAd").empty());
    ASSERT_EQ(plain.app.native().callsTo("ShowToast").size(), 1u);
    EXPECT_EQ(std::get<std::string>(plain.app.native().callsTo("ShowToast")[0].args.at(0)),
              "视频准备中，请稍后再试");
    EXPECT_FALSE(called);
}

TEST(Advertising, LoadsCarryTheUnitAndNothingLoadsWithoutOne) {
    AdScreen screen(false, 1, "");
    // Both slots are asked to load, and only the interstitial has a unit id. Its call is therefore
    // the only one in the log, and its third argument is the configuration as JSON text.
    game::PlatformManager::instance().LoadGMoreAd(game::ADType::custom_interstitial);
    game::PlatformManager::instance().LoadGMoreAd(game::ADType::rewarded_video_ad);
    const auto loads = screen.app.native().callsTo("LoadGMoreAd");
    ASSERT_EQ(loads.size(), 1u) << "the rewarded slot has no unit id";
    EXPECT_EQ(std::get<int>(loads[0].args.at(0)), 128);
    EXPECT_EQ(std::get<int>(loads[0].args.at(1)), 100);
    const Json config = Json::parse(std::get<std::string>(loads[0].args.at(2)));
    EXPECT_EQ(config["adUnitId"], "902000001");
    EXPECT_EQ(config["userId"], "77");
    EXPECT_EQ(config["amount"], 3600);
    EXPECT_EQ(config["name"], "红包");
}

// Each rewarded-video message: the toast it raises (none when empty), the usage report it sends
// (its `ac` and "status", none when empty), and what it leaves in the slot.
struct RewardCase {
    const char* name;
    game::AdInteractionResult code;
    std::string data;
    const char* toast;
    const char* ac;
    const char* status;
    // Without a value the flag is not checked for that message. With one, the message must set the
    // flag to exactly that value.
    std::optional<bool> playFinished;
    bool loadsAgain;
};

// One screen serves all the rows, so the logs are emptied at the start of each round and the slot
// keeps what earlier messages left in it.
TEST(Advertising, RewardedVideoMessagesTable) {
    using R = game::AdInteractionResult;
    const std::vector<RewardCase> cases = {
        {"loaded", R::AdLoaded, record("r9", "88"), "", "load", "success", std::nullopt, false},
        {"cached", R::AdCached, record("r9", "88"), "", "load", "cached", std::nullopt, false},
        {"show success", R::AdShowSuccess, record("r9", "88"), "", "show", "success", std::nullopt, false},
        {"show fail", R::AdShowFail, record("r9", "88", 0, 40020), "视频准备中，请稍后再试", "show", "failed",
         false, false},
        {"load fail", R::AdLoadFail, record("", "", 0, 20001), "", "load", "failed", std::nullopt, false},
        {"clicked", R::AdClicked, "1766455201000", "", "click", "", std::nullopt, false},
        {"skipped", R::AdSkipped, "1766455201000", "", "click", "", std::nullopt, false},
        {"play complete", R::AdPlayComplete, "1766455201000", "", "", "", true, false},
        {"play error", R::AdPlayError, record("r9", "88"), "视频播放异常，请重试", "show", "", false, false},
        {"preparing", R::AdPreparing, "", "视频准备中，请稍后再试", "show", "", std::nullopt, true},
        {"param error", R::AdParamError, "", "", "", "", std::nullopt, false},
        {"opened", R::AdOpend, "", "", "", "", std::nullopt, false},
        {"left application", R::AdLeftApplication, "", "", "", "", std::nullopt, false},
        {"garbage data", R::AdShowSuccess, "{not json", "", "show", "success", std::nullopt, false},
    };
    AdScreen screen;
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(c.name);
        screen.app.native().clear();
        screen.app.http().clearSent();
        // Starts the flag at the opposite of what is expected, so a handler that leaves it alone
        // is caught. A row expecting true starts at false, and a row without an expectation starts
        // at false too.
        screen.reward().playFinished = !c.playFinished.value_or(true);
        screen.rewardMessage(c.code, c.data, ADEventType::Sparrow);
        const auto toasts = screen.toasts();
        if (*c.toast) {
            EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
        } else {
            EXPECT_TRUE(toasts.empty());
        }
        const auto reports = screen.reports();
        if (*c.ac) {
            ASSERT_FALSE(reports.empty());
            // The last report is the one compared, because a toast may send a report of its own
            // first, as the failed show after the table proves.
            EXPECT_EQ(reports.back()["ac"], c.ac);
            if (*c.status) {
                EXPECT_EQ(reports.back()["data"]["status"], c.status);
            }
        } else {
            EXPECT_TRUE(reports.empty());
        }
        if (c.playFinished) {
            EXPECT_EQ(screen.reward().playFinished, *c.playFinished);
        }
        // The count is exact: one load for "preparing" and none for any other row, the failed load
        // included.
        EXPECT_EQ(screen.calls("LoadGMoreAd"), c.loadsAgain ? 1u : 0u);
    }
    // The show fills the slot with the ad source that plays.
    screen.rewardMessage(R::AdShowSuccess, record("r7", "66.5"));
    EXPECT_EQ(screen.reward().ritId, "r7");
    EXPECT_EQ(screen.reward().ecpm, "66.5");
    EXPECT_EQ(screen.reward().uid, "u1");
    // A failed show is reported with its position and the SDK's code.
    screen.app.http().clearSent();
    screen.rewardMessage(R::AdShowFail, record("r7", "66.5", 0, 40020), ADEventType::Sparrow);
    const auto reports = screen.reports();
    // A failed show sends two reports, first the one for the toast and then the one for the
    // failure. The error code travels as text, although the message carried it as a number.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0]["data"]["name"], "toastPreparing");
    EXPECT_EQ(reports[1]["data"]["position"], "drive_away_sparrows");
    EXPECT_EQ(reports[1]["data"]["err_code"], "40020");
}

TEST(Advertising, AVerifiedVideoPaysOnceThroughTheServerAndCallsItsRequester) {
    AdScreen screen;
    int paid = 0;
    // Adding the flag counts only the calls made with true, so paid rises once for each rewarded
    // video.
    screen.global().showRewardAd(ADEventType::BlessBag, 300, [&](bool ok) { paid += ok; });
    const auto shows = screen.app.native().callsTo("ShowGMoreAd");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(std::get<int>(shows[0].args.at(0)), 4);
    EXPECT_EQ(std::get<int>(shows[0].args.at(1)), 0);
    // The amount waits in the slot while the video plays and goes out as "money" in /video/finish.
    EXPECT_EQ(screen.reward().rewardMoney, 300);
    screen.watch(true);
    const auto finished = screen.sentTo("/video/finish");
    ASSERT_EQ(finished.size(), 1u);
    // The transaction id comes from the verification message, while ad_id is the source named by
    // the show and close records.
    EXPECT_EQ(finished[0]["trans_id"], "tx-1");
    EXPECT_EQ(finished[0]["money"], 300);
    EXPECT_EQ(finished[0]["event"], 0);
    EXPECT_EQ(finished[0]["ad_id"], "r1");
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(screen.reward().verifyInfo) << "the close used the verification up";
    EXPECT_EQ(screen.sentTo("/config/change_ad_id").size(), 1u);
    EXPECT_GE(screen.calls("LoadGMoreAd"), 1u) << "the next video is loaded after the close";
}

TEST(Advertising, AClosedVideoWithoutVerificationPaysNothingAndStillLoadsTheNext) {
    AdScreen screen;
    // While this answer is held, a finished reload cannot be what clears the first video's
    // verification. If the close left it behind, the second video would be paid with it.
    screen.held.insert("/config/change_ad_id");  // a slow reload
    int paid = 0;
    screen.global().showRewardAd(ADEventType::BlessBag, 300, [&](bool ok) { paid += ok; });
    screen.watch(true);
    ASSERT_EQ(paid, 1);
    // Gets past the three seconds during which a further request is dropped.
    screen.app.advance(3.1);
    // Only the native log is emptied, so the toasts belong to the second video while the request
    // counts below cover both.
    screen.app.native().clear();
    screen.global().showRewardAd(ADEventType::BlessBag, 300, [&](bool ok) { paid += ok; });
    screen.watch(false, ADEventType::BlessBag, 1);
    EXPECT_EQ(screen.toasts(), std::vector<std::string>{"跳过视频，不能获得奖励"});
    EXPECT_EQ(screen.sentTo("/video/finish").size(), 1u)
        << "the second, skipped video sends no reward request";
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(screen.sentTo("/config/change_ad_id").size(), 2u);
    int plays = 0;
    // Adds one for each report whose "ac" is "play". Only the first video, closed with a diffTime
    // of 5, brings one.
    for (const Json& e : screen.reports()) plays += e["ac"] == "play";
    EXPECT_EQ(plays, 1) << "a close after one second reports no play";
}

TEST(Advertising, ASecondRequestWithinThreeSecondsIsDroppedWhateverTheWallClockDoes) {
    AdScreen screen;
    int first = 0, second = 0, third = 0;
    screen.global().showRewardAd(ADEventType::Sparrow, 300, [&](bool) { ++first; });
    screen.app.advance(2.98);
    // A tick of 19 ms after 2.98 seconds stops one millisecond short of the limit, so the request
    // below must still be refused.
    screen.app.engine().tick(0.019f);  // 2999 ms after the first
    screen.global().showRewardAd(ADEventType::Sparrow, 300, [&](bool) { ++second; });
    EXPECT_EQ(screen.calls("ShowGMoreAd"), 1u);
    screen.watch(true, ADEventType::Sparrow);
    // The dropped request must not replace the callback of the first one, which is still waiting
    // for its video.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "the dropped request's callback never runs";

    // The wall clock set back by an hour does not block the next video.
    screen.app.clock().advanceMillis(-3600 * 1000);
    screen.app.advance(0.1);
    screen.global().showRewardAd(ADEventType::Sparrow, 300, [&](bool) { ++third; });
    EXPECT_EQ(screen.calls("ShowGMoreAd"), 2u);
}

TEST(Advertising, AnInterstitialFollowsAPaidVideoOneSecondLaterWhenConfigured) {
    AdScreen screen(true);
    screen.global().showRewardAd(ADEventType::CallCustomer, 300, [](bool) {});
    screen.watch(true, ADEventType::CallCustomer);
    // Both arguments have to match, so the rewarded video, which goes through the same ShowGMoreAd
    // call, is not counted.
    auto interstitials = [&] {
        std::size_t n = 0;
        for (const auto& call : screen.app.native().callsTo("ShowGMoreAd"))
            n += std::get<int>(call.args.at(0)) == 2 && std::get<int>(call.args.at(1)) == 6;
        return n;
    };
    // The checks at 0.9 and 1.1 seconds bracket the delay of one second after the paid video.
    screen.app.advance(0.9);
    EXPECT_EQ(interstitials(), 0u);
    screen.app.advance(0.2);
    EXPECT_EQ(interstitials(), 1u);

    // The wait clears the three-second spacing. Without it the second request would be dropped,
    // and the check below would say nothing about an unpaid video.
    screen.app.advance(3);
    screen.global().showRewardAd(ADEventType::CallCustomer, 300, [](bool) {});
    screen.watch(false, ADEventType::CallCustomer);
    screen.app.advance(1.5);
    EXPECT_EQ(interstitials(), 1u) << "an unpaid video brings no interstitial";
}

TEST(Advertising, TheTimedInterstitialFollowsTheConfiguredIntervalAndNeverAZeroOne) {
    // The second argument, 103 here and 6 in the test before, separates a timed interstitial from
    // one that follows a video.
    auto interstitials = [](AdScreen& screen) {
        std::size_t n = 0;
        for (const auto& call : screen.app.native().callsTo("ShowGMoreAd"))
            n += std::get<int>(call.args.at(0)) == 2 && std::get<int>(call.args.at(1)) == 103;
        return n;
    };
    AdScreen screen;
    // The interval is changed after the main screen has started, so the running timer has to pick
    // up the new value. With 2 seconds nothing shows at 1.9 and one ad shows at 2.1.
    game::Global::gameConfig.ad->insert_interval = 2;
    screen.app.advance(1.9);
    EXPECT_EQ(interstitials(screen), 0u);
    screen.app.advance(0.2);
    EXPECT_EQ(interstitials(screen), 1u);
    // Taken literally, a zero interval would be due at once and again on each check, so it has to
    // switch the timed ad off. The total stays at the one shown before.
    game::Global::gameConfig.ad->insert_interval = 0;
    screen.app.advance(1);
    EXPECT_EQ(interstitials(screen), 1u) << "a zero interval shows none";
}

TEST(Advertising, InterstitialMessagesFillTheSlotAndReloadAfterTheClose) {
    AdScreen screen;
    using R = game::AdInteractionResult;
    const auto type = game::PlatformChannelType::LoadShowIntersfullAd;
    // The loaded message puts its source into the slot. A filled ritId goes with an ad that is
    // ready, and the close below empties it again.
    screen.message(type, R::AdLoaded, record("i5", "40"), ADEventType::LoadInterstitialFull);
    EXPECT_EQ(screen.global().interstialFullAd->ritId, "i5");
    // Asking for a rewarded video must not load a second interstitial while one is waiting in the
    // slot.
    screen.global().showRewardAd(ADEventType::BlessBag, 300, [](bool) {});
    EXPECT_EQ(screen.calls("LoadGMoreAd"), 0u) << "an interstitial is loaded already";
    // The same code on the rewarded slot raises a toast, because there the player is waiting for
    // the video.
    screen.message(type, R::AdShowFail, record("i5", "40", 0, 3), ADEventType::FixedTime);
    EXPECT_TRUE(screen.toasts().empty()) << "a failed interstitial raises no toast";
    // The close carries no data, yet it must still empty the slot and ask for the next
    // interstitial.
    screen.message(type, R::AdClosed, "", ADEventType::FixedTime);
    EXPECT_EQ(screen.calls("LoadGMoreAd"), 1u);
    EXPECT_TRUE(screen.global().interstialFullAd->ritId.empty());
}

}  // namespace

namespace {

// The desktop ad network answering the same calls, as the windowless client meets it.
class DesktopAds : public AdScreen {
  public:
    DesktopAds() {
        // A play lasts one second, which the tests' waits are built around. The test ad id is what
        // the slot names as its source once a play starts.
        settings().set("desktop_ad_seconds", "1");
        settings().set("ad_network_callback_url", "https://adnet.example/adnet/reward_verify");
        settings().set("ad_network_callback_key", kKey);
        settings().set("test_video_ad_id", "912345678");
        // From here each native call goes to the desktop network, which handles it by method name
        // and arguments. The member exists by then, since members are built before the
        // constructor's body runs.
        app.native().setResponder([this](const engine::NativeCall& call, engine::NativeInbox&) {
            network.handle(call.method, call.args);
        });
        // The base class did its start-up before the network was attached, so the rewarded video
        // has to be loaded again for the network to have one.
        game::PlatformManager::instance().LoadGMoreAd(game::ADType::rewarded_video_ad);
        app.frames(2);
    }
    engine::Settings& settings() { return app.engine().settings(); }
    bool playing() { return app.scene().find("DesktopAdPlayer") != nullptr; }

    // The network signs its report with this key, and the test checks the signature with the same
    // one.
    static constexpr const char* kKey = "ADNETWORKKEY0123456789ABCDEFGHIJ";
    game::DesktopAdNetwork network{false};
};

TEST(DesktopAdNetwork, AWatchedPlayIsReportedToTheServerVerifiedAndPaidWithItsTransaction) {
    DesktopAds ads;
    int paid = 0;
    ads.global().showRewardAd(ADEventType::BlessBag, 300, [&](bool ok) { paid += ok; });
    ads.app.frames(2);
    EXPECT_TRUE(ads.playing());
    EXPECT_EQ(ads.reward().ritId, "912345678") << "the show names the test ad source";
    // Half of the one-second play, so no report may have gone out. The 0.7 seconds that follow
    // carry it past the end.
    ads.app.advance(0.5);
    EXPECT_TRUE(ads.sentTo("/adnet/reward_verify").empty()) << "nothing is verified before the end";
    ads.app.advance(0.7);
    // The list is held in a local because the report pointer found below points into it.
    const auto reports = ads.app.http().sent();
    const engine::HttpRequestSpec* report = nullptr;
    for (const auto& sent : reports)
        if (sent.url == "https://adnet.example/adnet/reward_verify") report = &sent;
    ASSERT_NE(report, nullptr);
    const std::string* signature = report->header(protocol::kAdNetworkSignatureHeader);
    ASSERT_NE(signature, nullptr);
    // The signature is checked against the body exactly as it was sent, before anything is parsed
    // from it.
    EXPECT_TRUE(protocol::verifyAdNetworkCallback(DesktopAds::kKey, report->body, *signature));
    const auto verified = protocol::AdNetworkCallback::parse(report->body);
    ASSERT_TRUE(verified);
    // This is the same user that the load configuration names as "77", now as a number.
    EXPECT_EQ(verified->userId, 77);
    EXPECT_EQ(verified->event, 0);
    ads.app.frames(4);
    EXPECT_FALSE(ads.playing()) << "nobody at the window: it closes after the verification";
    const auto finished = ads.sentTo("/video/finish");
    ASSERT_EQ(finished.size(), 1u);
    // The transaction id in the reward request must be the one from the signed report, which ties
    // the payment to that play.
    EXPECT_EQ(finished[0]["trans_id"], verified->transId);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(ads.toasts().empty());
}

// Goes through a skipped play, a failed load and a play error on one client. The settings are
// changed between the requests, so the network has to read them as it handles each load or play.
TEST(DesktopAdNetwork, SkipsAndLoadFailuresPlayEveryOtherBranch) {
    DesktopAds ads;
    ads.settings().set("desktop_ad_outcome", "skip");
    int paid = 0;
    ads.global().showRewardAd(ADEventType::Sparrow, 300, [&](bool ok) { paid += ok; });
    // Longer than a full play, so the skip has ended and the player is gone. A skipped play sends
    // neither a verification nor a reward request.
    ads.app.advance(1.5);
    EXPECT_FALSE(ads.playing());
    EXPECT_EQ(ads.toasts(), std::vector<std::string>{"跳过视频，不能获得奖励"});
    EXPECT_TRUE(ads.sentTo("/adnet/reward_verify").empty());
    EXPECT_TRUE(ads.sentTo("/video/finish").empty());

    ads.settings().set("desktop_ad_load", "fail");
    // The load has to be asked for again, as the failure setting acts on a load and not on a play.
    // The log is emptied afterwards so that only the toast of the next request is seen.
    game::PlatformManager::instance().LoadGMoreAd(game::ADType::rewarded_video_ad);
    ads.app.frames(2);
    ads.app.native().clear();
    // Without this wait the request would fall within three seconds of the last one and be
    // dropped, and no toast would appear.
    ads.app.advance(3.1);
    ads.global().showRewardAd(ADEventType::Sparrow, 300, [&](bool ok) { paid += ok; });
    ads.app.frames(2);
    EXPECT_FALSE(ads.playing());
    EXPECT_EQ(ads.toasts(), std::vector<std::string>{"视频准备中，请稍后再试"});

    ads.settings().set("desktop_ad_load", "");
    ads.settings().set("desktop_ad_outcome", "error");
    // The last load failed, so a new one is needed before a play can start. Otherwise the request
    // would end in the "preparing" toast again and never reach the play error.
    game::PlatformManager::instance().LoadGMoreAd(game::ADType::rewarded_video_ad);
    ads.app.frames(2);
    ads.app.native().clear();
    ads.app.advance(3.1);
    ads.global().showRewardAd(ADEventType::Sparrow, 300, [&](bool ok) { paid += ok; });
    ads.app.advance(1.0);
    EXPECT_EQ(ads.toasts(), std::vector<std::string>{"视频播放异常，请重试"});
    // The counter is shared by all three requests, so zero means that none of them was paid.
    EXPECT_EQ(paid, 0);
}

}  // namespace
