/*
 * Decides whether a payout step can be paid and which ingot rate applies, working only on the
 * values passed in. check tests balance, login days, satisfaction and level in that order and
 * returns at the first shortfall, so text, ratio and bar describe that one condition.
 */
#include "game/cashout/DrawCashRules.h"

#include <fmt/format.h>

#include "game/data/CashCents.h"

namespace game {

namespace {
constexpr const char* kRed = "<color=#eb5c41>";
constexpr const char* kEnd = "</color>";

float quotient(double have, double need) {
    // A requirement of zero counts as fulfilled and avoids a division by zero.
    return need > 0 ? static_cast<float>(have / need) : 1.f;
}
}  // namespace

DrawCashRules::Verdict DrawCashRules::check(const protocol::DrawCashItem& step,
                                            const protocol::UserModel& user, int totalLoginDay) {
    Verdict v;
    // Money compared in whole fen: a balance of 1.5 shown as 1.5 is not "short" of a 1.5 step.
    if (CashCents::fromYuan(user.red_packet) < CashCents::fromYuan(step.amount)) {
        v.condition = fmt::format("用户余额达到{}{}{}元，当前为{}{}{}元", kRed, step.amount, kEnd, kRed,
                                  user.red_packet, kEnd);
        v.ratio = fmt::format("{}{}元{}/{}元", kRed, user.red_packet, kEnd, step.amount);
        // For example, 1.62 of 5 yuan fills the bar to 0.324.
        v.fill = quotient(user.red_packet, step.amount);
        return v;
    }
    if (totalLoginDay < step.lgd) {
        v.condition = fmt::format("累积登录{}{}{}天即可提现，当前累积登录{}{}{}天", kRed, step.lgd, kEnd,
                                  kRed, totalLoginDay, kEnd);
        v.ratio = fmt::format("{}{}{}天/{}天", kRed, totalLoginDay, kEnd, step.lgd);
        v.fill = quotient(totalLoginDay, step.lgd);
        return v;
    }
    if (user.satisfaction < step.stf) {
        v.condition =
            fmt::format("满意度达到{}{}{}，当前{}{}{}", kRed, step.stf, kEnd, kRed, user.satisfaction, kEnd);
        v.ratio = fmt::format("{}{}{}/{}", kRed, user.satisfaction, kEnd, step.stf);
        v.fill = quotient(user.satisfaction, step.stf);
        return v;
    }
    // The fraction of a level does not count: 2.4 becomes 2, so a step asking for 3 fails and
    // shows 2/3.
    const int level = static_cast<int>(user.level);
    if (level < step.lvl) {
        v.condition = fmt::format("等级达到{}{}{}级，当前{}{}{}级", kRed, step.lvl, kEnd, kRed, level, kEnd);
        v.ratio = fmt::format("{}{}{}/{}", kRed, level, kEnd, step.lvl);
        v.fill = quotient(level, step.lvl);
        return v;
    }
    v.met = true;
    v.condition = "所有条件已满足，可以提现";
    v.fill = 1;
    return v;
}

const protocol::YuanbaoRate* DrawCashRules::rateFor(const std::vector<protocol::YuanbaoRate>& rates,
                                                    int satisfaction) {
    if (rates.empty()) return nullptr;
    std::size_t chosen = 0;
    // Tiers must be sorted by rising stf, as the loop stops at the first one out of reach. With 0,
    // 50 and 80, a satisfaction of 68 picks the second; below the first threshold the first tier
    // still applies.
    if (satisfaction > rates[0].stf && rates.size() >= 2)
        for (std::size_t i = 1; i < rates.size() && rates[i].stf <= satisfaction; ++i) chosen = i;
    return &rates[chosen];
}

}  // namespace game
