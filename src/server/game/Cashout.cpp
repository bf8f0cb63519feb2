/*
 * Turns balances into withdrawal rows and links invited players to their inviters. A cash-out
 * request is checked for permission and amount, then handed to the routine of its currency, which
 * checks its own conditions before it charges the balance through the turn and writes the row.
 * Charge and row belong together, because the audit compares their sums for red packets and
 * invitations. Refusals are thrown as ApiError, while the read-only requests build their lists
 * from storage.
 */
#include "server/game/Cashout.h"

#include <algorithm>

#include "server/game/ApiError.h"
#include "server/game/Views.h"

namespace server {

using protocol::ErrorCode;
using protocol::Json;

namespace {

// These numbers are the request's `type` and are stored in the withdrawal rows, which the audit
// also reads by number, so they must keep their meaning.
constexpr int kYuanbao = 0, kRedPacket = 1, kInvite = 2;

const char* typeName(int type) {
    switch (type) {
        case kYuanbao:
            return "元宝提现";
        case kRedPacket:
            return "红包提现";
        default:
            return "邀请收益提现";
    }
}

// Writes only the row and leaves the balance alone; the caller charges it with turn.change() in
// the same turn.
void record(PlayerTurn& turn, int type, Cents amount, const char* name) {
    WithdrawalRow row;
    row.mid = turn.state.mid;
    row.type = type;
    row.amount = amount;
    row.timeMs = turn.nowMs;
    row.typeName = name;
    turn.storage.addWithdrawal(row);
}

std::string yuanText(Cents cents) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(cents) / 100.0);
    return text;
}

// Each tier can be drawn once. Paid tiers are remembered by their position in the content list, so
// reordering that list changes which ones count as paid.
void drawRedPacket(PlayerTurn& turn, Cents amount) {
    auto& s = turn.state;
    const auto& tiers = turn.content.redPacketTiers();
    // Several tiers may share an amount, and the first unpaid one is taken. With tiers of 30, 30
    // and 100 and the first already paid, a request for 30 skips index 0 and matches index 1.
    int match = -1;
    bool paidMatch = false;
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        if (tiers[i].amount != amount) continue;
        if (s.redPacketTiersPaid.count(static_cast<int>(i))) {
            paidMatch = true;
            continue;
        }
        match = static_cast<int>(i);
        break;
    }
    // An amount whose tiers are all used up gets a different error from one that was never
    // offered.
    if (match < 0) {
        if (paidMatch) throw ApiError(ErrorCode::WithdrawDupErr, "tier already paid", "该档位已经提现过了");
        throw ApiError(ErrorCode::WithdrawInvalidErr, "no tier of that amount", "提现金额无效");
    }
    const auto& tier = tiers[static_cast<std::size_t>(match)];
    if (s.redPacket < tier.amount)
        throw ApiError(ErrorCode::WithdrawInvalidErr, "balance too low", "红包余额不足");
    if (s.totalLoginDay < tier.lgd)
        throw ApiError(ErrorCode::WithdrawInvalidErr, "too few login days", "累积登录天数不足");
    if (s.satisfaction < tier.stf)
        throw ApiError(ErrorCode::WithdrawInvalidErr, "satisfaction too low", "满意度不足");
    // Whole levels count: 299 hundredths are level 2 and do not meet a tier that asks for 3.
    if (s.levelHundredths / 100 < tier.lvl)
        throw ApiError(ErrorCode::WithdrawInvalidErr, "level too low", "等级不足");
    turn.change(Currency::redPacket, -tier.amount, "withdraw");
    s.redPacketTiersPaid.insert(match);
    record(turn, kRedPacket, tier.amount, typeName(kRedPacket));
}

