/*
 * Checks the market's short visual effects by moving game time to just before and just after the
 * moment something should change. MarketFixture has to be opened first, because the effects hang
 * their nodes under the market's canvas or main container. The tests then start an effect directly
 * or through PropHandler, advance the clock, and read scale, position, pool counts or the presence
 * of a node. The margins are a few hundredths of a second, so a changed duration shows up as a
 * failure on one side of a limit.
 */
#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/AppObjectPool.h"
#include "game/frame/Global.h"
#include "game/market/RewardMiniHandler.h"
#include "game/market/WelcomToastHandller.h"
#include "game/market/ZoomBounce.h"
#include "support/MarketFixture.h"

using game::Global;
using markettest::MarketFixture;

namespace {

// The time adds up over the steps: at 0.48 s the popup is still growing, at 0.52 s it has full
// size, at 0.98 s it is still in use and at 1.04 s it is parked.
TEST(RewardEffects, TheRewardPopupGrowsInHalfASecondAndIsPooledHalfASecondLater) {
    MarketFixture m;
    m.open();
    struct Case {
        protocol::RewardType type;
        float diff;
        const char* icon;
        const char* text;
    };
    // Money and satisfaction are cut to whole numbers, not rounded (12.7 gives +12, 3.9 gives +3).
    // The other two keep two decimals and do round: 1.256 gives 1.26.
    const Case cases[] = {{protocol::RewardType::money, 12.7f, "Images/cash_1", "+12"},
                          {protocol::RewardType::redpacket, 0.3f, "Images/red_packet", "+0.30元"},
                          {protocol::RewardType::yuanbao, 1.256f, "Images/yuanbao_2", "+1.26元"},
                          {protocol::RewardType::satisfication, 3.9f, "Images/emoji_atlas_3", "+3"}};
    for (const Case& c : cases) {
        engine::Node* popup = game::AppObjectPool::Instance()->getObject(
            game::GameAsset::RewardMini, {}, {}, Global::instance()->mainContainerTrans.get(), "", false);
        ASSERT_NE(popup, nullptr);
        auto* handler = popup->getComponent<game::RewardMiniHandler>();
        handler->refreshData(c.type, c.diff);
        EXPECT_EQ(handler->infoLabel->text(), c.text);
        EXPECT_EQ(handler->icon->sprite()->path, c.icon);
        // refreshData has to set the small scale itself, since a popup from the pool may come back
        // at the full size of its last use.
        EXPECT_FLOAT_EQ(popup->localScale().x, 0.1f);
        m.advance(0.48);
        EXPECT_LT(popup->localScale().x, 1.f);
        m.advance(0.04);
        EXPECT_EQ(popup->localScale(), (engine::Vec3{1, 1, 1}));
        // Counted after this popup was taken out and compared as a difference, because earlier
        // rounds leave their own popups in the pool.
        const std::size_t parked = game::AppObjectPool::Instance()->parkedCount(game::GameAsset::RewardMini);
        m.advance(0.46);
        EXPECT_EQ(game::AppObjectPool::Instance()->parkedCount(game::GameAsset::RewardMini), parked);
        m.advance(0.06);
        EXPECT_EQ(game::AppObjectPool::Instance()->parkedCount(game::GameAsset::RewardMini), parked + 1);
    }
}

TEST(RewardEffects, ABounceGrowsForItsOutTimeAndComesBackForItsInTime) {
    MarketFixture m;
    m.open();
    engine::Node* thing = m.app().scene().createNode("Thing", Global::instance()->mainContainerTrans.get());
    auto* bounce = thing->addComponent<game::ZoomBounce>();
    bounce->targetScale = {1.2f, 1.2f, 1};
    m.frames(1);  // starts: the bounce begins
    // The figures fit about 0.2 s out and 0.1 s back: a steady climb is near 1.18 after 0.18 s,
    // and near 1.04 on the way back after 0.28 s. The tolerances leave room for roughly one frame
    // of movement.
    m.advance(0.18);
    EXPECT_NEAR(thing->localScale().x, 1.2f, 0.021f);
    EXPECT_TRUE(bounce->running());
    m.advance(0.1);
    EXPECT_NEAR(thing->localScale().x, 1.0f, 0.041f);
    m.advance(0.06);
    EXPECT_EQ(thing->localScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_FALSE(bounce->running());

    // A double bounce runs its second part with the default times.
    bounce->playBounceAnim({0.8f, 0.8f, 0.8f}, {0.9f, 0.9f, 0.9f}, 0.1f, 0.2f);
    // The first part takes 0.1 + 0.2 = 0.3 s, so at 0.32 s only a second part can still be
    // running. By 0.64 s that one is over too.
    m.advance(0.32);
    EXPECT_TRUE(bounce->running()) << "the second bounce follows";
    m.advance(0.32);
    EXPECT_FALSE(bounce->running());
    EXPECT_EQ(thing->localScale(), (engine::Vec3{1, 1, 1}));
}

// The legs last 0.5 s and 1.0 s. With the starting frame counted, 0.76 s is 0.26 s into the second
// leg, which puts y at 0.26 * 2 = 0.52. Arrival is due at 1.5 s, between the checks at 1.46 s and
// 1.56 s.
TEST(RewardEffects, AFlightWithoutTurningTravelsTwoStraightLegs) {
    MarketFixture m;
    m.open();
    int arrived = 0;
    game::PropHandler::playSingleRewardFlyEffect({0, 0, 0}, {1, 0, 0}, {1, 2, 0}, nullptr, 0, 1, 0.5f, 1.0f,
                                                 [&] { ++arrived; });
    // Looked up before any frame runs, so the sprite has to exist as soon as the call returns.
    engine::Node* fly = m.app().node("GameMain/MainCanvas/FlyReward");
    ASSERT_NE(fly, nullptr);
    m.frames(1);
    m.advance(0.24);
    EXPECT_NEAR(fly->worldPosition().x, 0.5f, 0.05f);
    EXPECT_NEAR(fly->worldPosition().y, 0.f, 1e-4f) << "first leg along x only";
    m.advance(0.5);
    EXPECT_NEAR(fly->worldPosition().x, 1.f, 0.05f) << "second leg straight up";
    EXPECT_NEAR(fly->worldPosition().y, 0.52f, 0.05f);
    EXPECT_EQ(fly->localEulerAngles(), (engine::Vec3{0, 0, 0}));
    m.advance(0.7);
    EXPECT_EQ(arrived, 0);
    m.advance(0.1);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(m.app().node("GameMain/MainCanvas/FlyReward"), nullptr);

    // Five sprites: the first and the last report, the ones between do not.
    std::vector<int> reported;
    // The call returns a routine that does its work only while prop() runs it, and three seconds
    // are enough for the last sprite to land.
    m.prop().startRoutine(m.prop().playMultipleRewardFlyEffect(
        {0, 0, 0}, {2, 2, 0}, nullptr, 0.1f, 0.1f, 0, [&](int i) { reported.push_back(i); }, 0, 1, 0.2f, 0.5f,
        0.3f, 5));
    m.advance(3);
    EXPECT_EQ(reported, (std::vector<int>{0, 4}));
}

TEST(RewardEffects, TheWelcomeBannerSlidesInFromTheRightAndGoes) {
    MarketFixture m;
    m.open();
    m.prop().showCallCustomerTips(3);
    engine::Node* toast = m.app().node("GameMain/MainCanvas/MainContainer/WelcomeToast");
    ASSERT_NE(toast, nullptr);
    // Read before any frame passes, so this is the true starting place and the later comparison
    // shows movement to the left.
    const float startX = toast->worldPosition().x;
    EXPECT_GT(startX, 3.75f) << "starts right of the screen";
    m.advance(1.5);
    EXPECT_LT(toast->worldPosition().x, startX);
    m.advance(1.6);
    EXPECT_EQ(m.app().node("GameMain/MainCanvas/MainContainer/WelcomeToast"), nullptr);
}

}  // namespace
