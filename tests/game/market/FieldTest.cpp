/*
 * Follows a field through its life: planted, growing, ripe, perhaps visited by a sparrow, and
 * harvested. The tests write field states into the shared market information, open the market so
 * that they are drawn, and then move the clock, tap fields or answer requests on the scripted
 * server. Requests wait until a test answers or fails them, so the state can be checked both
 * before and after the server has spoken. Harvest is also the status of an empty field, and locked
 * fields carry it too.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/market/GrownHandler.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketUi.h"
#include "protocol/wire/ErrorCode.h"
#include "support/MarketFixture.h"

using game::Global;
using markettest::MarketFixture;
using protocol::PlantStatu;

namespace {

// The field number is appended directly, followed by a child path where one is needed.
const std::string kFields = "GameMain/MainBgCanvas/Market/Fields/Field";

// Returns the market's own record, so a write here changes what the next draw sees. A bad index
// throws from at() instead of reading past the list.
protocol::FieldStatu& field(MarketFixture& m, int i) {
    return *m.infos().field.at(static_cast<std::size_t>(i));
}

// Times are relative to the login state's clock. An age of 30000 puts plant_time 30 s before
// login, while a negative age puts it after login. The default crop 1 takes two minutes to grow.
void grow(MarketFixture& m, int i, std::int64_t plantedMillisAgo, int crop = 1) {
    field(m, i).status = PlantStatu::Growing;
    field(m, i).crop_index = crop;
    field(m, i).plant_time = m.infos().time - plantedMillisAgo;
}

// An empty result means either no bubble node or a bubble without a sprite; the tests treat both
// as no bubble.
std::string bubbleOf(MarketFixture& m, int i) {
    engine::Image* bubble = m.app().find<engine::Image>(kFields + std::to_string(i) + "/FieldBubble");
    return bubble && bubble->sprite() ? bubble->sprite()->path : "";
}

// Null when no growth display hangs under the field, which is how the harvest test sees that it
// was taken away.
game::GrownHandler* grownOf(MarketFixture& m, int i) {
    engine::Node* container = m.app().node(kFields + std::to_string(i) + "/GrownContainer");
    return container ? container->getComponentInChildren<game::GrownHandler>() : nullptr;
}

TEST(Fields, TheStartUpDrawShowsEachStatusAndRipensRunOutCropsWithoutSparrows) {
    MarketFixture m({.drawCash = true});
    // With a count of 1 a single ripening is enough for a sparrow, so its absence below is owed to
    // the start-up draw and not to the counter.
    m.config().sparrow.ripe_count = 1;
    grow(m, 0, 30 * 1000);       // 2-minute crop planted 30 s before login: 90 s left
    grow(m, 1, -5000);           // planted since login: the full time
    grow(m, 2, 10 * 60 * 1000);  // ran out while away
    field(m, 3).status = PlantStatu::Riped;
    m.open(true);

    EXPECT_EQ(bubbleOf(m, 0), "Images/field_watering");
    ASSERT_NE(grownOf(m, 0), nullptr);
    // 120 s of growth less the 30 s already passed leaves 90 s, shown as 01:30.
    EXPECT_FLOAT_EQ(grownOf(m, 0)->remainTime, 90);
    EXPECT_EQ(grownOf(m, 0)->ratioLabel->text(), "01:30");
    ASSERT_NE(grownOf(m, 1), nullptr);
    EXPECT_FLOAT_EQ(grownOf(m, 1)->remainTime, 120);
    EXPECT_NE(m.app().node(kFields + "1/GrownContainer/ShineEffect"), nullptr)
        << "a fresh crop shows the plant effect";
    EXPECT_EQ(m.app().node(kFields + "0/GrownContainer/ShineEffect"), nullptr);

    EXPECT_EQ(field(m, 2).status, PlantStatu::Riped) << "found ripe while drawn";
    EXPECT_EQ(bubbleOf(m, 2), "Images/field_hand");
    // Only field 2 is reported: field 3 was already ripe in the login state, so there is nothing
    // new to tell.
    auto told = m.server().calls("updateFieldStatu");
    ASSERT_EQ(told.size(), 1u) << "the server is told, and no sparrow lands during the start-up draw";
    EXPECT_EQ(told[0]->params["field_index"], 2);
    EXPECT_EQ(told[0]->params["status"], 2);
    EXPECT_EQ(field(m, 3).status, PlantStatu::Riped);
    // Ripenings found at start-up do not advance the sparrow counter either.
    EXPECT_EQ(Global::instance()->ripedCount, 0);
    EXPECT_EQ(bubbleOf(m, 4), "") << "locked fields carry no bubble";
    EXPECT_NE(m.app().node(kFields + "4/ExtendIcon"), nullptr) << "the sign stands on the first locked field";
    EXPECT_EQ(m.app().node(kFields + "5/ExtendIcon"), nullptr);
    EXPECT_EQ(m.app().find<engine::Image>(kFields + "4")->sprite()->path, "Images/facilities/field_0");
    EXPECT_EQ(m.app().find<engine::Image>(kFields + "0")->sprite()->path, "Images/facilities/field_1");

    // The countdown runs per frame and asks for ripeness when it ends.
    m.advance(89.9);
    EXPECT_EQ(m.server().count("updateFieldStatu"), 1u);
    // 89.9 s and 0.2 s make 90.1 s, just past the 90 s that were left; the margins leave room for
    // the frame step.
    m.advance(0.2);
    ASSERT_EQ(m.server().count("updateFieldStatu"), 2u);
    EXPECT_EQ(m.server().calls("updateFieldStatu")[1]->params["field_index"], 0);
    EXPECT_FALSE(grownOf(m, 0)->progressBg->activeSelf());
    EXPECT_EQ(field(m, 0).status, PlantStatu::Growing) << "ripe only when the server answers";
    // Answers go to the oldest open request first, so the start-up notice has to be cleared before
    // the report for field 0 can be answered.
    m.server().answer("updateFieldStatu", nullptr, 500);  // the start-up notice: no callback runs
    m.server().answer("updateFieldStatu", std::make_shared<protocol::GamePartInfo>());
    // This ripening raises the counter from 0 to 1, which meets the ripe_count of 1.
    EXPECT_EQ(field(m, 0).status, PlantStatu::RipedBird) << "ripenings during play do bring sparrows";
    EXPECT_EQ(bubbleOf(m, 0), "Images/field_bird");
}

TEST(Fields, ARefusedRipeReportIsSentAgainAfterAFurtherWait) {
    MarketFixture m;
    grow(m, 0, 110 * 1000);  // 2-minute crop: 10 s left on this clock
    m.open(true);
    m.advance(10.1);
    ASSERT_EQ(m.server().count("updateFieldStatu"), 1u);
    // A refusal must leave the crop growing and restart the countdown, otherwise nothing would
    // trigger another report.
    m.server().answer("updateFieldStatu", nullptr, static_cast<int>(protocol::ErrorCode::PlantUpdateErr));
    EXPECT_EQ(field(m, 0).status, PlantStatu::Growing);
    EXPECT_TRUE(grownOf(m, 0)->progressBg->activeSelf()) << "the field counts down again";

    // The retry waits for a tenth of the growing time, here 12 s, but never less than
    // kRetrySeconds.
    const float wait = std::max(game::GrownHandler::kRetrySeconds, 120.f / 10);
    // Stops 0.2 s before the retry is due; the next step ends 0.2 s after it.
    m.advance(wait - 0.2f);
    EXPECT_EQ(m.server().count("updateFieldStatu"), 1u);
    m.advance(0.4f);
    ASSERT_EQ(m.server().count("updateFieldStatu"), 2u) << "and reports again instead of staying stuck";
    m.server().answer("updateFieldStatu", std::make_shared<protocol::GamePartInfo>());
    // Ripe with or without a sparrow is accepted here, since only leaving the growing state
    // matters.
    EXPECT_NE(field(m, 0).status, PlantStatu::Growing);
}

TEST(Fields, TheTutorialCropRipensAfterOneSecondAndAnEmptyFieldPlantsTheFirstCrop) {
    MarketFixture m({.tutorial = true});
    std::vector<std::string> steps;
    // The hook is installed before the market opens so that no step is missed.
    game::MarketHooks::instance().guideStep = [&](const std::string& s, engine::Node*) {
        steps.push_back(s);
    };
    m.open(true);
    ASSERT_TRUE(m.app().tap(kFields + "0"));
    EXPECT_EQ(m.app().node("GameMain/MainCanvas/AlertCrop"), nullptr) << "no seed panel during the tutorial";
    ASSERT_EQ(m.server().count("plantField"), 1u);
    EXPECT_EQ(m.server().calls("plantField")[0]->params["crop_index"], 0);
    auto answer = std::make_shared<protocol::GamePartInfo>();
    // The field must take its plant_time from this answer and not from the older login time.
    answer->time = m.infos().time + 3000;  // planted after the login state was taken
    answer->money = 90;
    m.server().answer("plantField", answer);
    EXPECT_EQ(field(m, 0).status, PlantStatu::Growing);
    EXPECT_EQ(field(m, 0).plant_time, answer->time);
    EXPECT_FLOAT_EQ(m.user().money, 90);
    ASSERT_NE(grownOf(m, 0), nullptr);
    // The tutorial replaces the crop's own growing time with one second.
    EXPECT_FLOAT_EQ(grownOf(m, 0)->remainTime, 1);
    m.advance(0.98);
    EXPECT_EQ(m.server().count("updateFieldStatu"), 0u);
    m.advance(0.04);
    EXPECT_EQ(m.server().count("updateFieldStatu"), 1u);
    // The step is announced when the countdown ends; the report to the server is still unanswered
    // at this point.
    EXPECT_EQ(steps, std::vector<std::string>{"riped"});
}

// Redrawing a ripe field adds one to ripedCount before anything is decided. Sparrows are then
// weighed against ripe_count, the limit max_count, the sparrows already present and the number of
// ripe fields. Landing costs ripe_count per sparrow, and when none lands the raised counter is
// kept.
TEST(Fields, SparrowsLandByTheRipeningCounter) {
    struct Case {
        const char* name;
        bool drawCash;
        int maxCount;
        int counterBefore;
        std::vector<PlantStatu> statuses;  // fields 0..3
        std::vector<PlantStatu> after;
        int counterAfter;
    };
    const PlantStatu R = PlantStatu::Riped, B = PlantStatu::RipedBird, H = PlantStatu::Harvest;
    // With ripe_count 2, the first case goes 5 + 1 = 6 and pays 2 for one sparrow, leaving 4. The
    // second goes 3 + 1 = 4, enough for two sparrows, leaving 0. The third reaches 2 and pays for
    // one. The fourth reaches only 1, so nothing lands.
    const Case cases[] = {
        {"one ripe field gets one, whatever the counter", true, 2, 5, {R, H, H, H}, {B, H, H, H}, 4},
        {"two ripe fields and a doubled counter: two", true, 2, 3, {R, R, H, H}, {B, B, H, H}, 0},
        {"two ripe fields, a single counter: one", true, 2, 1, {R, R, H, H}, {B, R, H, H}, 0},
        {"below the counter: none", true, 2, 0, {R, R, H, H}, {R, R, H, H}, 1},
        {"at the most sparrows: none, counter kept", true, 1, 5, {R, B, H, H}, {R, B, H, H}, 6},
        {"a sparrow present: only the redrawn field", true, 3, 1, {R, B, R, H}, {B, B, R, H}, 0},
        {"not a cash-out player: never", false, 2, 5, {R, R, H, H}, {R, R, H, H}, 6},
    };
    for (const Case& c : cases) {
        MarketFixture m({.drawCash = c.drawCash});
        m.config().sparrow.ripe_count = 2;
        m.config().sparrow.max_count = c.maxCount;
        for (int i = 0; i < 4; ++i) field(m, i).status = c.statuses[static_cast<std::size_t>(i)];
        m.open(true);
        // Set after opening so that the start-up draw cannot disturb the value each case begins
        // with.
        Global::instance()->ripedCount = c.counterBefore;
        // Field 0 is the one redrawn, so it stands for the field that has just ripened.
        m.prop().updateSingleField(0, false, false);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(field(m, i).status, c.after[static_cast<std::size_t>(i)]) << c.name << ", field " << i;
        EXPECT_EQ(Global::instance()->ripedCount, c.counterAfter) << c.name;
        // Only fields where a sparrow newly landed are checked for the bird bubble, including
        // those changed without being the redrawn field.
        for (int i = 0; i < 4; ++i)
            if (field(m, i).status == B && c.statuses[static_cast<std::size_t>(i)] != B) {
                EXPECT_EQ(bubbleOf(m, i), "Images/field_bird") << c.name;
            }
    }
}

TEST(Fields, HarvestAppliesTheAnswerAndAFullWarehouseSendsTheSparrowAway) {
    MarketFixture m({.drawCash = true});
    field(m, 0).status = PlantStatu::Riped;
    field(m, 0).crop_index = 2;
    field(m, 1).status = PlantStatu::RipedBird;
    m.open(true);
    ASSERT_TRUE(m.app().tap(kFields + "0"));
    ASSERT_EQ(m.server().count("updateFieldStatu"), 1u);
    auto answer = std::make_shared<protocol::GamePartInfo>();
    answer->money = 300;
    // The answer carries the whole shelf state after the harvest: shelf 0 now holds two crops of
    // kind 2, and shelf 1 is passed back unchanged.
    auto shelf = std::make_shared<protocol::ShelfStatu>();
    shelf->use = 0;
    shelf->crops = {2, 2, -1, -1, -1, -1, -1, -1};
    answer->shelf = {shelf, m.infos().shelf[1]};
    m.server().answer("updateFieldStatu", answer);
    EXPECT_EQ(field(m, 0).status, PlantStatu::Harvest);
    EXPECT_EQ(grownOf(m, 0), nullptr) << "the growth display goes back to the pool";
    EXPECT_FALSE(m.host().calls.back().showAnim);
    EXPECT_FLOAT_EQ(m.user().money, 300);
    // There is one entry per slot, so the six empty slots are counted along with the two filled
    // ones.
    EXPECT_EQ(m.infos().shelf[0]->shelfCrops.size(), 8u);
    // The front shelves hang under the main container once the scene runs.
    EXPECT_TRUE(
        m.app()
            .find<engine::Image>("GameMain/MainCanvas/MainContainer/ShelfTag0/Shelf/CropContainer/Crop0")
            ->node()
            .activeSelf());
    m.advance(0.1);
    EXPECT_NE(m.app().node("GameMain/MainCanvas/FlyReward"), nullptr) << "the crops fly to the warehouse";
    // Four seconds are enough for the flight to finish and its node to be removed.
    m.advance(4);
    EXPECT_EQ(m.app().node("GameMain/MainCanvas/FlyReward"), nullptr);

    // The sparrow field: the drive-birds dialog is the way in; a full warehouse refuses the harvest.
    m.prop().updateFieldStatu(m.infos().field[1], PlantStatu::Harvest, {});
    // The sparrow is gone although the harvest failed, so the field falls back to plain ripe and
    // can be tapped again once there is room.
    m.server().fail("updateFieldStatu", 39);
    EXPECT_EQ(field(m, 1).status, PlantStatu::Riped) << "the sparrow leaves, the crop stays";
    EXPECT_EQ(bubbleOf(m, 1), "Images/field_hand");
}

TEST(Fields, TapsByStatusAndPlayerKind) {
    for (bool drawCash : {false, true}) {
        MarketFixture m({.drawCash = drawCash});
        grow(m, 0, 1000);
        m.open(true);
        // Each dialog covers the market; it is closed again before the next tap.
        auto opened = [&](const char* page) {
            engine::Node* n = m.app().node(std::string("GameMain/MainCanvas/") + page);
            // The page must go at once, because one still present would catch the next tap.
            // Afterwards the pointer is only compared with null, never followed.
            if (n) engine::destroyImmediate(n);
            return n != nullptr;
        };
        ASSERT_TRUE(m.app().tap(kFields + "0"));
        EXPECT_EQ(opened("AlertMatureFast"), drawCash)
            << "a growing field offers the mature-fast dialog to cash-out players only";
        ASSERT_TRUE(m.app().tap(kFields + "1"));
        EXPECT_TRUE(opened("AlertCrop")) << "an empty field opens the seed panel";
        // Opening the panel sends nothing; planting waits for a crop to be chosen.
        EXPECT_EQ(m.server().count("plantField"), 0u);
        ASSERT_TRUE(m.app().tap(kFields + "4"));
        EXPECT_TRUE(opened("AlertUnlockProp")) << "a locked field offers its unlock";
    }
}

TEST(Fields, PlantingOneFieldOrAllAndMaturingAtOnce) {
    MarketFixture m;
    // Field 2 is already growing, so planting all must leave it out and keep its crop.
    grow(m, 2, 1000);
    m.open(true);
    auto crop = m.config().crop[3];
    // Facility types for fields start at 7, so field 1 is type 8.
    auto fieldModel = m.config().getFacility(8, 0);  // field 1
    m.prop().planting(fieldModel, crop, true);
    ASSERT_EQ(m.server().count("oneKeyPlant"), 1u);
    // Of the six fields, 2 is occupied and 4 and 5 are locked, which leaves 0, 1 and 3.
    EXPECT_EQ(m.server().calls("oneKeyPlant")[0]->params["field_indexes"], protocol::Json::array({0, 1, 3}));
    auto answer = std::make_shared<protocol::GamePartInfo>();
    answer->time = m.infos().time + 100;
    m.server().answer("oneKeyPlant", answer);
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(field(m, i).status, PlantStatu::Growing);
        EXPECT_EQ(field(m, i).crop_index, 3);
    }
    EXPECT_EQ(field(m, 4).status, PlantStatu::Harvest) << "locked fields are never planted";

    // No empty field left: the request still goes out, and its answer changes nothing.
    m.prop().planting(fieldModel, crop, true);
    ASSERT_EQ(m.server().count("oneKeyPlant"), 2u);
    EXPECT_EQ(m.server().calls("oneKeyPlant")[1]->params["field_indexes"], protocol::Json::array());
    m.server().answer("oneKeyPlant", answer);
    // With the last argument false only the field of fieldModel is planted. Field 1 is growing by
    // now, yet the request is still sent, and its failure must leave crop 3 in place.
    m.prop().planting(fieldModel, crop, false);
    EXPECT_EQ(m.server().calls("plantField").at(0)->params["field_index"], 1);
    m.server().fail("plantField", 500);
    EXPECT_EQ(field(m, 1).crop_index, 3);

    // The three fields just planted and field 2 make four.
    EXPECT_EQ(m.prop().getFieldCount(PlantStatu::Growing), 4);
    m.prop().allRipedSoon();
    EXPECT_EQ(m.server().count("updateFieldStatu"), 4u);
    // answer() returns false once no request is open, so the loop gives each of the four reports
    // its own reply.
    while (m.server().answer("updateFieldStatu", std::make_shared<protocol::GamePartInfo>())) {
    }
    EXPECT_EQ(m.prop().getFieldCount(PlantStatu::Riped), 4);
    // Locked fields have the Harvest status as well, but the count leaves them out.
    EXPECT_EQ(m.prop().getFieldCount(PlantStatu::Harvest), 0);
    // A zero point is how the lookup says that no field has the wanted status.
    EXPECT_TRUE(game::market_ui::isZero(m.prop().getFirstFieldShowPoint(PlantStatu::Harvest)));
}

}  // namespace
