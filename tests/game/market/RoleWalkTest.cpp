#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/market/Role.h"
#include "game/market/RoleBubbleHandler.h"
#include "support/MarketFixture.h"

using game::Global;
using game::RoleStatu;
using game::RoleType;
using markettest::MarketFixture;

namespace {

game::RoleHandller* onlyRole(MarketFixture& m) {
    auto roles = m.walkingRoles();
    return roles.size() == 1 ? roles.front() : nullptr;
}

protocol::GamePartInfoPtr paid(float money) {
    auto info = std::make_shared<protocol::GamePartInfo>();
    info->money = money;
    return info;
}

TEST(RoleWalk, ACustomerPicksItsSlotsQueuesAndPaysOnATap) {
    MarketFixture m;
    m.setShelf(0, {1, 2, -1, -1, -1, -1, -1, -1});
    m.config().customer = {1, 1, 2, 1};  // exactly one crop
    m.config().stranger.few_interval = 99;
    m.open();
    m.prop().callCustomer(RoleType::customer, false);
    game::RoleHandller* role = onlyRole(m);
    ASSERT_NE(role, nullptr);
    std::shared_ptr<game::Role> visit = role->role;
    EXPECT_EQ(visit->nextRolePos.type, game::RolePosType::PickBottom);
    ASSERT_TRUE(visit->nextRolePos.shelfCrop);
    EXPECT_TRUE(visit->nextRolePos.shelfCrop->dispatched);
    EXPECT_EQ(visit->nextRolePos.shelfCrop->posInShelf, 1) << "the front shelf is taken from its far end";
    ASSERT_EQ(Global::instance()->movingQueue.size(), 1u);

    for (int i = 0; i < 500 && m.server().count("shelfPick") == 0; ++i) m.frames(1);
    ASSERT_EQ(m.server().count("shelfPick"), 1u);
    EXPECT_EQ(m.server().calls("shelfPick")[0]->params["position"], 1);
    EXPECT_EQ(m.server().calls("shelfPick")[0]->params["event"], 0);
    EXPECT_FALSE(visit->nextRolePos.shelfCrop->dispatched) << "the mark goes when the pick starts";
    EXPECT_EQ(visit->crops, std::vector<int>{2});
    m.server().answer("shelfPick", m.shelfAnswerWithout(0, 1));
    EXPECT_LT(m.infos().shelf[0]->crops[1], 0);

    for (int i = 0; i < 500 && visit->statu != RoleStatu::waitingPay; ++i) m.frames(1);
    ASSERT_EQ(visit->statu, RoleStatu::waitingPay);
    ASSERT_EQ(Global::instance()->cashierQueue.size(), 1u);
    engine::Node* cash = role->cashIconTrans();
    ASSERT_NE(cash, nullptr) << "the head of the queue shows its cash bubble";
    EXPECT_TRUE(visit->callNext) << "reaching the cashier brings the next self-arriving customer";
    EXPECT_EQ(m.walkingRoles().size(), 2u);
    EXPECT_EQ(Global::instance()->movingQueue.size(), 1u) << "the next one walks in its place";

    m.app().tap(cash->path());
    ASSERT_EQ(m.server().count("rolePay"), 1u);
    EXPECT_EQ(m.server().calls("rolePay")[0]->params["crops"], protocol::Json::array({2}));
    EXPECT_EQ(visit->statu, RoleStatu::paying);
    m.server().answer("rolePay", paid(180));
    EXPECT_EQ(visit->statu, RoleStatu::paied);
    EXPECT_FLOAT_EQ(m.user().money, 180);
    ASSERT_FALSE(m.host().calls.empty());
    EXPECT_TRUE(m.host().calls.back().showAnim);
    EXPECT_TRUE(Global::instance()->cashierQueue.empty());
    EXPECT_EQ(visit->nextRolePos.type, game::RolePosType::end);

    for (int i = 0; i < 800 && role->role == visit; ++i) m.frames(1);
    EXPECT_NE(role->role, visit) << "the customer walked out and went back to the pool";
    EXPECT_EQ(visit->statu, RoleStatu::end);
}

}  // namespace
