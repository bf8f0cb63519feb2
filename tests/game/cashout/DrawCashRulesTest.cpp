/*
 * Pins the arithmetic and wording behind a cash-out. The first half checks how yuan and ingots
 * become whole fen and when the result reaches the payment minimum. The second half feeds a
 * cash-out step and a player to the rules and compares the explanation, progress text and bar
 * fill, then looks up the ingot rate for a satisfaction value. The tests share no state, so their
 * order doesn't matter.
 */
#include "game/cashout/DrawCashRules.h"

#include <gtest/gtest.h>

#include "game/data/CashCents.h"

namespace game {
namespace {

TEST(CashCents, AmountsStayWholeFen) {
    EXPECT_EQ(CashCents::fromYuan(0.57f), 57) << "0.57f is 0.569999…; truncating would pay 0.56";
    EXPECT_EQ(CashCents::fromYuan(1.5f), 150);
    // A negative amount, NaN and a sum too large for a 64-bit count all give 0. 1e30 yuan would be
    // 1e32 fen, while the type ends near 9.2e18.
    EXPECT_EQ(CashCents::fromYuan(-1), 0);
    EXPECT_EQ(CashCents::fromYuan(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(CashCents::fromYuan(1e30), 0);
    EXPECT_EQ(CashCents::text(57), "0.57");
    EXPECT_EQ(CashCents::text(1200), "12.00");
    EXPECT_EQ(CashCents::text(5), "0.05");
    EXPECT_FLOAT_EQ(CashCents::toYuan(57), 0.57f);
}

TEST(CashCents, IngotWorthIsTestedAgainstTheMinimumBeforeTruncating) {
    // At 100 ingots to 1 yuan, one ingot is worth one fen, so 30.49 ingots pay 30 and 29.99 ingots
    // pay 29 and miss the minimum.
    const protocol::YuanbaoRate hundredToOne{0, 100, 1};
    struct Case {
        float yuanbao;
        bool payable;
        std::int64_t paid;
    };
    for (const Case& c : {Case{30.49f, true, 30}, Case{29.99f, false, 29}, Case{30.0f, true, 30},
                          Case{57.0f, true, 57}, Case{0.f, false, 0}}) {
        const auto worth = CashCents::yuanbaoWorth(c.yuanbao, hundredToOne);
        EXPECT_EQ(worth.atLeast(CashCents::kWeChatMinimum), c.payable) << c.yuanbao;
        EXPECT_EQ(worth.cents(), c.paid) << c.yuanbao;
    }
    EXPECT_EQ(CashCents::yuanbaoWorth(57.f, {0, 0, 1}).cents(), 0) << "a broken rate is worth nothing";
    // 0.57 yuan of ingots at 1:1 stays 0.57.
    EXPECT_EQ(CashCents::yuanbaoWorth(0.57f, {0, 1, 1}).cents(), 57);
}

protocol::UserModel player(float redPacket, int satisfaction, float level) {
    protocol::UserModel user;
    user.red_packet = redPacket;
    user.satisfaction = satisfaction;
    user.level = level;
    return user;
}

TEST(DrawCashRules, TheFirstUnmetConditionInOrderIsExplained) {
    const protocol::DrawCashItem step(1.5f, 30, 2, 3, false);  // amount, satisfaction, level, login days
    struct Case {
        protocol::UserModel user;
        int days;
        std::string condition, ratio;
        float fill;
    };
    // Rows follow the order of the checks: balance, login days, satisfaction, level. The first
    // player fails all four and is told about the balance alone. Fill is current over required,
    // 0.3 / 1.5 = 0.2. Level 1.99 counts as 1, giving 1 / 2 and not 0.995.
    const Case cases[] = {
        {player(0.3f, 0, 0), 0,
         "用户余额达到<color=#eb5c41>1.5</color>元，当前为<color=#eb5c41>0.3</color>元",
         "<color=#eb5c41>0.3元</color>/1.5元", 0.2f},
        {player(1.5f, 0, 0), 1,
         "累积登录<color=#eb5c41>3</color>天即可提现，当前累积登录<color=#eb5c41>1</color>天",
         "<color=#eb5c41>1</color>天/3天", 1.f / 3},
        {player(2.f, 15, 0), 3, "满意度达到<color=#eb5c41>30</color>，当前<color=#eb5c41>15</color>",
         "<color=#eb5c41>15</color>/30", 0.5f},
        {player(2.f, 30, 1.99f), 3, "等级达到<color=#eb5c41>2</color>级，当前<color=#eb5c41>1</color>级",
         "<color=#eb5c41>1</color>/2", 0.5f},
        {player(1.5f, 30, 2.f), 3, "所有条件已满足，可以提现", "", 1.f},
    };
    for (const auto& c : cases) {
        const auto v = DrawCashRules::check(step, c.user, c.days);
        EXPECT_EQ(v.met, c.ratio.empty()) << c.condition;
        EXPECT_EQ(v.condition, c.condition);
        EXPECT_EQ(v.ratio, c.ratio);
        EXPECT_FLOAT_EQ(v.fill, c.fill) << c.condition;
    }
}

TEST(DrawCashRules, RateTierFollowsSatisfaction) {
    // The first field is the satisfaction a tier starts at. 99 still gets the 50 tier, 100 moves
    // on, and 0 lies below every tier yet gets the first.
    const std::vector<protocol::YuanbaoRate> rates{{50, 100, 1}, {100, 80, 1}, {200, 60, 1}};
    struct Case {
        int satisfaction, yb;
    };
    for (const Case& c : {Case{0, 100}, Case{50, 100}, Case{99, 100}, Case{100, 80}, Case{250, 60}})
        EXPECT_EQ(DrawCashRules::rateFor(rates, c.satisfaction)->yb, c.yb) << c.satisfaction;
    // An empty table gives a null pointer, so a caller has to check before reading the rate.
    EXPECT_EQ(DrawCashRules::rateFor({}, 10), nullptr);
}

}  // namespace
}  // namespace game