// Pays any amount from 30 fen up to what the ingots are worth at the rate of the player's
// satisfaction, where `yb` units of balance buy `wd` fen.
void drawYuanbao(PlayerTurn& turn, Cents amount) {
    auto& s = turn.state;
    const auto& rate = Cashout::rateFor(turn.content, s.satisfaction);
    // Content accepts a `wd` of 0, and the rounding below divides by it.
    if (rate.wd <= 0) throw ApiError(ErrorCode::WithdrawInvalidErr, "rate pays nothing", "提现金额无效");
    // Rounded down: a balance of 1050 at 100 to 3 is worth 31 fen, not 31.5.
    const Cents worth = s.yuanbao * rate.wd / rate.yb;
    if (amount < 30)
        throw ApiError(ErrorCode::WithdrawInvalidErr, "below the minimum", "微信打款最低金额0.3元");
    if (amount > worth)
        throw ApiError(ErrorCode::WithdrawInvalidErr, "more than the ingots are worth", "元宝余额不足");
    // Ingots worth the amount, rounded up, never more than the balance.
    const Cents spent = std::min(s.yuanbao, (amount * rate.yb + rate.wd - 1) / rate.wd);
    turn.change(Currency::yuanbao, -spent, "withdraw");
    // The row holds the money paid, whereas the ledger entry above holds the ingots spent.
    record(turn, kYuanbao, amount, typeName(kYuanbao));
}

void drawInvite(PlayerTurn& turn, Cents amount) {
    const auto& amounts = turn.content.inviteAmounts();
    // The offered amounts are whole yuan, so an entry of 5 matches a request of 500 fen. Unlike a
    // red-packet tier, an amount can be drawn again while the balance lasts.
    const bool offered = std::any_of(amounts.begin(), amounts.end(),
                                     [&](int a) { return static_cast<Cents>(a) * 100 == amount; });
    if (!offered) throw ApiError(ErrorCode::WithdrawInvalidErr, "amount not offered", "提现金额无效");
    if (turn.state.inviteBalance < amount)
        throw ApiError(ErrorCode::WithdrawInvalidErr, "balance too low", "余额不足");
    turn.change(Currency::invite, -amount, "withdraw");
    record(turn, kInvite, amount, typeName(kInvite));
}

}  // namespace

// Walks up the tiers until one asks for more than the player has, so the list must be in ascending
// order of `stf`. With 0, 50 and 100, a satisfaction of 70 gets the second. A player below the
// first tier still gets the first, and parsing refuses an empty list, so there is one to return.
const YuanbaoRateDef& Cashout::rateFor(const Content& content, int satisfaction) {
    const auto& rates = content.yuanbaoRates();
    std::size_t chosen = 0;
    if (rates.size() >= 2 && satisfaction > rates[0].stf) {
        for (std::size_t i = 1; i < rates.size() && rates[i].stf <= satisfaction; ++i) chosen = i;
    }
    return rates[chosen];
}

Json Cashout::drawCashAdd(PlayerTurn& turn, const Params& params) {
    const double amount = params.number("amount", 0, 1e6);
    const int type = params.integer("type", 0, 2);
    if (!turn.canDrawCash())
        throw ApiError(ErrorCode::WithdrawInvalidErr, "player may not cash out", "当前账号暂不支持提现");
    const Cents cents = toCents(amount);
    // Tested after rounding to fen, so 0.004 yuan is refused as nothing.
    if (cents <= 0) throw ApiError(ErrorCode::WithdrawInvalidErr, "nothing to pay", "提现金额无效");
    if (type == kRedPacket) drawRedPacket(turn, cents);
    if (type == kYuanbao) drawYuanbao(turn, cents);
    if (type == kInvite) drawInvite(turn, cents);
    return Views::gamePartInfo(turn, false);
}

// A player who may not cash out, or who has had the gift, gets the normal result without
// `withdraw_value` rather than an error.
Json Cashout::drawFirst(PlayerTurn& turn, const Params& params) {
    const double ecpm = params.number("ecpm", 0, 1e7);
    if (ecpm < 0.1) throw ApiError(ErrorCode::Para, "eCPM below 0.1", "参数错误");
    Json j = Views::normalResult(turn);
    if (!turn.canDrawCash() || turn.state.firstWithdrawDone) return j;
    const Cents amount = turn.content.rules().firstWithdraw;
    // The first cash-out is a gift paid straight out: granted and withdrawn in one go.
    turn.change(Currency::redPacket, amount, "first_withdraw");
    // The two entries cancel out, leaving the balance as it was, while the "withdraw" entry gives
    // the row below its counterpart in the ledger.
    turn.change(Currency::redPacket, -amount, "withdraw");
    turn.state.firstWithdrawDone = true;
    record(turn, kRedPacket, amount, "新人首次提现");
    j["withdraw_value"] = fromCents(amount);
    return j;
}

