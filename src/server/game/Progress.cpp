/*
 * Handles the counted offers, the two task lists and the money paid for watched videos, all on the
 * state held in the PlayerTurn. Actions raise counters through count; progressOf and statusOf
 * derive a task's state from those counters and the claimed set on each request, so no status is
 * stored. Payments go through PlayerTurn::change, and a video can pay a task's reward ahead of its
 * claim, which videoPaidTasks remembers until taskUpdate closes the task. The day counters rely on
 * renewDay having run for the current day.
 */
#include "server/game/Progress.h"

#include <algorithm>
#include <cmath>

#include "server/game/ApiError.h"
#include "server/game/Views.h"

namespace server {

using protocol::ErrorCode;
using protocol::Json;

namespace {

// These numbers go out as a task's status and come back in taskUpdate, so changing them changes
// the wire format.
enum TaskStatus { UnToStandard = 0, UpToStandard = 1, Finished = 2 };

// Offer kinds of countAdd and reward reasons of videos, as the wire numbers them.
constexpr int kCallCustomer = 0, kAutoCashier = 1, kRipeSoon = 2;
constexpr int kBlessBag = 0, kDailyTask = 1, kSupplyMoneyBuild = 2, kAutoSell = 3, kAchievementTask = 7,
              kGetMoreMoney = 8, kSupplyMoneyUnlock = 20;

// Tab 0 is the achievements and tab 1 the daily tasks; callers derive their daily flag from the
// same number, and the two must agree or progress is read from the wrong map.
const std::vector<TaskDef>& tasksOf(const PlayerTurn& turn, int tab) {
    return tab == 0 ? turn.content.rules().achievementTasks : turn.content.rules().dailyTasks;
}

std::int64_t progressOf(const PlayerTurn& turn, const TaskDef& task, bool daily) {
    const auto& s = turn.state;
    switch (task.taskType) {
        case 0: {  // unlock: done once the named variant is unlocked
            if (task.objType < 0 || task.objType > kCropTypeIndex) return 0;
            // Returns the whole target rather than 1, so that statusOf's comparison with val
            // succeeds whatever val the task carries.
            return s.status(task.objType).unlockMax >= task.objId ? task.val : 0;
        }
        case 1:
            return s.satisfaction;
        case 7:
            if (!daily) return s.totalLoginDay;
            // A daily login task reads the day's map, where renewDay has put 1; the lifetime
            // variant above counts login days instead.
            [[fallthrough]];
        default: {
            if (daily) {
                const auto it = s.dailyProgress.find(task.taskType);
                return it == s.dailyProgress.end() ? 0 : it->second;
            }
            const auto it = s.totalProgress.find(task.taskType);
            return it == s.totalProgress.end() ? 0 : it->second;
        }
    }
}

int statusOf(const PlayerTurn& turn, const TaskDef& task, bool daily) {
    // The claim is looked up first, so a claimed task stays Finished even if its progress would no
    // longer reach the target.
    if (turn.state.claimed.count(task.id)) return Finished;
    return progressOf(turn, task, daily) >= task.val ? UpToStandard : UnToStandard;
}

Json taskJson(const PlayerTurn& turn, const TaskDef& task, bool daily) {
    Json j = Json::object();
    j["id"] = task.id;
    j["status"] = statusOf(turn, task, daily);
    j["task_type"] = task.taskType;
    j["name"] = task.name;
    j["obj_type"] = task.objType;
    j["obj_id"] = task.objId;
    j["val"] = task.val;
    j["money"] = task.money;
    // Capped at the target: 12 done of 10 is sent as 10.
    j["current"] = std::min<std::int64_t>(progressOf(turn, task, daily), task.val);
    return j;
}

// Counts tasks that are done but unclaimed. A task already paid by a video still counts until
// taskUpdate closes it.
int unreceived(const PlayerTurn& turn, int tab) {
    int count = 0;
    for (const auto& task : tasksOf(turn, tab))
        count += statusOf(turn, task, tab == 1) == UpToStandard ? 1 : 0;
    return count;
}

// A claimable task of the tab whose doubled reward covers the amount a video asks for; the least
// generous such task, so a video never pays more than one task's double.
const TaskDef* taskForVideo(const PlayerTurn& turn, int tab, std::int64_t money) {
    const TaskDef* best = nullptr;
    for (const auto& task : tasksOf(turn, tab)) {
        // A task in videoPaidTasks is done but has had its money, so a second video can't be paid
        // from it.
        if (statusOf(turn, task, tab == 1) != UpToStandard || turn.state.videoPaidTasks.count(task.id))
            continue;
        // Both sides are whole yuan. For money 100 and tasks worth 30, 50 and 80, the doubles are
        // 60, 100 and 160: the first is skipped, and 50 wins as the smaller of the rest.
        if (static_cast<std::int64_t>(task.money) * 2 < money) continue;
        if (!best || task.money < best->money) best = &task;
    }
    return best;
}

// An invitee's watched videos earn its inviter: a reward on the first (activation), a little after.
void rewardInviter(PlayerTurn& turn) {
    auto& s = turn.state;
    const auto& rules = turn.content.rules();
    const bool first = !s.activated;
    // Set before the early returns, so the first video uses up the activation even when there is
    // no inviter to pay.
    s.activated = true;
    if (s.inviteMid <= 0 || s.inviteMid == s.mid) return;
    Cents reward = first ? rules.inviteActiveReward : rules.inviteVideoReward;
    // Trims the reward to what is left under the cap for this invitee: with a cap of 1000 cents
    // and 980 already earned, a reward of 50 becomes 20. At or past the cap nothing is paid.
    reward = std::min(reward, rules.inviteFriendCap - s.earnedForInviter);
    if (reward <= 0) return;
    PlayerState inviter;
    try {
        inviter = turn.storage.loadPlayer(s.inviteMid);
    } catch (const std::invalid_argument&) {
        return;  // the inviter's record is gone or damaged; the invitee's own reward still counts
    }
    // The inviter is a separately loaded record, so it has to be saved here; the invitee's side,
    // earnedForInviter, changes in turn.state only.
    PlayerTurn::changeOther(turn.storage, inviter, Currency::invite, reward, "invitee_video", turn.nowMs);
    inviter.inviteEarned += reward;
    turn.storage.savePlayer(inviter);
    s.earnedForInviter += reward;
}

}  // namespace

void Progress::count(PlayerTurn& turn, int taskType, std::int64_t amount) {
    auto& daily = turn.state.dailyProgress[taskType];
    // The sum is formed in 64 bits and held at INT32_MAX before narrowing, so a large amount can't
    // wrap the daily int. A type not seen today starts from the 0 that the map inserts.
    daily = static_cast<int>(std::min<std::int64_t>(daily + amount, INT32_MAX));
    turn.state.totalProgress[taskType] += amount;
}

Json Progress::countAdd(PlayerTurn& turn, const Params& params) {
    const int event = params.integer("event", 0, 2);
    const auto& rules = turn.content.rules();
    auto& s = turn.state;
    if (event == kCallCustomer) {
        const int inc = params.integer("inc", 1, turn.content.videoOnceCount());
        // The batch is accepted or refused as a whole: with a limit of 20 and 18 used, inc 3
        // throws and counts nothing, while inc 2 passes.
        if (s.callsToday + inc > rules.dailyCallCustomer)
            throw ApiError(ErrorCode::CountExceedErr, "daily customer calls used up",
                           "今日招揽次数已用完，明日再来~");
        s.callsToday += inc;
        s.totalCallCustomer += inc;
        count(turn, 4, inc);
    } else {
        // One request is one use, so the value is read only against its bounds and then dropped.
        params.integer("inc", 1, 1);
        int& used = event == kAutoCashier ? s.autoCashToday : s.ripeSoonToday;
        const int allowed = event == kAutoCashier ? rules.dailyAutoCashier : rules.dailyRipeSoon;
        if (used + 1 > allowed)
            throw ApiError(ErrorCode::CountExceedErr, "daily uses spent", "今日次数已用完，明日再来~");
        used += 1;
        if (event == kRipeSoon) {
            for (auto& field : s.field) {
                // Marks the fields that are growing now; a crop planted later is not covered by
                // this use.
                if (field.build.use >= 0 && field.status == static_cast<int>(Plant::Growing))
                    field.ripeSoon = true;
            }
        }
    }
    return Views::normalResult(turn);
}

Json Progress::taskList(PlayerTurn& turn, const Params& params) {
    const int tab = params.integer("type", 0, 1);
    Json items = Json::array();
    for (const auto& task : tasksOf(turn, tab)) items.push_back(taskJson(turn, task, tab == 1));
    Json j = Json::object();
    j["items"] = std::move(items);
    // The daily tasks renew at this server's day boundary, which the panel's countdown shows.
    j["refresh_seconds"] = secondsToNextDay(turn.nowMs, turn.options);
    return j;
}

Json Progress::taskUpdate(PlayerTurn& turn, const Params& params) {
    const int tab = params.integer("type", 0, 1);
    const auto ids = params.texts("task_id", 64, 16);
    params.integer("status", Finished, Finished);
    params.integer("receive_type", 0, 1);
    if (ids.empty()) throw ApiError(ErrorCode::Para, "no task named", "参数错误");
    // Each id is claimed before the next is examined, so an id listed twice is Finished on its
    // second pass and throws.
    for (const auto& id : ids) {
        const auto& tasks = tasksOf(turn, tab);
        const auto it =
            std::find_if(tasks.begin(), tasks.end(), [&](const TaskDef& t) { return t.id == id; });
        if (it == tasks.end()) throw ApiError(ErrorCode::TaskUpdateErr, "unknown task " + id, "任务不存在");
        const int status = statusOf(turn, *it, tab == 1);
        if (status == Finished)
            throw ApiError(ErrorCode::TaskUpdateErr, "task already claimed", "任务已领取");
        if (status != UpToStandard)
            throw ApiError(ErrorCode::TaskUpdateErr, "task not done", "任务正在进行中");
        turn.state.claimed.insert(id);
        // A doubled reward was already paid by its video; the claim then only closes the task.
        if (turn.state.videoPaidTasks.erase(id) == 0)
            turn.change(Currency::money, static_cast<Cents>(it->money) * 100, "task");
    }
    return Views::normalResult(turn);
}

Json Progress::unreceivedCount(PlayerTurn& turn) {
    Json j = Json::object();
    j["everyday_count"] = unreceived(turn, 1);
    j["achievement_count"] = unreceived(turn, 0);
    return j;
}

// Returns cents. A negative eCPM counts as 0, and the configured maximum bounds the result.
// yuanbaoTip calls this too, so the tip and the payment agree for the same eCPM.
Cents Progress::videoYuanbao(const PlayerTurn& turn, double ecpm) {
    if (!turn.canDrawCash()) return 0;
    const auto& rules = turn.content.rules();
    const double yuan = std::max(0.0, ecpm) * rules.videoYuanbaoPerEcpm;
    return std::min(toCents(yuan), rules.videoYuanbaoMax);
}

// Event 20 becomes 2, and 21 and 22 become 8; other events are their own kind. videoFinished
// compares the result with the event stored in the ad network's report, and the daily cap is
// counted by that stored kind.
int Progress::videoRewardKind(int event) {
    constexpr int kGetMoreMoneyUnlock = 21, kGetMoreMoneyBuild = 22;
    if (event == kSupplyMoneyUnlock) return kSupplyMoneyBuild;
    if (event == kGetMoreMoneyUnlock || event == kGetMoreMoneyBuild) return kGetMoreMoney;
    return event;
}

// Runs in two halves: checks that may refuse, then useAdVerification, after which the video is
// paid and counted. A new refusal belongs in the first half, or it would cost the player the
// transaction.
Json Progress::videoFinished(PlayerTurn& turn, const Params& params) {
    params.text("gromore_ad_id", 128);
    const std::string adId = params.text("ad_id", 128);
    const double ecpm = params.number("ecpm", 0, 1e7);
    const std::int64_t money = params.integer("money", 0, 100000000);
    const int event = params.integer("event", 0, 1000);
    const std::string transId = params.text("trans_id", 128);
    auto& s = turn.state;
    (void)adId;
    if (!turn.canDrawCash())
        throw ApiError(ErrorCode::StatusErr, "player may not cash out", "当前账号不能获得视频奖励");
    // Only what the ad network reported for this player and this kind of reward can pay.
    const std::optional<AdVerificationRow> verified =
        transId.empty() ? std::nullopt : turn.storage.findAdVerification(transId);
    if (!verified || verified->mid != s.mid || verified->event != videoRewardKind(event))
        throw ApiError(ErrorCode::RiskErr, "video not verified by the ad network",
                       "视频校验失败，不能获得奖励");
    if (verified->used) throw ApiError(ErrorCode::Exist, "transaction id used before", "该视频奖励已发放");
    // The cap applies per player, reward kind and day, so using up one kind leaves the others
    // open.
    if (turn.storage.adVerificationsUsed(s.mid, verified->event, turn.day) >=
        turn.content.rules().videoDailyCap)
        throw ApiError(ErrorCode::CountExceedErr, "daily video cap reached",
                       "今日视频奖励次数已用完，明日再来~");
    const bool fixedAmount = event == kBlessBag || event == kSupplyMoneyBuild || event == kGetMoreMoney;
    if (fixedAmount && money != turn.content.videoMoney())
        throw ApiError(ErrorCode::Para, "video amount differs from the configured one", "参数错误");
    // Marking the report used is the last check and comes before any payment. A false result is
    // answered like a report already used, so one transaction id can't be paid twice.
    if (!turn.storage.useAdVerification(transId, turn.day, turn.nowMs))
        throw ApiError(ErrorCode::Exist, "transaction id used before", "该视频奖励已发放");

    Cents pay = 0;
    const char* reason = "video";  // booked apart where the audit checks the payment against its source
    switch (event) {
        case kBlessBag:
        case kSupplyMoneyBuild:
        case kGetMoreMoney:
            pay = static_cast<Cents>(turn.content.videoMoney()) * 100;
            break;
        case kAutoSell:
            // The doubled takings: every yuan of the sale pays twice, and that part of the sale is done.
            pay = std::min<Cents>(money * 100, s.pendingAutoSale * 2);
            // Takes off the sale half of what was paid, as each yuan pays double. With 500 cents
            // pending and money 8, pay is min(800, 1000) = 800 and 100 cents stay pending; with
            // money 10, pay is 1000 and nothing stays.
            s.pendingAutoSale -= (pay + 1) / 2;
            reason = "video_auto_sell";
            break;
        case kDailyTask:
        case kAchievementTask: {
            const int tab = event == kDailyTask ? 1 : 0;
            // When no task fits, pay stays 0, but the video still earns yuanbao and is counted
            // below.
            if (const TaskDef* task = taskForVideo(turn, tab, money)) {
                // For a task worth 50 and money 80 this pays 8000 cents. Remembering the id makes
                // the later claim close the task without paying its 50 again.
                pay = std::min<Cents>(money, static_cast<Cents>(task->money) * 2) * 100;
                s.videoPaidTasks.insert(task->id);
                reason = "video_task";
            }
            break;
        }
        default:
            break;  // offers (sparrows, mature at once, calls, cashier) are their own reward
    }
    if (pay > 0) turn.change(Currency::money, pay, reason);
    turn.change(Currency::yuanbao, videoYuanbao(turn, ecpm), "video");
    s.totalAd += 1;
    // Counted after the reward was chosen, so a task that this very video completes can't be the
    // one it pays for.
    count(turn, 5, 1);
    rewardInviter(turn);
    return Views::gamePartInfo(turn, false);
}

// Pays out a waiting reward, in part if asked: with 500 cents pending, money 3 pays 300 and leaves
// 200, while money 10 pays only the 500.
Json Progress::userUpdate(PlayerTurn& turn, const Params& params) {
    const int event = params.integer("event", 0, 1000);
    const std::int64_t money = params.integer("money", 0, 100000000);
    auto& s = turn.state;
    Cents* pending = nullptr;
    const char* reason = "";
    if (event == kAutoSell) {
        pending = &s.pendingAutoSale;
        reason = "auto_sell";
    } else if (event == kSupplyMoneyUnlock) {
        pending = &s.pendingUnlockReward;
        reason = "unlock_reward";
    }
    // A null pointer means an event without a pending balance; it gets the same answer as an empty
    // one.
    if (!pending || *pending <= 0)
        throw ApiError(ErrorCode::UserUpdateErr, "no pending reward of that kind", "没有可领取的奖励");
    const Cents pay = std::min<Cents>(money * 100, *pending);
    *pending -= pay;
    turn.change(Currency::money, pay, reason);
    return Views::gamePartInfo(turn, false);
}

// The ad parameters are read but not kept; the answer carries the ad id from the content
// configuration and no balance changes.
Json Progress::changeAdId(PlayerTurn& turn, const Params& params) {
    params.text("gromore_ad_id", 128);
    params.text("ad_id", 128);
    params.number("ecpm", 0, 1e7);
    Json j = Views::normalResult(turn);
    j["video_ad"] = turn.content.videoAdId();
    return j;
}

Json Progress::yuanbaoTip(PlayerTurn& turn, const Params& params) {
    const double ecpm = params.number("ecpm", 0, 1e7);
    params.integer("tip_type", 0, 1);
    Json j = Views::normalResult(turn);
    const Cents yuanbao = videoYuanbao(turn, ecpm);
    // A player who earns nothing gets an answer without the tip key rather than a tip of 0.00; 150
    // cents would read 1.50.
    if (yuanbao > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(yuanbao) / 100.0);
        j["tip"] = std::string("看视频最高可得") + text + "元宝";
    }
    return j;
}

}  // namespace server
