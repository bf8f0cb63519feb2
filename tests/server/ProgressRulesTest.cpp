#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

class ProgressRules : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        if (!stopped()) login();
    }
    Json video(int event, int money, const std::string& trans, const std::string& adId = "948000009") {
        return params({{"gromore_ad_id", "948000001"},
                       {"ad_id", adId},
                       {"ecpm", 100.0f},
                       {"money", money},
                       {"event", event},
                       {"trans_id", trans}});
    }
    Json task(const Json& list, const std::string& id) {
        for (const auto& item : list["items"])
            if (item["id"] == id) return item;
        return Json();
    }
};

TEST_P(ProgressRules, CustomerCallsRespectTheDailyAllowanceAndRenewAtLocalMidnight) {
    const int daily = content().rules().dailyCallCustomer;
    const int once = content().videoOnceCount();
    EXPECT_EQ(refused(ApiType::countAdd, params({{"event", 0}, {"inc", once + 1}})), 3);
    for (int used = 0; used + once <= daily; used += once)
        ok(ApiType::countAdd, params({{"event", 0}, {"inc", once}}));
    EXPECT_EQ(refused(ApiType::countAdd, params({{"event", 0}, {"inc", once}})), 47);
    // 2026-03-02 10:00 local; 13 h 59 min later it is still the same day, one minute more is the next.
    advanceMinutes(13 * 60 + 59);
    EXPECT_EQ(refused(ApiType::countAdd, params({{"event", 0}, {"inc", 1}})), 47);
    advanceMinutes(1);
    ok(ApiType::countAdd, params({{"event", 0}, {"inc", 1}}));
    EXPECT_EQ(state().totalLoginDay, 2);
}

TEST_P(ProgressRules, AutomaticCashierUsesAreCounted) {
    const int daily = content().rules().dailyAutoCashier;
    for (int i = 0; i < daily; ++i) ok(ApiType::countAdd, params({{"event", 1}, {"inc", 1}}));
    EXPECT_EQ(refused(ApiType::countAdd, params({{"event", 1}, {"inc", 1}})), 47);
    EXPECT_EQ(refused(ApiType::countAdd, params({{"event", 1}, {"inc", 2}})), 3);
    EXPECT_EQ(ok(ApiType::gameInfo)["auto_cash_times"], 0);
}

TEST_P(ProgressRules, TasksProgressFromRealActionsAndAreClaimedOnce) {
    Json daily = ok(ApiType::taskList, params({{"type", 1}}));
    EXPECT_EQ(task(daily, "d_login")["status"], 1) << "logged in today";
    EXPECT_EQ(task(daily, "d_call_10")["status"], 0);
    EXPECT_EQ(ok(ApiType::fetchUnReceiveTaskCount)["everyday_count"], 1);

    const Cents before = state().money;
    const auto claim = [&](const char* id, int receive) {
        return refused(
            ApiType::taskUpdate,
            params({{"type", 1}, {"task_id", Json::array({id})}, {"status", 2}, {"receive_type", receive}}));
    };
    EXPECT_EQ(claim("d_call_10", 0), 48) << "not done";
    EXPECT_EQ(claim("no_such_task", 0), 48);
    EXPECT_EQ(claim("d_login", 0), 1);
    EXPECT_EQ(state().money - before, 100 * 100);
    EXPECT_EQ(claim("d_login", 0), 48) << "claimed once";
    EXPECT_EQ(task(ok(ApiType::taskList, params({{"type", 1}})), "d_login")["status"], 2);

    for (int i = 0; i < 2; ++i) ok(ApiType::countAdd, params({{"event", 0}, {"inc", 5}}));
    daily = ok(ApiType::taskList, params({{"type", 1}}));
    EXPECT_EQ(task(daily, "d_call_10")["current"], 10);
    EXPECT_EQ(task(daily, "d_call_10")["status"], 1);

    // Doubled through a video: the video pays twice the reward, the claim then pays nothing more.
    const Cents beforeVideo = state().money;
    ok(ApiType::videoFinished, video(1, 300, "t-double"));
    EXPECT_EQ(state().money - beforeVideo, 300 * 100);
    EXPECT_EQ(claim("d_call_10", 1), 1);
    EXPECT_EQ(state().money - beforeVideo, 300 * 100);

    // The next day the daily tasks start over.
    advanceMinutes(24 * 60);
    EXPECT_EQ(task(ok(ApiType::taskList, params({{"type", 1}})), "d_login")["status"], 1);
    EXPECT_EQ(task(ok(ApiType::taskList, params({{"type", 1}})), "d_call_10")["current"], 0);
    expectBooksHold();
}

