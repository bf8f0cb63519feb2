/*
 * Checks what the market does once a dialog has been opened and its video watched. OpenedDialogs
 * replaces the page handlers, keeps the parameter and callback each page was opened with, and
 * closes the page at once. A test then taps the scene to open a dialog and plays the end of the
 * video by passing an event to the stored callback. The effects are read from the requests that
 * reach the server and from the prop handler.
 */
#include <gtest/gtest.h>

#include <map>

#include "game/frame/PageHandlers.h"
#include "protocol/records/ADEventType.h"
#include "protocol/records/StatisticsFacility.h"
#include "support/MarketFixture.h"

using game::GameAsset;
using markettest::MarketFixture;
using protocol::ADEventType;
using protocol::PlantStatu;

namespace {

// Stands in for the dialog pages: remembers what each was opened with.
struct OpenedDialogs {
    // Both maps hold one entry per page, so opening a page again replaces what was remembered
    // before.
    std::map<GameAsset, game::PageCallback> callbacks;
    std::map<GameAsset, game::PageParam> params;
    OpenedDialogs() {
        for (GameAsset page : {GameAsset::AlertDriveBird, GameAsset::AlertMatureFast,
                               GameAsset::AlertAutoSale, GameAsset::AlertUnlockProp})
            game::PageHandlers::instance().setConfigure(
                page,
                [this, page](engine::Node& node, const game::PageParam& param, const game::PageCallback& cb) {
                    callbacks[page] = cb;
                    params[page] = param;
                    engine::destroyImmediate(&node);  // closed at once: the market stays tappable
                });
    }
    // The handlers capture this object and live in a singleton that outlasts it, so they have to
    // be cleared here or a later page would call into a destroyed object.
    ~OpenedDialogs() {
        for (GameAsset page : {GameAsset::AlertDriveBird, GameAsset::AlertMatureFast,
                               GameAsset::AlertAutoSale, GameAsset::AlertUnlockProp})
            game::PageHandlers::instance().setConfigure(page, {});
    }
    void watched(GameAsset page, ADEventType event) {
        // The page must have been opened first. A failed assertion leaves only this helper, and
        // the calling test goes on.
        ASSERT_TRUE(callbacks.count(page) && callbacks[page]);
        callbacks[page](std::any(event));
    }
};

const std::string kFields = "GameMain/MainBgCanvas/Market/Fields/Field";

TEST(MarketDialogs, WatchedVideosHarvestTheSparrowFieldAndMatureEverything) {
    MarketFixture m({.drawCash = true});
    // Declared after the fixture and therefore destroyed before it, so the handlers are reset
    // while the market still exists.
    OpenedDialogs dialogs;
    auto& fields = m.infos().field;
    fields[0]->status = PlantStatu::RipedBird;
    fields[1]->status = PlantStatu::Growing;
    // Planted at login time, both crops have their full growth ahead and cannot ripen by
    // themselves during the test.
    fields[1]->plant_time = m.infos().time;
    fields[2]->status = PlantStatu::Growing;
    fields[2]->plant_time = m.infos().time;
    m.open(true);

    ASSERT_TRUE(m.app().tap(kFields + "0"));
    EXPECT_EQ(m.server().count("updateFieldStatu"), 0u) << "the sparrow field waits for the video";
    dialogs.watched(GameAsset::AlertDriveBird, ADEventType::BlessBag);
    EXPECT_EQ(m.server().count("updateFieldStatu"), 0u) << "another event does not count";
    // The wrong event did not use up the callback, so the same dialog can still be completed.
    dialogs.watched(GameAsset::AlertDriveBird, ADEventType::Sparrow);
    ASSERT_EQ(m.server().count("updateFieldStatu"), 1u);
    EXPECT_EQ(m.server().calls("updateFieldStatu")[0]->params["status"], 0);

    ASSERT_TRUE(m.app().tap(kFields + "1"));
    dialogs.watched(GameAsset::AlertMatureFast, ADEventType::RipeSoon);
    ASSERT_EQ(m.server().count("countAdd"), 1u);
    EXPECT_EQ(m.server().calls("countAdd")[0]->params["event"],
              static_cast<int>(protocol::CountType::ripeSoon));
    // One harvest from before plus one report for each of the two growing fields.
    EXPECT_EQ(m.server().count("updateFieldStatu"), 3u) << "both growing fields are matured";

    ASSERT_TRUE(m.app().tap(kFields + "5"));
    // The pointer form of any_cast gives null for another type instead of throwing, which the next
    // assertion catches.
    auto* unlock = std::any_cast<protocol::StatisticsFacility>(&dialogs.params[GameAsset::AlertUnlockProp]);
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->from, protocol::UnlockFrom::field);
    ASSERT_TRUE(unlock->prop);
    // Field 5 has facility type 5 + 7 = 12, and id 0 is its first level.
    EXPECT_EQ(unlock->prop->type_index, 12);
    EXPECT_EQ(unlock->prop->id, 0);
}

TEST(MarketDialogs, TheAutomaticServiceButtonByPlayerKind) {
    for (bool drawCash : {false, true}) {
        MarketFixture m({.drawCash = drawCash});
        OpenedDialogs dialogs;
        m.open(true);
        ASSERT_TRUE(m.app().tap("GameMain/MainCanvas/MainContainer/AutoService"));
        EXPECT_EQ(m.prop().autoServiceTime > 0, !drawCash) << "a player without cash-out gets it at once";
        if (!drawCash) continue;
        dialogs.watched(GameAsset::AlertAutoSale, ADEventType::AutoCashier);
        // One video gives 300 seconds, which is five minutes of service.
        EXPECT_FLOAT_EQ(m.prop().autoServiceTime, 300);
        ASSERT_EQ(m.server().count("countAdd"), 1u);
        EXPECT_EQ(m.server().calls("countAdd")[0]->params["event"],
                  static_cast<int>(protocol::CountType::autoCashier));
    }
}

}  // namespace
