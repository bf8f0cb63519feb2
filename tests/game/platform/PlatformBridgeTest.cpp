/*
 * Exercises both directions between the game and the native side. Calls made through
 * PlatformManager are recorded by the app's native layer and compared as text, while answers are
 * posted as JSON and take effect when a frame runs. An answer can fill appInfo, run a waiting
 * callback, start further native calls or send a request, and one that cannot be handled is logged
 * and reported. PlatformManager, Global and the ChannelDispatch hooks are reached through static
 * accessors, so tests that install hooks put empty ones back at their end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/native/NativeActivity.h"
#include "game/data/GameUtil.h"
#include "game/frame/CrashReporter.h"
#include "game/frame/Global.h"
#include "game/net/NetFixture.h"
#include "game/platform/ChannelDispatch.h"
#include "game/platform/KeloConfigs.h"
#include "game/platform/PlatformManager.h"

namespace {

using game::ChannelDispatch;
using game::ChannelRespModel;
using game::PlatformChannelType;
using game::PlatformManager;
using nettest::NetFixture;

// Serialises a model through its own to_json, so the tests need not spell out member names or the
// number behind a type.
std::string message(PlatformChannelType type, const std::string& data, int eventType = 0) {
    protocol::Json j;
    to_json(j, ChannelRespModel(0, data, "", type, eventType));
    return j.dump();
}

using PlatformBridge = NetFixture;

// Builds its own app instead of using the fixture, because the calls made during boot are what it
// examines.
TEST(PlatformStart, DesktopStartRegistersAndAnswersAsATestBuild) {
    testkit::TestApp fresh(nettest::netOptions());
    fresh.boot();
    std::vector<std::string> calls;
    for (const auto& call : fresh.native().calls()) calls.push_back(engine::describeNativeCall(call));
    ASSERT_GE(calls.size(), 3u);
    // Registration comes first: it names the object and the method that answers are delivered to.
    EXPECT_EQ(calls[0], R"(StageRegister("Global", "channelCallback", 98))");
    EXPECT_EQ(calls[1], R"(CheckGuideDialog("", "", 118))");
    EXPECT_EQ(calls[2], R"(GetStatusBarHeight(124, true))");
    const game::AppInfo& info = PlatformManager::instance().appInfo;
    EXPECT_EQ(info.device_name, "Stage Editor");
    EXPECT_EQ(info.channel, "parent_develop_store");
    EXPECT_TRUE(game::NetworkManager::useDev);
    fresh.frame();
    ASSERT_EQ(fresh.http().pending().size(), 1u) << "the version check follows the register answer";
    EXPECT_EQ(fresh.http().pending()[0].url, "https://test.game.example/version/get");
}

TEST_F(PlatformBridge, OneShotCallbacksKeepTheFirstRegistration) {
    std::vector<std::string> got;
    PlatformManager& platform = PlatformManager::instance();
    platform.GetIMEI([&](const ChannelRespModel& m) { got.push_back("first:" + m.data); });
    platform.GetIMEI([&](const ChannelRespModel& m) { got.push_back("second:" + m.data); });
    EXPECT_EQ(app.native().callsTo("GetIMEI").size(), 2u);
    app.postNative(message(PlatformChannelType::GetIMEI, "8601"));
    app.postNative(message(PlatformChannelType::GetIMEI, "8602"));
    app.frame();
    // Answer 8601 runs and uses up the first callback; 8602 then finds none waiting but still
    // overwrites the stored imei.
    EXPECT_EQ(got, std::vector<std::string>{"first:8601"});
    EXPECT_EQ(platform.appInfo.imei, "8602");

    int logins = 0;
    platform.WeChatLogin([&](const ChannelRespModel&) { ++logins; });
    app.postNative(message(PlatformChannelType::WeChatLogin, "code-1"));
    app.postNative(message(PlatformChannelType::WeChatLogin, "code-2"));
    app.frame();
    EXPECT_EQ(logins, 1);
}

TEST_F(PlatformBridge, NativeCallsCarryTheirPositionalArguments) {
    PlatformManager& platform = PlatformManager::instance();
    // Drops the calls recorded so far, so the comparison below covers these five alone.
    app.native().clear();
    platform.CheckShowNotificationSetting(true);
    platform.CopyTextToClipboard("VEG123", {});
    platform.InitTongDunSDK(game::KeloTDConfig("tarnapp", "quillmarsh"), {});
    platform.AndroidWXPay("a", "p", "pp", "pkg", "n", "t", "s", {});
    platform.ShowUniversalDialog("提示", "休息一下", "取消", "确定", true);
    std::vector<std::string> calls;
    for (const auto& call : app.native().calls()) calls.push_back(engine::describeNativeCall(call));
    // The form of the arguments is fixed per method: the first three begin with a number, the
    // payment call and the dialog do not, and AndroidWXPay is recorded as WeChatPay. The true
    // given to CheckShowNotificationSetting arrives as false, and the TongDun config travels as
    // one JSON string, hence the escaped quotes.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         R"(CheckShowNotificationSetting(126, false))",
                         R"(CopyTextToClipboard(110, "VEG123"))",
                         R"(InitTongDunSDK(121, "{\"appName\":\"tarnapp\",\"partner\":\"quillmarsh\"}"))",
                         R"(WeChatPay("a", "p", "pp", "pkg", "n", "t", "s"))",
                         R"(ShowUniversalDialog("提示", "休息一下", "取消", "确定", true))",
                     }));
}

TEST(PlatformRecords, AdConfigWritesMembersInDeclaredOrder) {
    // The two closing zeros are written as width and height ahead of userId, so constructor order
    // and JSON order differ. Comparing the dumped text makes a changed member order fail too.
    game::KeloAdConfig config("unit", game::ADOrientation::VERTICAL, "reward", 1, "user-1", false, true, 0.5,
                              game::ADType::rewarded_video_ad, PlatformChannelType::LoadShowRewardAd, false,
                              0, 0);
    protocol::Json j;
    to_json(j, config);
    EXPECT_EQ(
        j.dump(),
        R"({"adUnitId":"unit","orientation":1,"name":"reward","amount":1,"width":0,"height":0,"userId":"user-1",)"
        R"("muted":false,"bidNotify":true,"volume":0.5,"adType":4,"playNext":false,"methodType":114})");
    protocol::Json share;
    to_json(share, game::KeloShareConfig(1, 0, "t", "x", "d", "u"));
    EXPECT_EQ(share.dump(), R"({"type":1,"scene":0,"title":"t","text":"x","descr":"d","url":"u"})");
}

TEST_F(PlatformBridge, DeleteApkFileRemovesOnlyThePackageOfTheInstalledVersion) {
    const std::filesystem::path dir = app.dataDir();
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the delete runs.
    std::ofstream(dir / "2010.apk") << "old package";
    std::ofstream(dir / "keep.apk") << "other";
    PlatformManager& platform = PlatformManager::instance();
    // The dots are dropped to form the file name: 2.0.10 becomes 2010.apk.
    platform.appInfo.version_name = "2.0.10";
    platform.DeleteApkFile();
    EXPECT_FALSE(std::filesystem::exists(dir / "2010.apk"));
    EXPECT_TRUE(std::filesystem::exists(dir / "keep.apk"));

    // A version text that would leave the folder names no file at all.
    std::filesystem::create_directories(dir / "sub");
    std::ofstream(dir / "sub" / "x.apk") << "x";
    // The text sub/x would reach the file just written if it were joined to the folder as it
    // stands; the others cover a parent step, an empty text and a space.
    for (const char* hostile : {"../keep", "sub/x", "", "..", "1.0 beta"}) {
        platform.appInfo.version_name = hostile;
        platform.DeleteApkFile();
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "keep.apk"));
    EXPECT_TRUE(std::filesystem::exists(dir / "sub" / "x.apk"));
}

TEST_F(PlatformBridge, AnswersFillTheDeviceInformation) {
    int heights = 0, lastHeight = 0;
    // The lambda holds references to locals of this test, so the hook has to be cleared before the
    // test returns.
    ChannelDispatch::hooks().statusBarHeight = [&](int h) {
        ++heights;
        lastHeight = h;
    };
    app.postNative(message(PlatformChannelType::GetDeviceID, "dev-42"));
    app.postNative(message(PlatformChannelType::InitTongDunSDK, "bb-1"));
    app.postNative(message(PlatformChannelType::GetDigitalUnionID, "du-1"));
    app.postNative(message(PlatformChannelType::GetOAID, "oa-1"));
    app.postNative(message(PlatformChannelType::GetQQOpenID, "qq-1"));
    app.postNative(message(PlatformChannelType::GetRewardAdLoadedMaxEcpm, "88.5"));
    app.postNative(message(PlatformChannelType::GetStatusBarHeight, ""));
    app.postNative(message(PlatformChannelType::GetStatusBarHeight, "abc"));
    app.postNative(message(PlatformChannelType::GetStatusBarHeight, "66"));
    app.frame();
    const game::AppInfo& info = PlatformManager::instance().appInfo;
    EXPECT_EQ(info.device_id, "dev-42");
    // The device id goes to two places, appInfo and the stored preferences.
    EXPECT_EQ(game::GameUtil::getPrefsValue(game::StoreKeys::deviceId, ""), "dev-42");
    EXPECT_EQ(info.blackbox, "bb-1");
    EXPECT_EQ(info.digit_id, "du-1");
    EXPECT_EQ(info.oaid, "oa-1");
    EXPECT_EQ(info.open_id, "qq-1");
    EXPECT_EQ(game::Global::instance()->rewardMaxEcpm, "88.5");
    EXPECT_EQ(heights, 1) << "an empty or broken height changes nothing";
    EXPECT_EQ(lastHeight, 66);
    EXPECT_TRUE(app.log().contains("同盾：bb-1"));
    EXPECT_TRUE(app.log().contains("数盟：du-1"));
    ChannelDispatch::hooks() = {};
}

TEST_F(PlatformBridge, TheGuideDialogAnswerRequestsTheDeviceIds) {
    app.native().clear();
    // The answer carries no data; its arrival alone starts the requests, and the list below fixes
    // their order.
    app.postNative(message(PlatformChannelType::CheckGuideDialog, ""));
    app.frame();
    std::vector<std::string> methods;
    for (const auto& call : app.native().calls()) methods.push_back(call.method);
    EXPECT_EQ(methods, (std::vector<std::string>{"GetDeviceID", "GetIMEI", "GetOAID", "InitTongDunSDK",
                                                 "GetDigitalUnionID"}));
}

TEST_F(PlatformBridge, ForegroundReportsShowTakingsOnlyAfterMoreThanFiveMinutes) {
    game::Global& global = *game::Global::instance();
    std::vector<std::string> events;
    ChannelDispatch::hooks().analytics = [&](const std::string& e, std::int64_t) { events.push_back(e); };
    ChannelDispatch::hooks().launchTime = [] { return std::int64_t{1}; };
    auto report = [](int minutes, int seconds) {
        return R"({"days":0,"hours":0,"minutes":)" + std::to_string(minutes) + R"(,"seconds":)" +
               std::to_string(seconds) + R"(,"time":1766455200000})";
    };
    // The limit goes by the whole minutes field: 5 minutes 59 seconds leaves no report, 6 minutes
    // 0 seconds creates one.
    app.postNative(message(PlatformChannelType::AppEnterForeground, report(5, 59)));
    app.frame();
    EXPECT_EQ(global.autoSaleDiffTimeModel, nullptr);
    app.postNative(message(PlatformChannelType::AppEnterForeground, report(6, 0)));
    app.frame();
    ASSERT_NE(global.autoSaleDiffTimeModel, nullptr) << "the main screen is not up: the report waits";
    EXPECT_EQ(global.autoSaleDiffTimeModel->minutes, 6);
    app.postNative(message(PlatformChannelType::AppEnterForeground, report(1, 0)));
    app.frame();
    EXPECT_EQ(global.autoSaleDiffTimeModel, nullptr) << "a short absence clears the waiting report";
    EXPECT_TRUE(app.http().sent().empty());

    // With enterGameSuccess set, the seven-minute report leads to a request to the server, where
    // the earlier six-minute one sent nothing.
    global.enterGameSuccess = true;
    app.postNative(message(PlatformChannelType::AppEnterForeground, report(7, 0)));
    // The trailing 1 is the event type, which yields hide instead of hot_launch; this message adds
    // no second request.
    app.postNative(message(PlatformChannelType::AppEnterForeground, report(0, 3), 1));
    app.frames(2);
    ASSERT_EQ(app.http().sent().size(), 1u);
    EXPECT_TRUE(app.http().sent()[0].url.ends_with("/warehouse/auto_sell"));
    EXPECT_EQ(events,
              (std::vector<std::string>{"hot_launch", "hot_launch", "hot_launch", "hot_launch", "hide"}));
    ChannelDispatch::hooks() = {};
}

TEST_F(PlatformBridge, ABadMessageIsLoggedReportedAndStopsThere) {
    auto* reporter = game::Global::instance()->node().addComponent<game::CrashReporter>();
    reporter->start("crash-test");
    int imei = 0;
    PlatformManager::instance().GetIMEI([&](const ChannelRespModel&) { ++imei; });
    // Five different failures: text that is no JSON, a type given as a string, a register answer
    // whose data is itself broken JSON, an array in place of an object, and an empty message.
    const std::string garbage[] = {"not json at all", R"({"type":"107"})",
                                   R"({"code":0,"data":"{broken","type":98})", "[1,2]", ""};
    for (const std::string& text : garbage) app.postNative(text);
    app.frame();
    // None of the broken messages may use up the waiting GetIMEI callback; it is still there to
    // run once at the end.
    EXPECT_EQ(imei, 0);
    EXPECT_EQ(reporter->reportCount(), std::size(garbage));
    EXPECT_TRUE(app.log().contains("not json at all"));
    // A broken register answer leaves the test servers chosen.
    EXPECT_TRUE(game::NetworkManager::useDev);

    // A callback that throws is caught the same way and the next message still gets through.
    PlatformManager::instance().GetOAID(
        [](const ChannelRespModel&) { throw std::runtime_error("callback broke"); });
    // Both messages are handled in the same frame, so the exception has to be caught per message
    // and not around the whole batch.
    app.postNative(message(PlatformChannelType::GetOAID, "x"));
    app.postNative(message(PlatformChannelType::GetIMEI, "y"));
    app.frame();
    EXPECT_TRUE(app.log().contains("callback broke"));
    EXPECT_EQ(imei, 1);
}

TEST_F(PlatformBridge, AMessageThatIsNotUtf8IsReportedWithTheReporterStartedAndNothingThrows) {
    game::Global& global = *game::Global::instance();
    global.initCrashReporter();
    auto* reporter = global.getComponent<game::CrashReporter>();
    ASSERT_TRUE(reporter && reporter->started());
    int imei = 0;
    PlatformManager::instance().GetIMEI([&](const ChannelRespModel&) { ++imei; });
    // The byte 0xff cannot occur in UTF-8, and 0xc3 needs a continuation byte where 0x28 follows.
    // By default nlohmann::json throws when it dumps such text, so a report quoting the message
    // could itself fail. The hex escapes stay outside the raw literals, which would keep them as
    // plain characters.
    const std::string broken[] = {"\xff\xfe not json",
                                  std::string(R"({"code":0,"data":")") + "\xc3\x28" + R"(","type":107})"};
    // Calls the entry point directly and not through the queue, so the check itself sees an
    // escaping exception.
    for (const std::string& text : broken) EXPECT_NO_THROW(global.channelCallback(text));
    EXPECT_EQ(reporter->reportCount(), std::size(broken));
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(reporter->reportFolder())) {
        std::ifstream in(entry.path());
        // With exceptions turned off, parse returns a discarded value for a truncated or malformed
        // file.
        const auto report = nlohmann::json::parse(in, nullptr, false);
        EXPECT_FALSE(report.is_discarded()) << "each report is written whole";
        ++files;
    }
    EXPECT_EQ(files, std::size(broken));
    app.postNative(message(PlatformChannelType::GetIMEI, "y"));
    app.frame();
    EXPECT_EQ(imei, 1) << "the next message still gets through";
}

}  // namespace
