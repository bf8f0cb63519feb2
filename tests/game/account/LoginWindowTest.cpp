/*
 * Drives the login page from the outside: the tests tap nodes, play the server and the native side
 * by hand, run frames, and then look at the requests, the bar, the toasts and the stored
 * preferences. The normal path is a consented tap or a stored token, then the refresh request,
 * then state and configuration together, and at last the main screen in place of the page. Answers
 * take effect only while frames run, so expectations on their results follow a call that advances
 * the app. The player and the configuration live in globals, which the tests read directly.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ui/Image.h"
#include "game/account/LoginFixture.h"
#include "game/frame/Global.h"
#include "game/net/NetworkManager.h"
#include "game/platform/PlatformManager.h"

using game::GameUtil;
using game::Global;
using game::StoreKeys;
using logintest::LoginFixture;
using logintest::ok;
using logintest::refused;
using logintest::userJson;
using protocol::Json;

namespace {

// A time of 0 counts as no time at all: after the full login the first test finds 5000 in its
// place.
const Json kInfos = Json{{"time", 0}, {"total_login_day", 2}};
// The same experiment appears twice with different versions, so the test can tell which of the
// duplicates is kept: "1" stays and "2" is ignored.
const Json kConfig =
    Json{{"ab_test",
          Json::array({Json{{"expName", "a"}, {"version", "1"}}, Json{{"expName", "a"}, {"version", "2"}}})}};

}  // namespace

TEST(LoginPage, ConsentIsNeededAndAFullSequenceOpensTheMarket) {
    LoginFixture f;
    EXPECT_TRUE(f.shown("TopCanvas/LoginWindow/Login"));
    EXPECT_FALSE(f.shown("TopCanvas/LoginWindow/Progress"));
    ASSERT_TRUE(f.app.tap("TopCanvas/LoginWindow/Login/WeChatButton"));
    f.app.frame();
    EXPECT_EQ(f.toastText(), "请先阅读并同意隐私政策");
    EXPECT_EQ(f.loginRequests(), 0);

    f.consentAndLogin();
    // The fallback of -1 differs from the expected 1, so a preference that was not written fails
    // here.
    EXPECT_EQ(GameUtil::getPrefsValue<int>(StoreKeys::agreement, -1), 1);
    ASSERT_EQ(f.sentTo("/user/refresh"), 1);
    EXPECT_NE(f.bodyOf("/user/refresh").find(logintest::kDevToken), std::string::npos);
    EXPECT_EQ(game::NetworkManager::Instance()->xtoken, "")
        << "the developer token is no session token: nothing else may be sent with it";
    EXPECT_TRUE(f.shown("TopCanvas/LoginWindow/LoadingBg"));

    ASSERT_EQ(f.answerAll("/user/refresh", ok(userJson("fresh-token", /*normal*/ 0))), 1);
    // State and configuration may be counted only after these frames, since they are sent in
    // response to the refresh answer.
    f.app.frames(2);
    EXPECT_EQ(f.sentTo("/game/info"), 1) << "state and configuration go out together";
    EXPECT_EQ(f.sentTo("/config/get"), 1);
    EXPECT_TRUE(f.shown("TopCanvas/LoginWindow/Progress"));
    EXPECT_FALSE(f.shown("TopCanvas/LoginWindow/LoadingBg"));
    ASSERT_TRUE(Global::userModel);
    EXPECT_EQ(Global::userModel->invite_mid, 5555) << "a normal player counts as invited";
    EXPECT_EQ(game::NetworkManager::Instance()->xtoken, "fresh-token");
    auto mid = f.app.native().callsTo("SavePreferenceValue");
    ASSERT_FALSE(mid.empty());

    // The configuration is answered before the state here, and after it in the test of the bar, so
    // the page may not depend on either order.
    f.answerAll("/config/get", ok(kConfig));
    f.answerAll("/game/info", ok(kInfos));
    // A bar that moves 0.05 a frame needs 20 frames from empty to full, so 60 leave ample time for
    // the page to close and the main screen to open.
    f.app.frames(60);
    EXPECT_EQ(f.page(), nullptr) << "the login page removes itself";
    EXPECT_NE(f.app.node("GameMain"), nullptr);
    ASSERT_TRUE(Global::userModel && Global::userModel->gameInfos);
    EXPECT_EQ(Global::userModel->gameInfos->time, 5000) << "a state without time takes the login's";
    EXPECT_EQ(Global::gameConfig.ab.at("a"), "1") << "the first version of an experiment wins";
    // Reading the record back through the preferences shows that the state was stored along with
    // the token, not just kept in the global player.
    auto stored = GameUtil::getPrefsValue<protocol::UserModelPtr>(StoreKeys::userInfo, nullptr);
    ASSERT_TRUE(stored && stored->gameInfos);
    EXPECT_EQ(stored->token, "fresh-token");
}