Json Cashout::drawRecords(PlayerTurn& turn, const Params& params) {
    const auto types = params.integers("type", 0, 2, 3);
    Json items = Json::array();
    for (const auto& row : turn.storage.withdrawals(turn.state.mid, types)) {
        Json item = Json::object();
        item["amount"] = fromCents(row.amount);
        item["create_time"] = row.timeMs;
        item["type"] = row.type;
        item["type_name"] = row.typeName;
        items.push_back(std::move(item));
    }
    Json j = Json::object();
    j["items"] = std::move(items);
    return j;
}

Json Cashout::drawSlogan(PlayerTurn& turn, const Params& params) {
    // A missing or negative time counts as 0.
    const std::int64_t after = std::max<std::int64_t>(0, params.optionalInteger64("time").value_or(0));
    Json items = Json::array();
    for (const auto& row : turn.storage.recentWithdrawals(after, turn.content.rules().sloganCount)) {
        const std::string name = row.nick.empty() ? "玩家" + std::to_string(row.mid) : row.nick;
        Json item = Json::object();
        // A blank state with just the id and picture is enough for the avatar address and saves
        // loading the whole player.
        PlayerState who;
        who.mid = row.mid;
        who.image = row.image;
        item["url"] = Views::avatarUrl(turn.options, who);
        item["text"] = name + "成功提现" + yuanText(row.amount) + "元";
        items.push_back(std::move(item));
    }
    Json j = Json::object();
    j["items"] = std::move(items);
    j["time"] = turn.nowMs;
    return j;
}

Json Cashout::inviteAdd(PlayerTurn& turn, const Params& params) {
    const std::string code = params.text("code", 64);
    if (code.empty()) throw ApiError(ErrorCode::InviteCodeErr, "empty code", "请输入邀请码");
    auto& s = turn.state;
    // The inviter is set once and cannot be replaced.
    if (s.inviteMid > 0) throw ApiError(ErrorCode::InviteExistErr, "already invited", "您已经填写过邀请码了");
    const auto inviter = turn.storage.findPlayerByInviteCode(code);
    if (!inviter || *inviter == s.mid) throw ApiError(ErrorCode::InviteCodeErr, "unknown code", "邀请码无效");
    PlayerState other = turn.storage.loadPlayer(*inviter);
    // Only a newcomer can be brought in: an account older than the inviter's (or as old) was not
    // invited by it, whatever code it types.
    const bool newer = s.createdMs > other.createdMs || (s.createdMs == other.createdMs && s.mid > other.mid);
    // Creation time with the id as tie-breaker puts players in a strict order, so two players
    // cannot invite each other.
    if (!newer)
        throw ApiError(ErrorCode::InviteCodeErr, "invitee is not newer than the inviter",
                       "只有新用户才能填写邀请码");
    s.inviteMid = *inviter;
    Json j = Json::object();
    j["mid"] = *inviter;
    return j;
}

Json Cashout::inviteFriend(PlayerTurn& turn) {
    Json items = Json::array();
    for (const auto mid : turn.storage.invitees(turn.state.mid)) {
        try {
            items.push_back(Views::friendOf(turn.options, turn.storage.loadPlayer(mid)));
        } catch (const std::invalid_argument&) {
            // A damaged friend record is left out of the list rather than failing it.
        }
    }
    Json j = Json::object();
    j["items"] = std::move(items);
    return j;
}

Json Cashout::inviteGet(PlayerTurn& turn) {
    Json friends = inviteFriend(turn);
    Json j = Json::object();
    j["invite_amount"] = fromCents(turn.state.inviteBalance);
    // The count must be taken before the list is moved out below. It leaves out the damaged
    // records that inviteFriend() skips.
    j["invite_count"] = static_cast<int>(friends["items"].size());
    j["items"] = std::move(friends["items"]);
    return j;
}

}  // namespace server
