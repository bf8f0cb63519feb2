// Usage reports as the log host receives them: the wire form, the page stack and its durations, the
// launch and background events, and a refusal that must stay out of the player's way.
#include <gtest/gtest.h>

#include <regex>

#include "game/analytics/Statistics.h"
#include "game/frame/Global.h"
#include "game/net/NetFixture.h"

namespace {

using game::Statistics;
using game::StatisticsEvent;
using game::StatisticsParams;
using protocol::Json;

// Statistics keeps its page stack and launch time in static members, which outlive a test. They
// are reset both before and after each test, so that neither a previous test here nor a later one
// elsewhere sees them.
class Reports : public nettest::NetFixture {
  protected:
    void SetUp() override {
        NetFixture::SetUp();
        Statistics::reset();
    }
    void TearDown() override { Statistics::reset(); }
    // Every report sent since the last look, answered so the queue stays empty.
    std::vector<Json> sent() {
        // Reports leave while frames run, so the list of sent requests is read only after these
        // two.
        app.frames(2);
        std::vector<Json> reports;
        // Other requests may share the HTTP client, so the reports are picked out by their path.
        for (const auto& request : app.http().sent())
            if (request.url.find("/logs/auth/callback/app/split") != std::string::npos)
                reports.push_back(Json::parse(request.body));
        // Forgetting what was sent makes each call return only the reports since the one before,
        // so a test can call this just to discard its preparations.
        app.http().clearSent();
        while (!app.http().pending().empty()) app.http().reply(0, {200, nettest::okEnvelope(), ""});
        // Lets the replies be delivered before the caller goes on.
        app.frames(2);
        return reports;
    }
    static Json event(const Json& report) { return report["e"][0]; }
    // Returns the names in the order the object holds them. The check of the wire form depends on
    // a JSON type that keeps insertion order; one that sorts its keys could not put "t" before
    // "pj".
    static std::vector<std::string> keys(const Json& object) {
        std::vector<std::string> names;
        for (auto it = object.begin(); it != object.end(); ++it) names.push_back(it.key());
        return names;
    }
};

TEST_F(Reports, TheWireFormHasItsMembersInOrder) {
    // The time is passed in, as in the other tests with exact times, so nothing depends on the
    // clock. This value needs more than 32 bits, so it also shows that the milliseconds are not
    // cut on the way out.
    Statistics::trickEvent(StatisticsEvent::click, "",
                           StatisticsParams{{"name", "build"}, {"type", std::nullopt}}, 1766455201234);
    const auto reports = sent();
    ASSERT_EQ(reports.size(), 1u);
    const Json& r = reports[0];
    EXPECT_EQ(keys(r),
              (std::vector<std::string>{"t", "pj", "pf", "uid", "v", "mid", "e", "session_id", "ext"}));
    EXPECT_EQ(r["t"], 1766455201234);
    EXPECT_EQ(r["pj"], "41");
    EXPECT_EQ(r["pf"], "4");
    // regex_match must cover the whole string, so extra characters around the identifier fail too.
    EXPECT_TRUE(std::regex_match(r["session_id"].get<std::string>(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    const Json e = event(r);
    EXPECT_EQ(keys(e), (std::vector<std::string>{"md_ver", "ac", "t", "data", "ab"}));
    EXPECT_EQ(event(r)["md_ver"], "2.0");
    EXPECT_EQ(event(r)["ac"], "click");
    EXPECT_EQ(event(r)["t"], 1766455201234);
    // Comparing the dumped text checks order and values at once. The page is added after the
    // caller's entries and is empty, since no page has been entered.
    EXPECT_EQ(event(r)["data"].dump(), R"({"name":"build","type":null,"page":""})")
        << "an absent value is null";
    EXPECT_TRUE(event(r)["ab"].is_null()) << "no configuration yet";
    EXPECT_EQ(keys(r["ext"]), (std::vector<std::string>{"oa_id", "android_id", "brand", "net", "device", "os",
                                                        "channel", "resolution"}));
    EXPECT_EQ(r["ext"]["resolution"], "750*1334");
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(r["ext"]["os"].get<std::string>().rfind("Android ", 0), 0u);
}

// Follows the stack through eight calls: home is pushed, then renewed, friendsPage is pushed above
// it, home is left from below and stays, and friendsPage is left from the top and popped. That
// leaves one entry.
TEST_F(Reports, ThePageStackMeasuresVisits) {
    Statistics::trickEvent(StatisticsEvent::cold_launch, "home", std::nullopt, 8000);
    Statistics::trickEvent(StatisticsEvent::enter_page, "home", std::nullopt, 10000);
    Statistics::trickEvent(StatisticsEvent::enter_page, "home", std::nullopt, 10000);
    EXPECT_EQ(Statistics::pageStack().size(), 1u) << "the page on top is renewed, not pushed";
    Statistics::trickEvent(StatisticsEvent::enter_page, "friendsPage", std::nullopt, 11000);
    Statistics::trickEvent(StatisticsEvent::leave_page, "home", std::nullopt, 12999);
    EXPECT_EQ(Statistics::pageStack().size(), 2u) << "a page below the top is measured, not popped";
    Statistics::trickEvent(StatisticsEvent::leave_page, "friendsPage", std::nullopt, 14000);
    Statistics::trickEvent(StatisticsEvent::leave_page, "nowhere", std::nullopt, 14000);
    Statistics::trickEvent(StatisticsEvent::enter_page, "", std::nullopt, 14000);
    const auto reports = sent();
    // Eight calls give six reports: the launch, three entries and two leaves. The last two calls,
    // for a page not on the stack and for an empty name, are dropped.
    ASSERT_EQ(reports.size(), 6u) << "an unknown page and an empty name send nothing";
    EXPECT_EQ(event(reports[0])["ac"], "launch");
    EXPECT_EQ(event(reports[0])["data"].dump(), R"({"type":"cold","page":"home","name":"app"})");
    EXPECT_EQ(event(reports[2])["data"].dump(), R"({"page":"home"})") << "no from_page for the page on top";
    EXPECT_EQ(event(reports[3])["data"].dump(), R"({"from_page":"home","page":"friendsPage"})");
    EXPECT_EQ(event(reports[4])["ac"], "leave_page");
    // Durations are strings of whole seconds, cut and not rounded: 12999 - 10000 = 2999 ms gives
    // "2". For friendsPage, 14000 - 11000 = 3000 ms gives "3".
    EXPECT_EQ(event(reports[4])["data"]["duration"], "2") << "entered at 10000 ms, left at 12999 ms";
    EXPECT_EQ(event(reports[5])["data"]["duration"], "3");
    EXPECT_EQ(Statistics::pageStack().size(), 1u);
    EXPECT_EQ(Statistics::launchTime, 8000);
}

// Each trip makes a pair of reports: hide is followed by leave_page, and the hot launch by
// enter_page. Both pairs need a page on the stack, which is why the first two calls send nothing.
TEST_F(Reports, TripsToTheBackgroundAndBack) {
    Statistics::trickEvent(StatisticsEvent::hide, "", std::nullopt, 5000);
    Statistics::trickEvent(StatisticsEvent::hot_launch, "", std::nullopt, 6000);
    EXPECT_TRUE(sent().empty()) << "before the main screen there is no page to report";
    Statistics::trickEvent(StatisticsEvent::cold_launch, "home", std::nullopt, 10000);
    Statistics::trickEvent(StatisticsEvent::enter_page, "home", std::nullopt, 10000);
    // Drops the launch and entry reports, so that the indices below start at the hide event.
    sent();
    Statistics::trickEvent(StatisticsEvent::hide, "", std::nullopt, 25500);
    Statistics::trickEvent(StatisticsEvent::hot_launch, "", std::nullopt, 40000);
    const auto reports = sent();
    ASSERT_EQ(reports.size(), 4u);
    // From 10000 to 25500 ms is 15.5 s, reported as "15".
    EXPECT_EQ(event(reports[0])["data"].dump(), R"({"duration":"15","page":"home"})");
    EXPECT_EQ(event(reports[1])["ac"], "leave_page") << "the page is measured and kept";
    EXPECT_EQ(event(reports[1])["t"], 25500);
    EXPECT_EQ(event(reports[2])["data"].dump(), R"({"type":"hot","name":"app","page":"home"})");
    EXPECT_EQ(event(reports[3])["ac"], "enter_page");
    EXPECT_EQ(event(reports[3])["t"], 40000) << "follow-ups carry the same time";
    // Hiding does not pop the page and coming back does not push it again, so repeated trips
    // cannot make the stack grow.
    EXPECT_EQ(Statistics::pageStack().size(), 1u);
}

// The automatic page entry is added last, and only if the caller gave none: "shop" stays in the
// first report, while the others end with an empty page.
TEST_F(Reports, CallerEntriesComeFirstAndAreNeverReplaced) {
    Statistics::trickEvent(StatisticsEvent::click, "", StatisticsParams{{"page", "shop"}}, 1);
    // Empty text arguments are left out of the data, as the fourth and sixth are here. The name is
    // optional instead: an empty string is sent as "", while std::nullopt in the next call leaves
    // the member out.
    Statistics::trickADEvent(StatisticsEvent::load, 2, "r1", "", std::string(), "", "rewarded_video_ad",
                             "start");
    Statistics::trickADEvent(StatisticsEvent::click, 3, "r1", "80", std::nullopt, "get_blessing_bag", "", "",
                             "-3", "no fill");
    // The order of the arguments is not the order on the wire: the type comes last here and first
    // in the report.
    Statistics::trickPlayEvent("get_blessing_bag", "r1", "80", "5", "rewarded_video_ad");
    Statistics::trickShowEvent("seed", "", "button");
    const auto reports = sent();
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(event(reports[0])["data"].dump(), R"({"page":"shop"})");
    EXPECT_EQ(event(reports[1])["data"].dump(),
              R"({"unit_id":"r1","type":"rewarded_video_ad","name":"","status":"start","page":""})")
        << "an empty name is still sent";
    EXPECT_EQ(
        event(reports[2])["data"].dump(),
        R"({"unit_id":"r1","ecpm":"80","position":"get_blessing_bag","err_code":"-3","err_msg":"no fill","page":""})");
    EXPECT_EQ(
        event(reports[3])["data"].dump(),
        R"({"type":"rewarded_video_ad","position":"get_blessing_bag","unit_id":"r1","ecpm":"80","duration":"5","page":""})");
    EXPECT_EQ(event(reports[4])["data"].dump(), R"({"type":"button","name":"seed","page":""})");
}

// For a player's own request 401 ends the login, as the login tests show, but a usage report must
// not have that effect. Code 2 covers an ordinary refusal.
TEST_F(Reports, ARefusedReportIsLoggedAndDroppedWithoutToastOrLogout) {
    game::Global::userModel = std::make_shared<protocol::UserModel>("tok");
    for (int code : {401, 2}) {
        SCOPED_TRACE(code);
        Statistics::trickClickEvent("build", "button");
        app.frames(2);
        // In the second round, a single pending request also shows that the refused report of the
        // first round was not queued again.
        ASSERT_EQ(app.http().pending().size(), 1u);
        // The HTTP status is 200 and the refusal sits in the body, so this exercises the handling
        // of server codes and not of a broken connection.
        app.http().reply(0, {200, nettest::refusal(code, "refused", "登录失效，请重新登录"), ""});
        app.frames(2);
        EXPECT_EQ(toast(), "");
        EXPECT_NE(game::Global::userModel, nullptr) << "the player stays logged in";
        EXPECT_TRUE(app.log().contains("usage report dropped"));
        // Without clearing, the line logged for 401 would satisfy the check for code 2 as well.
        app.log().clear();
    }
    // The player is global and would otherwise still be logged in for the next test.
    game::Global::userModel.reset();
}

TEST(StatisticsPositions, EveryEventTypeHasItsPosition) {
    using protocol::ADEventType;
    // The mapping is not one to one: both build types share a position, and so do both unlock
    // types. LoadReward and the cast number 55 give an empty string.
    const std::vector<std::pair<ADEventType, const char*>> table = {
        {ADEventType::BlessBag, "get_blessing_bag"},
        {ADEventType::DailyTask, "get_daily_double_money"},
        {ADEventType::SupplyMoneyBuild, "build_lack_little_money"},
        {ADEventType::GetMoreMoneyBuild, "build_lack_little_money"},
        {ADEventType::AutoSell, "double_price"},
        {ADEventType::Sparrow, "drive_away_sparrows"},
        {ADEventType::RipeSoon, "accelerated_grain"},
        {ADEventType::CallCustomer, "use_to_get_customers"},
        {ADEventType::AchievementTask, "get_achievement_double_money"},
        {ADEventType::GetMoreMoney, "get_more_money"},
        {ADEventType::AutoCashier, "use_automatic_cashier"},
        {ADEventType::SupplyMoneyUnlock, "unlock_lack_little_money"},
        {ADEventType::GetMoreMoneyUnlock, "unlock_lack_little_money"},
        {ADEventType::FixedTime, "five_minute"},
        {ADEventType::LoadReward, ""},
        {static_cast<ADEventType>(55), ""},
    };
    for (const auto& [type, position] : table) EXPECT_EQ(Statistics::getAdPosition(type), position);
}

}  // namespace
