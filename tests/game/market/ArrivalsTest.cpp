/*
 * Drives customers into a market built by MarketFixture and checks who walks in with them. A call
 * to callCustomer can add more than the requested role: a customer who arrives unprompted also
 * advances the passer and thief counters, which may bring further visitors at once. The tests set
 * configuration and shelf stock first, then open the market, then call customers, and finally read
 * the visits off the walking roles and the counters off the prop handler.
 */
#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/market/Role.h"
#include "game/market/RoleBubbleHandler.h"
#include "support/MarketFixture.h"

using game::Global;
using game::RoleType;
using markettest::MarketFixture;

namespace {

// A crop index of 0 or more fills a slot and -1 leaves it empty, so kFull is eight slots of crop
// 1.
const std::vector<int> kFull(8, 1);
const std::vector<int> kEmpty(8, -1);

// Copying the shared pointers keeps each visit readable on its own. The order of the walking roles
// is kept, and the tests use back() to get the latest arrival.
std::vector<std::shared_ptr<game::Role>> visits(MarketFixture& m) {
    std::vector<std::shared_ptr<game::Role>> out;
    for (auto* r : m.walkingRoles()) out.push_back(r->role);
    return out;
}

int countKind(MarketFixture& m, RoleType kind) {
    int n = 0;
    // The comparison yields 0 or 1, so each matching visit adds one.
    for (auto& v : visits(m)) n += v->roleType == kind;
    return n;
}

TEST(Arrivals, ACustomerWhoFindsNothingBecomesAPasserWithAStrangerLine) {
    MarketFixture m;
    m.open();
    // Both rounds run in the same market, which is why two figures are walking at the end.
    for (bool called : {false, true}) {
        m.prop().callCustomer(RoleType::customer, called);
        auto v = visits(m).back();
        EXPECT_EQ(v->roleType, RoleType::passer);
        EXPECT_EQ(v->firstDialogTip, "空的") << "an empty stall's line";
        EXPECT_EQ(v->isCall, called);
        EXPECT_EQ(v->walkPosList.size(), 0u);
        EXPECT_EQ(v->nextRolePos.type, game::RolePosType::end);
    }
    EXPECT_EQ(m.prop().passerIntervalCount, 0) << "passers count for no interval";
    EXPECT_EQ(m.prop().thiefIntervalCount, 0);
    EXPECT_EQ(m.walkingRoles().size(), 2u) << "no passer by the counter while the stall is empty";
    auto bubble = m.walkingRoles().front()->roleBubbleHandler.get();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->tipBubble->activeSelf());
    EXPECT_EQ(bubble->tipLabel->text(), "空的");
}

TEST(Arrivals, PassersAndThievesComeByTheCountersOfSelfArrivingCustomers) {
    struct Case {
        const char* name;
        std::vector<int> shelf0, shelf1;
        int customers;
        int passers, thieves;
    };
    // A thief comes every fourth customer here. Six customers on full shelves give 6 / 3 = 2
    // passers and 6 / 4 = 1 thief; with one shelf empty, four give 4 / 2 = 2 and 4 / 4 = 1, while
    // three give one passer and no thief.
    const Case cases[] = {
        {"full: a passer every third customer", kFull, kFull, 6, 2, 1},
        {"few: every second customer", kFull, kEmpty, 4, 2, 1},
        {"few, three customers", kFull, kEmpty, 3, 1, 0},
    };
    for (const Case& c : cases) {
        MarketFixture m;
        m.config().customer = {1, 1, 2, 1};
        m.config().thief.interval = 4;
        m.setShelf(0, c.shelf0);
        m.setShelf(1, c.shelf1);
        m.open();
        for (int i = 0; i < c.customers; ++i) m.prop().callCustomer(RoleType::customer, false);
        EXPECT_EQ(countKind(m, RoleType::passer), c.passers) << c.name;
        EXPECT_EQ(countKind(m, RoleType::thief), c.thieves) << c.name;
        EXPECT_EQ(countKind(m, RoleType::customer), c.customers) << c.name;
    }
    // Called customers count for neither.
    MarketFixture m;
    m.setShelf(0, kFull);
    m.setShelf(1, kFull);
    m.open();
    // Eight calls would be enough to reach an interval of three; eight figures in total show that
    // nobody came along with them.
    for (int i = 0; i < 8; ++i) m.prop().callCustomer(RoleType::customer, true);
    EXPECT_EQ(m.prop().passerIntervalCount, 0);
    EXPECT_EQ(m.walkingRoles().size(), 8u);
}

TEST(Arrivals, AThiefWithNothingToStealDoesNotComeButItsCounterIsReset) {
    MarketFixture m;
    m.config().customer = {8, 8, 9, 8};  // the customer takes everything
    // With an interval of 1 the first customer already makes a thief due, so his absence can only
    // come from the emptied shelf. The counter must still return to 0.
    m.config().thief.interval = 1;
    m.setShelf(0, kFull);
    m.open();
    m.prop().callCustomer(RoleType::customer, false);
    EXPECT_EQ(countKind(m, RoleType::thief), 0);
    EXPECT_EQ(m.prop().thiefIntervalCount, 0);
    EXPECT_EQ(m.walkingRoles().size(), 1u);
}

TEST(Arrivals, DuringTheTutorialEveryVisitorTakesOneCrop) {
    MarketFixture m({.tutorial = true});
    m.config().customer = {5, 5, 3, 2};
    // Customer and thief are both configured to take several crops, so a pickWeight of 1 must come
    // from the tutorial.
    m.config().thief.pick_crop_min = 4;
    m.config().thief.pick_crop_max = 4;
    m.setShelf(0, kFull);
    m.setShelf(1, kFull);
    m.open();
    m.prop().callCustomer(RoleType::customer, true);
    m.prop().callCustomer(RoleType::thief, false);
    for (auto& v : visits(m)) EXPECT_EQ(v->pickWeight, 1);
}

}  // namespace

TEST(Arrivals, IntervalsBelowOneAreClampedWithALogLineAndNeverCallVisitorsWithoutEnd) {
    MarketFixture m;
    m.config().customer = {1, 1, 2, 1};
    m.config().stranger.full_interval = 0;  // absent in the configuration
    m.config().stranger.few_interval = -3;
    m.config().thief.interval = 0;
    m.setShelf(0, kFull);
    m.setShelf(1, kFull);
    // The clamping happens while the market opens, so the log lines and corrected values can be
    // checked before anyone is called.
    m.open();
    for (const char* member : {"stranger.full_interval", "stranger.few_interval", "thief.interval"})
        EXPECT_TRUE(m.app().log().contains(member)) << member;
    EXPECT_EQ(m.config().thief.interval, 1);
    EXPECT_EQ(m.config().stranger.full_interval, 1);
    m.prop().callCustomer(RoleType::customer, false);
    // An interval of 1: each self-arriving customer brings one thief and one passer-by, and no more.
    EXPECT_EQ(countKind(m, RoleType::customer), 1);
    EXPECT_EQ(countKind(m, RoleType::thief), 1);
    EXPECT_EQ(countKind(m, RoleType::passer), 1);
}