// Each of the three answers lifts the bar's ceiling by a third. The test holds back the later
// answers to see the bar stop at each ceiling, then measures the last stretch frame by frame.
TEST(LoginPage, TheBarWaitsForTheAnswersThenRunsToTheEndInTwentySteps) {
    LoginFixture f;
    f.consentAndLogin();
    f.answerAll("/user/refresh", ok(userJson("t")));
    // A third takes only about seven steps of 0.05, so after 200 frames the bar stands still
    // because of its ceiling and not for want of time.
    f.app.frames(200);
    EXPECT_NEAR(f.fill(), 1.f / 3, 1e-4) << "one answer: never past a third";
    f.answerAll("/game/info", ok(kInfos));
    f.app.frames(200);
    EXPECT_NEAR(f.fill(), 2.f / 3, 1e-4) << "two answers: never past two thirds";
    f.answerAll("/config/get", ok(kConfig));
    f.app.frames(2);  // the answer lands
    int steps = 0;
    float before = f.fill();
    // The page closing is the normal end of the loop; the bound of 100 stops it if the bar gets
    // stuck.
    while (f.page() && steps < 100) {
        f.app.frame();
        ++steps;
        // The page can remove itself in the frame just run, so it is looked up again before its
        // bar is read.
        if (f.page()) {
            EXPECT_LE(f.fill() - before, 0.05f + 1e-5f);
            before = f.fill();
        }
    }
    EXPECT_EQ(f.page(), nullptr);
    // One third divided by 0.05 is 6.67, which makes seven steps; a limit of nine leaves two
    // frames for closing.
    EXPECT_LE(steps, 9) << "the last third at 0.05 a step";
}

// The refusal comes at the first of the three requests, so neither state nor configuration may
// follow. The second attempt runs on the same page object, which is why leftovers of the first
// would show.
TEST(LoginPage, AFailedFirstRequestReturnsToTheButtonAndTheNextAttemptStartsClean) {
    LoginFixture f;
    f.consentAndLogin();
    f.answerAll("/user/refresh", refused(3));
    f.app.frames(5);
    EXPECT_EQ(f.sentTo("/game/info"), 0);
    EXPECT_TRUE(f.shown("TopCanvas/LoginWindow/Login")) << "back to the button";
    EXPECT_FALSE(f.shown("TopCanvas/LoginWindow/LoadingBg"));
    EXPECT_FALSE(Global::userModel) << "the failed login is forgotten";

    ASSERT_TRUE(
        f.app.tap("TopCanvas/LoginWindow/Login/WeChatButton"));  // consent is still ticked on this page
    f.app.frame();
    // The second refresh is still unanswered at this point, so the flag was cleared by starting
    // the attempt and not by a good answer.
    EXPECT_TRUE(f.page()->syncSucceeded()) << "a new attempt starts with a clear failure flag";
    f.answerAll("/user/refresh", ok(userJson("t")));
    f.app.frames(2);
    f.answerAll("/game/info", ok(kInfos));
    f.answerAll("/config/get", ok(kConfig));
    f.app.frames(80);
    EXPECT_EQ(f.page(), nullptr);
    EXPECT_NE(f.app.node("GameMain"), nullptr);
}