TEST_P(ProgressRules, TheTaskListTellsWhenTheDailyTasksRenewAndTheyRenewThen) {
    // 2026-03-02 10:00 local (UTC+8): the renewal is 14 h away.
    EXPECT_EQ(ok(ApiType::taskList, params({{"type", 1}}))["refresh_seconds"], 14 * 3600);
    advanceMinutes(14 * 60 - 0.5);  // 23:59:30
    const Json lastList = ok(ApiType::taskList, params({{"type", 1}}));
    EXPECT_EQ(lastList["refresh_seconds"], 30);
    ok(ApiType::taskUpdate,
       params({{"type", 1}, {"task_id", Json::array({"d_login"})}, {"status", 2}, {"receive_type", 0}}));
    EXPECT_EQ(task(ok(ApiType::taskList, params({{"type", 1}})), "d_login")["status"], 2);
    now += 30 * 1000;  // exactly midnight
    const Json renewed = ok(ApiType::taskList, params({{"type", 1}}));
    EXPECT_EQ(renewed["refresh_seconds"], 24 * 3600);
    EXPECT_EQ(task(renewed, "d_login")["status"], 1) << "claimable again on the new day";
}

TEST_P(ProgressRules, VideosPayOnlyWhatTheirEventCanPayAndEachTransactionOnce) {
    const int videoMoney = content().videoMoney();
    Cents before = state().money;
    ok(ApiType::videoFinished, video(8, 100000, "t-1"));
    auto s = state();
    EXPECT_EQ(s.money - before, videoMoney * 100) << "bounded by the configured video money";
    EXPECT_EQ(s.yuanbao, 10) << "0.1 yuan of gold ingots for an eCPM of 100";
    EXPECT_EQ(refused(ApiType::videoFinished, video(8, 10, "t-1")), 8) << "transaction id used before";
    before = state().money;
    ok(ApiType::videoFinished, video(4, 300, "t-2"));
    EXPECT_EQ(state().money, before) << "a sparrow video pays no money";
    ok(ApiType::videoFinished, video(3, 300, "t-3"));
    EXPECT_EQ(state().money, before) << "no automatic sale is waiting";
    ok(ApiType::videoFinished, video(7, 400, "t-4"));
    EXPECT_EQ(state().money, before) << "no achievement is waiting";
    EXPECT_EQ(refused(ApiType::videoFinished, video(8, 10, "")), 66) << "unverified video of a real unit";
    ok(ApiType::videoFinished, video(8, 10, "", kTestAd));
    EXPECT_EQ(state().money - before, 1000) << "the desktop simulation in local mode";
    EXPECT_EQ(state().totalAd, 5);
    expectBooksHold();
}

TEST_P(ProgressRules, NormalPlayersGetNoGoldIngotsAndNoTip) {
    ok(ApiType::switchRole, params({{"role", 0}}));
    EXPECT_EQ(state().role, 0);
    EXPECT_EQ(ok(ApiType::yuanbaoBubbleTip, params({{"ecpm", 100.0f}, {"tip_type", 0}}))["tip"], "");
    ok(ApiType::videoFinished, video(8, 10, "t-n"));
    EXPECT_EQ(state().yuanbao, 0);
    ok(ApiType::switchRole, params({{"role", 1}}));
    EXPECT_EQ(ok(ApiType::yuanbaoBubbleTip, params({{"ecpm", 100.0f}, {"tip_type", 0}}))["tip"],
              "看视频最高可得0.10元宝");
}

VEGSTALL_ON_EVERY_STORE(ProgressRules);

}  // namespace
}  // namespace server::testing
