/*
 * Runs the market scene on simulated time and checks what its timers set off: automatic service at
 * the cashier, bless bags, the health reminder and the slogan bar. Configuration and stored values
 * are put in place before the fixture opens the scene, because opening it reads them. Long waits
 * are cut short by writing the timer fields directly or by moving the clock, after which some
 * frames must run for the timers to act. Results are read from the handler's fields, the scene's
 * nodes, the requests counted by the fixture's server and the recorded native calls.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/image/Bitmap.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/data/GameUtil.h"
#include "game/data/StoreKeys.h"
#include "game/frame/Global.h"
#include "game/market/MarketHooks.h"
#include "game/market/Role.h"
#include "game/market/RoleSalerHandler.h"
#include "support/MarketFixture.h"

using game::Global;
using game::RoleType;
using markettest::MarketFixture;

namespace {

const std::string kMarket = "GameMain/MainBgCanvas/Market/";
// Drawn over the walking figures once the scene runs.
const std::string kOver = "GameMain/MainCanvas/MainContainer/";

// Gives the first keeper in the scene, or null when there is none. Look it up again after frames
// have run instead of holding the pointer, since the keeper leaves the scene once the service is
// over.
game::RoleSalerHandler* keeper(MarketFixture& m) {
    for (auto* k : m.app().scene().findComponents<game::RoleSalerHandler>(false)) return k;
    return nullptr;
}

TEST(MarketTimers, AutomaticServiceResumesFromTwoSecondsOnly) {
    struct Case {
        float stored;
        bool resumes;
    };
    for (Case c : {Case{1.9f, false}, Case{2.0f, true}, Case{0, false}}) {
        MarketFixture m;
        // Has to be stored before `open`, which decides whether to resume. For 0 nothing is
        // written, so that case covers a missing entry.
        if (c.stored > 0) game::GameUtil::savePrefsValue<float>(game::StoreKeys::autoServiceTime, c.stored);
        m.open(true);
        EXPECT_EQ(m.prop().autoServiceTime > 0, c.resumes) << "stored " << c.stored;
        EXPECT_EQ(keeper(m) != nullptr, c.resumes);
    }
}

TEST(MarketTimers, AutomaticServicePaysTheWaitingHeadEveryTwoSecondsAndStoresWhatIsLeft) {
    MarketFixture m;
    m.config().stranger.few_interval = 99;
    m.setShelf(0, std::vector<int>(8, 1));
    m.config().customer = {1, 1, 2, 1};
    m.open();
    m.prop().autoService(true, 0);
    EXPECT_FLOAT_EQ(m.prop().autoServiceTime, 300) << "the cashier model's five minutes";
    ASSERT_NE(keeper(m), nullptr);
    EXPECT_TRUE(m.app().find<engine::Label>(kOver + "AutoService/AutoServiceLabel")->node().activeSelf());
    EXPECT_EQ(m.app().find<engine::Image>(kOver + "AutoService")->sprite()->path, "Images/auto_service_bg");
    m.prop().autoService(true, 0);
    EXPECT_FLOAT_EQ(m.prop().autoServiceTime, 600) << "a second start adds its minutes";
    EXPECT_EQ(m.app().scene().findComponents<game::RoleSalerHandler>(false).size(), 1u) << "one keeper";

    m.prop().callCustomer(RoleType::customer, true);
    // A reference, so the loop below sees the queue fill up.
    auto& queue = Global::instance()->cashierQueue;
    // The frame limit keeps a customer who never arrives from hanging the test. An empty queue
    // then fails the next check; a head that never gets to pay shows up as a missing "rolePay".
    for (int i = 0; i < 1500 && (queue.empty() || queue.front()->statu != game::RoleStatu::waitingPay); ++i)
        m.frames(1);
    ASSERT_FALSE(queue.empty());
    // The next two-second beat pays it.
    m.advance(2.0);
    ASSERT_EQ(m.server().count("rolePay"), 1u);
    // The tolerance allows for one two-second beat between the stored value and the running one.
    EXPECT_NEAR(game::GameUtil::getPrefsValue<float>(game::StoreKeys::autoServiceTime, 0.f),
                m.prop().autoServiceTime, 2.0f);
    // `rfind` from position 0 can match only at the start, so this checks the first line and
    // leaves the text after the line break open.
    EXPECT_EQ(
        m.app().find<engine::Label>(kOver + "AutoService/AutoServiceLabel")->text().rfind("自动服务中\n", 0),
        0u);

    // The keeper works the cashier once it stands on its spot.
    for (int i = 0; i < 3000 && !keeper(m)->saling(); ++i) m.frames(1);
    EXPECT_TRUE(keeper(m)->saling());

    // Running out switches the service off and sends the keeper home.
    m.prop().autoServiceTime = 0.01f;
    m.advance(0.1);
    // The 0.1 seconds overshoot the 0.01 that were left; the time must stop at 0 and not go to
    // -0.09.
    EXPECT_FLOAT_EQ(m.prop().autoServiceTime, 0);
    EXPECT_FALSE(m.app().node(kOver + "AutoService/AutoServiceLabel"));
    EXPECT_EQ(m.app().find<engine::Image>(kOver + "AutoService")->sprite()->path, "Images/auto_service");
    // The keeper is still in the scene at this point, no longer working but on its way out. Only
    // the loop below waits for it to disappear.
    ASSERT_NE(keeper(m), nullptr);
    EXPECT_FALSE(keeper(m)->saling());
    for (int i = 0; i < 3000 && keeper(m); ++i) m.frames(1);
    EXPECT_EQ(keeper(m), nullptr) << "back in the pool";
}

TEST(MarketTimers, BlessBagsForCashOutPlayersUntilEverySlotIsTaken) {
    for (bool drawCash : {false, true}) {
        MarketFixture m({.drawCash = drawCash});
        m.config().bag.interval = 1;
        m.config().bag.pos = {0, 2};
        m.open();
        // The configured interval is in minutes and the handler's in seconds, so 1 becomes 60.
        EXPECT_FLOAT_EQ(m.prop().blessTimeInterval, 60);
        m.prop().blessTimeInterval = 1;  // a bag a second keeps the test short
        m.advance(1.1);
        EXPECT_EQ(m.prop().blessPosDict.size(), drawCash ? 1u : 0u);
        m.advance(1);
        m.advance(1);
        // Three seconds would be enough for three bags, but the third finds both anchors taken.
        EXPECT_EQ(m.prop().blessPosDict.size(), drawCash ? 2u : 0u) << "two anchors, two bags at most";
        int bags = 0;
        // Counts the bags in the scene itself, one for each anchor that holds a "BlessBag", so
        // that the dictionary and the nodes cannot drift apart unnoticed.
        for (auto* n : m.app().node(kMarket + "BlessBags")->children())
            bags += n->findChild("BlessBag") != nullptr;
        EXPECT_EQ(bags, drawCash ? 2 : 0);
        if (drawCash) {
            EXPECT_GT(m.prop().countBlessTime, 0) << "the timer keeps running";
        }
    }
}

TEST(MarketTimers, HealthReminderAfterThreeHoursThenEveryHalfHour) {
    {
        // Nothing runs before the game was entered.
        MarketFixture idle;
        idle.open(false, false);
        // Far beyond the three hours of 10800 seconds, so only the game not having been entered
        // keeps the dialog away.
        Global::instance()->totalGameTime = 20000;
        idle.advance(1);
        EXPECT_TRUE(idle.app().native().callsTo("ShowUniversalDialog").empty());
    }
    MarketFixture m;
    m.open();
    // A tenth of a second short of 10800; the next 0.2 seconds cross the limit.
    Global::instance()->totalGameTime = 10799.9f;
    m.advance(0.2);
    ASSERT_EQ(m.app().native().callsTo("ShowUniversalDialog").size(), 1u);
    auto call = m.app().native().callsTo("ShowUniversalDialog")[0];
    EXPECT_EQ(std::get<std::string>(call.args.at(0)), "健康游戏提示");
    EXPECT_EQ(std::get<std::string>(call.args.at(3)), "结束游戏");
    EXPECT_TRUE(std::get<bool>(call.args.at(4)));
    // The repeat goes by the app's clock. 1799 seconds stay just short of the half hour of 1800,
    // and the 2 seconds added later pass it.
    m.app().clock().advanceMillis(1799 * 1000);
    m.advance(0.2);
    EXPECT_EQ(m.app().native().callsTo("ShowUniversalDialog").size(), 1u);
    m.app().clock().advanceMillis(2000);
    m.advance(0.2);
    EXPECT_EQ(m.app().native().callsTo("ShowUniversalDialog").size(), 2u);
}

TEST(MarketTimers, SloganCarousels) {
    MarketFixture m({.drawCash = true});
    m.config().slogan = {{"", "新鲜蔬菜"}, {"", "天天特价"}};
    std::vector<std::string> loaded;
    // Notes the addresses instead of loading pictures, and is set before `open` so that no request
    // slips past. The test hands over a picture itself at the end.
    game::MarketHooks::instance().loadImage = [&](const std::string& url, auto) { loaded.push_back(url); };
    m.open(true);
    ASSERT_EQ(m.server().count("fetchDrawSlogan"), 1u);
    m.server().answerSlogan(std::vector<protocol::DrawSloganItem>{{"http://img/a.png", "张三提现0.3元"}});
    auto* label = m.app().find<engine::Label>(kMarket + "SloganBar/SloganLabel");
    EXPECT_EQ(label->text(), "张三提现0.3元");
    EXPECT_EQ(label->fontSize(), 22);
    EXPECT_EQ(loaded, std::vector<std::string>{"http://img/a.png"});
    EXPECT_TRUE(m.app().node(kMarket + "SloganBar/HeadIcon"));
    // One slogan stays for ten seconds and the answer held a single withdrawal, so the bar then
    // moves on to the normal list.
    m.advance(10.02);
    EXPECT_EQ(label->text(), "新鲜蔬菜") << "after the withdrawals, the normal list";
    EXPECT_EQ(label->fontSize(), 24);
    EXPECT_FALSE(m.app().node(kMarket + "SloganBar/HeadIcon"));
    EXPECT_FLOAT_EQ(m.prop().countSloganTime, 0);
    m.advance(10);
    EXPECT_EQ(label->text(), "天天特价");
    // A minute of normal slogans asks for withdrawals again.
    m.advance(50);
    // The 10 and 50 seconds since the change to the normal list make up the minute. The count of 2
    // includes the fetch made on opening.
    EXPECT_EQ(m.server().count("fetchDrawSlogan"), 2u);
    m.server().answerSlogan(std::nullopt);
    EXPECT_EQ(label->text(), "新鲜蔬菜") << "a failed fetch falls back to the normal list";

    // A loaded avatar becomes the head icon's picture; an empty one changes nothing.
    auto head = m.prop().headIcon;
    // Unequal sides, 2 by 3, would reveal swapped width and height.
    game::PropHandler::imageLoaded(head, engine::Bitmap::blank(2, 3, 0xFF0000FF));
    ASSERT_TRUE(head->sprite());
    EXPECT_EQ(head->sprite()->nativeSize, (engine::Vec2{2, 3}));
    // Kept so that the last check can tell an untouched sprite from a replaced one.
    auto shown = head->sprite();
    game::PropHandler::imageLoaded(head, engine::Bitmap{});
    EXPECT_EQ(head->sprite(), shown);
}

}  // namespace