// The failure is placed at each of the three requests in turn. Every case must end at the button,
// but the stored record survives a plain refusal (3 or 2) and is removed by 401, which logs the
// player out.
TEST(LoginPage, AStoredLoginThatFailsKeepsItsRecordAndEndsAtTheButton) {
    struct Case {
        const char* name;
        const char* failing;  // the request that fails
        int ret;
    };
    for (Case c : {Case{"refresh refused", "/user/refresh", 3}, Case{"state refused", "/game/info", 2},
                   Case{"expired during sync", "/config/get", 401}}) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case. With a stored token and no phone the page starts by
        // itself: the refresh is already out before any tap or frame of the test.
        LoginFixture f(false, "stored-token");
        EXPECT_TRUE(f.shown("TopCanvas/LoginWindow/Progress"));
        EXPECT_FALSE(f.shown("TopCanvas/LoginWindow/Login"));
        ASSERT_EQ(f.sentTo("/user/refresh"), 1);
        EXPECT_NE(f.bodyOf("/user/refresh").find("stored-token"), std::string::npos);
        // The number of answered requests is not checked, because a refusal early in the list can
        // keep the later requests from being sent at all.
        for (const char* path : {"/user/refresh", "/game/info", "/config/get"}) {
            f.answerAll(path, std::string(path) == c.failing ? refused(c.ret) : ok(userJson("stored-token")));
            f.app.frames(2);
        }
        // Six times the 20 frames of a full bar: a page that overlooked the failure would have
        // closed by now.
        f.app.frames(120);
        ASSERT_NE(f.page(), nullptr);
        EXPECT_EQ(f.app.node("GameMain"), nullptr);
        EXPECT_TRUE(f.shown("TopCanvas/LoginWindow/Login"));
        EXPECT_FALSE(Global::userModel) << "the page forgets the player";
        bool expired = c.ret == 401;
        auto stored = GameUtil::getPrefsValue<protocol::UserModelPtr>(StoreKeys::userInfo, nullptr);
        EXPECT_EQ(stored != nullptr, !expired) << "only a logout removes the stored login";
        f.consentAndLogin();
        f.answerAll("/user/refresh", ok(userJson("again")));
        f.app.frames(3);
        EXPECT_EQ(f.app.node("GameMain"), nullptr) << "the full bar of the failure does not end the next try";
        // One answer allows at most a third, while a bar left over from the failed attempt would
        // stand near 1.
        EXPECT_LT(f.fill(), 0.5f);
    }
}

// Two native messages, 121 and 123, have to arrive before the refresh may go out. They are posted
// one at a time, with frames between, to show that the first alone is not enough.
TEST(LoginPage, OnThePhoneAStoredLoginWaitsForTheNativeIdsAndRefreshesOnce) {
    LoginFixture f(true, "stored-token");
    f.app.frames(30);
    EXPECT_EQ(f.sentTo("/user/refresh"), 0);
    // The counter reads -1 while the sequence has not begun, and 0 once the refresh is sent but
    // unanswered.
    EXPECT_EQ(f.page()->loadedCountNow(), -1);
    f.app.postNative(R"({"type":121,"data":"blackbox-1"})");
    f.app.frames(5);
    EXPECT_EQ(f.sentTo("/user/refresh"), 0) << "the device id is still missing";
    f.app.postNative(R"({"type":123,"data":"digit-1"})");
    f.app.frames(30);
    EXPECT_EQ(f.sentTo("/user/refresh"), 1);
    EXPECT_EQ(f.page()->loadedCountNow(), 0);
}

TEST(LoginPage, WeChatLoginSendsTheCodeAndAnEmptyAnswerIsAToast) {
    LoginFixture f(true);
    // Both ids are delivered up front, so a wait for them cannot be the reason why no login
    // request is seen further down.
    f.app.postNative(R"({"type":121,"data":"bb"})");
    f.app.postNative(R"({"type":123,"data":"dd"})");
    f.app.frames(2);
    f.consentAndLogin();
    ASSERT_EQ(f.app.native().callsTo("WeChatLogin").size(), 1u);
    // Message 100 carries the result of the native login. Empty data means failure: a toast, no
    // request, and the button stays usable for the second tap.
    f.app.postNative(R"({"type":100,"data":""})");
    f.app.frames(2);
    EXPECT_EQ(f.toastText(), "微信登录失败");
    EXPECT_EQ(f.loginRequests(), 0);
    ASSERT_TRUE(f.app.tap("TopCanvas/LoginWindow/Login/WeChatButton"));
    f.app.postNative(R"({"type":100,"data":"wx-code-9"})");
    f.app.frames(2);
    ASSERT_EQ(f.sentTo("/auth/wx_login"), 1);
    EXPECT_NE(f.bodyOf("/auth/wx_login").find("wx-code-9"), std::string::npos);
}

