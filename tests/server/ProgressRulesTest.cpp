/*
 * Checks the rules for daily allowances, tasks and rewarded videos by calling the service
 * directly, on each store. A video reward takes two steps in a fixed order: the ad network reports
 * the transaction, then the player's client claims it. The tests move the fixture's clock to cross
 * local midnight, where allowances and daily tasks start over. Money in the requests is in whole
 * units, while the stored state counts cents, hence the factor 100 in the comparisons.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

// Each test starts with a player logged in. video() builds just the client's claim, while
// verifiedVideo() first has the network report it, so tests pick between them to choose whether a
// claim is backed.
class ProgressRules : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // The base SetUp() may have stopped the test, and a return from there does not end this
        // function, so login must be skipped here.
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
    // A video the ad network verified before the client reports it.
    Json verifiedVideo(int event, int money, const std::string& trans) {
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(adNetworkVerifies(trans, event), 200);
        return video(event, money, trans);
    }
    Json task(const Json& list, const std::string& id) {
        for (const auto& item : list["items"])
            if (item["id"] == id) return item;
        // An unknown id gives a null value. Its status then equals no number, so the comparison in
        // the test fails instead of passing by accident.
        return Json();
    }
};

TEST_P(ProgressRules, CustomerCallsRespectTheDailyAllowanceAndRenewAtLocalMidnight) {
    const int daily = content().rules().dailyCallCustomer;
    const int once = content().videoOnceCount();
    // One call may add at most videoOnceCount. More is refused as a bad request (3), which differs
    // from an allowance that is used up (47).
    EXPECT_EQ(refused(ApiType::countAdd, params({{"event", 0}, {"inc", once + 1}})), 3);
    // Spends the allowance in full steps. The later refusal of a single call needs the daily
    // number to be a multiple of the step; otherwise a remainder would still be free.
    for (int used = 0; used + once <= daily; used += once)
        ok(ApiType::countAdd, params({{"event", 0}, {"inc", once}}));
    EXPECT_EQ(refused(ApiType::countAdd, params({{"event", 0}, {"inc", once}})), 47);
    // 2026-03-02 10:00 local; 13 h 59 min later it is still the same day, one minute more is the next.
    advanceMinutes(13 * 60 + 59);
    EXPECT_EQ(refused(ApiType::countAdd, params({{"event", 0}, {"inc", 1}})), 47);
    advanceMinutes(1);
    ok(ApiType::countAdd, params({{"event", 0}, {"inc", 1}}));
    // Crossing midnight within a running session counts as a second login day, without a new
    // login.
    EXPECT_EQ(state().totalLoginDay, 2);
}

TEST_P(ProgressRules, AutomaticCashierUsesAreCounted) {
    const int daily = content().rules().dailyAutoCashier;
    for (int i = 0; i < daily; ++i) ok(ApiType::countAdd, params({{"event", 1}, {"inc", 1}}));
    EXPECT_EQ(refused(ApiType::countAdd, params({{"event", 1}, {"inc", 1}})), 47);
    // The allowance is already spent, yet the answer is 3 and not 47: the size of the step is
    // checked before what is left.
    EXPECT_EQ(refused(ApiType::countAdd, params({{"event", 1}, {"inc", 2}})), 3);
    // Reads 0 after all uses are gone, so this member tells what remains, not what was used.
    EXPECT_EQ(ok(ApiType::gameInfo)["auto_cash_times"], 0);
}

TEST_P(ProgressRules, TasksProgressFromRealActionsAndAreClaimedOnce) {
    Json daily = ok(ApiType::taskList, params({{"type", 1}}));
    EXPECT_EQ(task(daily, "d_login")["status"], 1) << "logged in today";
    EXPECT_EQ(task(daily, "d_call_10")["status"], 0);
    EXPECT_EQ(ok(ApiType::fetchUnReceiveTaskCount)["everyday_count"], 1);

    const Cents before = state().money;
    // Here refused() serves just to return the code, and 1 means the claim succeeded.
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

    // Two steps of 5 reach the goal of 10 exactly, through the same call the game uses.
    for (int i = 0; i < 2; ++i) ok(ApiType::countAdd, params({{"event", 0}, {"inc", 5}}));
    daily = ok(ApiType::taskList, params({{"type", 1}}));
    EXPECT_EQ(task(daily, "d_call_10")["current"], 10);
    EXPECT_EQ(task(daily, "d_call_10")["status"], 1);

    // Doubled through a video: the video pays twice the reward, the claim then pays nothing more.
    const Cents beforeVideo = state().money;
    ok(ApiType::videoFinished, verifiedVideo(1, 300, "t-double"));
    EXPECT_EQ(state().money - beforeVideo, 300 * 100);
    // With receive type 1 the claim marks the task as taken but adds no money, so the balance
    // stays at the 300 the video paid.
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
    // 14 hours less half a minute, which leaves 30 seconds to midnight.
    advanceMinutes(14 * 60 - 0.5);  // 23:59:30
    const Json lastList = ok(ApiType::taskList, params({{"type", 1}}));
    EXPECT_EQ(lastList["refresh_seconds"], 30);
    ok(ApiType::taskUpdate,
       params({{"type", 1}, {"task_id", Json::array({"d_login"})}, {"status", 2}, {"receive_type", 0}}));
    EXPECT_EQ(task(ok(ApiType::taskList, params({{"type", 1}})), "d_login")["status"], 2);
    // The clock counts milliseconds. Landing exactly on midnight tests the boundary: the new day
    // has begun, so a full 24 hours remain and not 0.
    now += 30 * 1000;  // exactly midnight
    const Json renewed = ok(ApiType::taskList, params({{"type", 1}}));
    EXPECT_EQ(renewed["refresh_seconds"], 24 * 3600);
    EXPECT_EQ(task(renewed, "d_login")["status"], 1) << "claimable again on the new day";
}

TEST_P(ProgressRules, VideosPayOnlyWhatTheAdNetworkVerifiedForThePlayerAndKindOnce) {
    const int videoMoney = content().videoMoney();
    Cents before = state().money;
    ok(ApiType::videoFinished, verifiedVideo(8, videoMoney, "t-1"));
    auto s = state();
    EXPECT_EQ(s.money - before, videoMoney * 100) << "the configured video money";
    EXPECT_EQ(s.yuanbao, 10) << "0.1 yuan of gold ingots for an eCPM of 100";
    EXPECT_EQ(inStore([&](Storage& st) { return st.ledgerSum(mid, "money", "video"); }), videoMoney * 100)
        << "one ledger credit";

    // login() replaces mid, so the first player's id is saved to prove below that the same code
    // leads back to the same player.
    const std::int64_t me = mid;
    login("code-other");
    const std::int64_t other = mid;
    ASSERT_EQ(adNetworkVerifies("t-other", 8), 200);
    login("code-1");
    ASSERT_EQ(mid, me);
    // Verified under kind 4 but claimed under kind 8 below, so the transaction is genuine and just
    // the kind is wrong.
    ASSERT_EQ(adNetworkVerifies("t-sparrow", 4), 200);
    ASSERT_EQ(adNetworkVerifies("t-amount", 0), 200);

    struct Refusal {
        const char* why;
        Json params;
        int code;
    };
    // Each row breaks one condition, so its code can be put down to that condition. Reuse has its
    // own code, 8, while a claim without a matching report gets 66.
    const std::vector<Refusal> refusals = {
        {"reused", video(8, videoMoney, "t-1"), 8},
        {"made up", video(8, videoMoney, "t-never-verified"), 66},
        {"without a transaction", video(8, videoMoney, ""), 66},
        {"another player's", video(8, videoMoney, "t-other"), 66},
        {"verified for another kind", video(8, videoMoney, "t-sparrow"), 66},
        {"an amount the server did not fix", video(0, videoMoney * 10, "t-amount"), 3},
    };
    before = state().money;
    for (const auto& r : refusals) EXPECT_EQ(refused(ApiType::videoFinished, r.params), r.code) << r.why;
    EXPECT_EQ(state().money, before);
    ok(ApiType::videoFinished, video(0, videoMoney, "t-amount"));  // a refused request left it unused
    EXPECT_EQ(state().money - before, videoMoney * 100);

    before = state().money;
    ok(ApiType::videoFinished, verifiedVideo(4, 300, "t-2"));
    EXPECT_EQ(state().money, before) << "a sparrow video pays no money";
    ok(ApiType::videoFinished, verifiedVideo(3, 300, "t-3"));
    EXPECT_EQ(state().money, before) << "no automatic sale is waiting";
    ok(ApiType::videoFinished, verifiedVideo(7, 400, "t-4"));
    EXPECT_EQ(state().money, before) << "no achievement is waiting";
    // An unlock's video is verified under the unlock event and reported under its build kin.
    ok(ApiType::videoFinished, verifiedVideo(20, videoMoney, "t-unlock"));
    // Counts the accepted videos: t-1, t-amount, t-2, t-3, t-4 and t-unlock. Those that paid no
    // money count too, the refused ones do not.
    EXPECT_EQ(state().totalAd, 6);
    (void)other;
    expectBooksHold();
}

TEST_P(ProgressRules, EachRewardKindHasADailyCap) {
    const int cap = content().rules().videoDailyCap;
    ASSERT_GT(cap, 0);
    // Each video needs a new transaction id, or the second would be refused as reused before the
    // cap is reached.
    for (int i = 0; i < cap; ++i) ok(ApiType::videoFinished, verifiedVideo(4, 0, "cap-" + std::to_string(i)));
    EXPECT_EQ(refused(ApiType::videoFinished, verifiedVideo(4, 0, "cap-over")), 47);
    ok(ApiType::videoFinished, verifiedVideo(6, 0, "other-kind"));  // another kind has its own count
    advanceMinutes(24 * 60);
    // Uses video() without a new report: the claim refused yesterday did not use up the
    // transaction, and its verification is still good the next day.
    ok(ApiType::videoFinished, video(4, 0, "cap-over"));  // the next day it pays
}

TEST_P(ProgressRules, TheAdNetworkReportNeedsItsKeyAndAKnownPlayer) {
    EXPECT_EQ(adNetworkVerifies("t-k", 0, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"), 401) << "another key";
    EXPECT_EQ(adNetworkVerifies("t-k", 0, 0, ""), 401) << "no key";
    EXPECT_EQ(adNetworkVerifies("t-k", 0, mid + 1000), 404) << "no such player";
    // The same id is accepted after three refused reports, so those recorded nothing.
    EXPECT_EQ(adNetworkVerifies("t-k", 0), 200);
    EXPECT_EQ(adNetworkVerifies("t-k", 0), 200) << "a repeated report is taken again";
    EXPECT_EQ(adNetworkVerifies("t-k", 4), 409) << "the same transaction for another reward";
    // The signature is right for this text, so the 400 comes from the broken JSON and not from the
    // key check.
    EXPECT_EQ(
        service->adNetworkReport("{not json", protocol::signAdNetworkCallback(kAdNetworkKey, "{not json"))
            .status,
        400);
    EXPECT_EQ(refused(ApiType::videoFinished, video(4, 0, "t-k")), 66)
        << "still verified for the bless bag only";
}

TEST_P(ProgressRules, ConcurrentDuplicatesOfOneVideoPayOnce) {
    ASSERT_EQ(adNetworkVerifies("t-dup", 0), 200);
    const Json body = video(0, content().videoMoney(), "t-dup");
    const Cents before = state().money;
    std::vector<std::thread> threads;
    std::atomic<int> paid{0}, refusedAsUsed{0};
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            // call() returns whatever code comes back, where ok() would expect success from
            // threads that are bound to lose.
            const auto answer = call(ApiType::videoFinished, body, token);
            if (answer.ret == 1) ++paid;
            if (answer.ret == 8) ++refusedAsUsed;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(paid.load(), 1);
    // One paid and seven refused as used account for all eight threads, so no call ended in some
    // other error.
    EXPECT_EQ(refusedAsUsed.load(), 7);
    EXPECT_EQ(state().money - before, content().videoMoney() * 100);
}

TEST_P(ProgressRules, NormalPlayersGetNoVideoRewardAndNoTip) {
    ok(ApiType::switchRole, params({{"role", 0}}));
    EXPECT_EQ(state().role, 0);
    EXPECT_EQ(ok(ApiType::yuanbaoBubbleTip, params({{"ecpm", 100.0f}, {"tip_type", 0}}))["tip"], "");
    // The network did verify this video; the player's role alone causes the refusal with 13.
    EXPECT_EQ(refused(ApiType::videoFinished, verifiedVideo(8, 10, "t-n")), 13);
    EXPECT_EQ(state().yuanbao, 0);
    ok(ApiType::switchRole, params({{"role", 1}}));
    EXPECT_EQ(ok(ApiType::yuanbaoBubbleTip, params({{"ecpm", 100.0f}, {"tip_type", 0}}))["tip"],
              "看视频最高可得0.10元宝");
}

VEGSTALL_ON_EVERY_STORE(ProgressRules);

}  // namespace
}  // namespace server::testing