TEST(LoginPage, HiddenEntriesSplashAndAgreementLinks) {
    LoginFixture f;
    EXPECT_TRUE(f.app.native().callsTo("hideSplash").empty());
    f.app.advance(1);
    EXPECT_EQ(f.app.native().callsTo("hideSplash").size(), 1u) << "hidden once, about 0.4 s in";
    f.app.advance(1);
    EXPECT_EQ(f.app.native().callsTo("hideSplash").size(), 1u);

    for (const char* link : {"agreement", "policy"})
        ASSERT_TRUE(f.app.tap(std::string("TopCanvas/LoginWindow/Login/Agreement/AgreementLabel/") + link));
    auto dialogs = f.app.native().callsTo("ShowWebviewDialog");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(std::get<std::string>(dialogs[0].args[0]), "用户协议");
    EXPECT_EQ(std::get<std::string>(dialogs[1].args[0]), "隐私政策");

    ASSERT_TRUE(f.app.tap("TopCanvas/LoginWindow/AgeTip"));
    f.app.frame();
    ASSERT_NE(f.app.node("TopCanvas/AlertAgeSuitable"), nullptr);
    ASSERT_TRUE(f.app.tap("TopCanvas/AlertAgeSuitable/Panel/Ok"));
    f.app.frame();
    EXPECT_EQ(f.app.node("TopCanvas/AlertAgeSuitable"), nullptr) << "the age tip closes with its button";

    // Counts the direct children by name, because a lookup by path tells only whether there is
    // such a page, not whether a second one was opened.
    auto switchPages = [&] {
        int pages = 0;
        engine::Node* top = f.app.node("TopCanvas");
        for (std::size_t i = 0; top && i < top->childCount(); ++i)
            pages += top->child(i)->name() == "AlertTestSwitch";
        return pages;
    };
    // Nine taps stay one short of the threshold, so no page may appear yet.
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(f.app.tap("TopCanvas/LoginWindow/DeveloperEntry"));
    f.app.frame();
    EXPECT_EQ(switchPages(), 0);
    ASSERT_TRUE(f.app.tap("TopCanvas/LoginWindow/DeveloperEntry"));
    f.app.frame();
    EXPECT_EQ(switchPages(), 1) << "the tenth tap opens the developer page";
    // An inactive page remains a child of TopCanvas and is still counted, so the expected number
    // stays 1 and a wrongly opened second page would give 2.
    f.app.node("TopCanvas/AlertTestSwitch")->setActive(false);  // out of the way of further taps
    ASSERT_TRUE(f.app.tap("TopCanvas/LoginWindow/DeveloperEntry"));
    f.app.frame();
    EXPECT_EQ(switchPages(), 1) << "the eleventh tap starts a new count";
}

TEST(LoginPage, TheStateAnswerBuildsTheShelfSlotsSoTheFirstCustomerFindsTheStock) {
    // Both front shelves full, as the server stores them; only the real login answer builds the slots.
    std::ifstream file(std::string(VEGSTALL_ASSET_DIR) + "/content/game_config.json");
    // The game's own configuration is used in place of kConfig, since this test goes on to play
    // with customers after the login.
    const Json config = Json::parse(file);
    // Eight crops on each shelf, which must come back as eight slots once the state answer has
    // been processed.
    const Json fullShelf = Json::array({1, 1, 2, 2, 1, 1, 2, 2});
    Json infos = kInfos;
    infos["shelf"] = Json::array({Json{{"index", 0}, {"unlock_max", 0}, {"use", 0}, {"crops", fullShelf}},
                                  Json{{"index", 1}, {"unlock_max", 0}, {"use", 0}, {"crops", fullShelf}}});
    LoginFixture f;
    f.consentAndLogin();
    ASSERT_EQ(f.answerAll("/user/refresh", ok(userJson("fresh-token", 0))), 1);
    f.app.frames(2);
    f.answerAll("/config/get", ok(config));
    f.answerAll("/game/info", ok(infos));
    f.app.frames(60);
    ASSERT_NE(f.app.node("GameMain"), nullptr);
    ASSERT_TRUE(Global::userModel && Global::userModel->gameInfos);
    for (const auto& shelf : Global::userModel->gameInfos->shelf) {
        ASSERT_TRUE(shelf);
        EXPECT_EQ(shelf->shelfCrops.size(), 8u) << "shelf " << shelf->index;
    }
    int picks = 0;
    // Runs for at most 2000 frames and stops at the first shelf update, so the test does not
    // depend on when the first customer arrives.
    for (int i = 0; i < 40 * 50 && picks == 0; ++i) {
        f.app.frame();
        picks = f.sentTo("/shelf/update");
    }
    EXPECT_GT(picks, 0) << "a customer picks from the stocked stall";
}

// The replay request sits between refresh and state. It is made when the switch is on and the
// server has not marked the player as new already; a refusal shows its message and the login
// carries on without the tutorial.
TEST(LoginPage, TheReplaySwitchHasTheServerPutThePlayerBackAtTheTutorialsStartBeforeTheStateIsFetched) {
    struct Case {
        const char* name;
        bool switchOn;
        bool serverMarksFirstLogin;
        std::string replayAnswer;  // empty: no replay may be asked for
        bool tutorial;
        const char* toast;
    };
    const Json rearmed = Json{{"money", 510.0f}, {"satisfaction", 5}, {"red_packet", 0.0f}};
    const Case cases[] = {
        {"re-armed", true, false, ok(rearmed), true, ""},
        {"refused by a public server", true, false,
         protocol::writeEnvelope(protocol::NetResponseData::failure(
             protocol::ErrorCode::RiskErr, "developer tool", "暂不支持重玩新手引导")),
         false, "暂不支持重玩新手引导"},
        {"a new player is in it already", true, true, "", true, ""},
        {"switch off", false, false, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoginFixture f;
        // Written after the page has opened, so the page has to read the switch during the login
        // and not while it is being built.
        GameUtil::savePrefsValue<bool>(StoreKeys::firstLogin, c.switchOn);
        f.consentAndLogin();
        Json user = userJson("fresh-token", 0);
        user["first_login"] = c.serverMarksFirstLogin;
        ASSERT_EQ(f.answerAll("/user/refresh", ok(user)), 1);
        f.app.frames(2);
        // An empty replay answer also means that no replay request is expected, which the exact
        // count below confirms for those cases.
        if (!c.replayAnswer.empty()) {
            EXPECT_EQ(f.sentTo("/game/info"), 0) << "the state comes after the replay";
            ASSERT_EQ(f.answerAll("/user/tutorial", c.replayAnswer), 1);
            f.app.frames(2);
            if (*c.toast) {
                EXPECT_EQ(f.toastText(), c.toast);
            }
        }
        EXPECT_EQ(f.sentTo("/user/tutorial"), c.replayAnswer.empty() ? 0 : 1);
        EXPECT_EQ(f.sentTo("/game/info"), 1);
        f.answerAll("/config/get", ok(kConfig));
        f.answerAll("/game/info", ok(kInfos));
        f.app.frames(60);
        ASSERT_NE(f.app.node("GameMain"), nullptr);
        ASSERT_TRUE(Global::userModel);
        EXPECT_EQ(Global::userModel->first_login, c.tutorial);
        EXPECT_EQ(f.app.node("TopCanvas/GuideMask") != nullptr, c.tutorial);
        // Picks out the re-armed case. The state answer kInfos carries no money, so fetching it
        // afterwards must leave the 510 from the replay as it is.
        if (c.replayAnswer == ok(rearmed)) {
            EXPECT_FLOAT_EQ(Global::userModel->money, 510.0f);
        }
    }
}
