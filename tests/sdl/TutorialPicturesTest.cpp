// Every tutorial step as the player sees it, read from the drawn pixels: the dimming darkens the
// screen except the hole, and the hole lies on the step's target. With VEGSTALL_TEST_PICTURES set the
// frames are written there as tutorial_step_NN.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "SdlStage.h"
#include "engine/backend/sdl/SdlDisplay.h"
#include "engine/core/Files.h"
#include "engine/image/Png.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/frame/Global.h"
#include "game/main/MainScreenFixture.h"
#include "game/ui/GuideRectMask.h"
#include "protocol/records/StatisticsFacility.h"

namespace {

using game::GuidePosType;
using maintest::Json;
using sdltest::pixel;
using sdltest::Rgba;

constexpr int kWidth = 450, kHeight = 800;

int brightness(Rgba c) {
    return c.r + c.g + c.b;
}

Json newPlayer() {
    Json user = logintest::userJson("tok");
    user["first_login"] = true;
    return user;
}

Json newFarm() {
    Json infos = maintest::defaultInfos();
    for (auto& field : infos["field"]) field["status"] = 0;
    return infos;
}

Json tutorialConfig() {
    Json config = maintest::defaultConfig();
    config["facility"] = Json::array({Json{
        {"title", "收银台"},
        {"items", Json::array({Json{
                      {"id", 0}, {"name", "木制收银台"}, {"unlock_money", 150.f}, {"type_index", 0}}})}}});
    return config;
}

class TutorialPictures : public ::testing::Test {
  protected:
    TutorialPictures() : m(newPlayer(), newFarm(), tutorialConfig(), {kWidth, kHeight}) {}
    engine::Bitmap frame() {
        m.app.frames(2);
        return offscreen.capture();
    }
    game::GuideRectMask* mask() { return m.app.find<game::GuideRectMask>("TopCanvas/GuideMask"); }

    // The step's picture, and the checks that its target shows through the hole and the rest is dim.
    void look(int step, bool hasTarget) {
        SCOPED_TRACE(step);
        ASSERT_NE(mask(), nullptr);
        ASSERT_EQ(static_cast<int>(mask()->posType), step);
        m.app.advance(1);  // the hole has shrunk onto its target
        engine::Bitmap shown = frame();
        if (const char* dir = std::getenv("VEGSTALL_TEST_PICTURES"); dir && *dir)
            engine::writeFile(std::filesystem::path(dir) / fmt::format("tutorial_step_{:02}.png", step),
                              engine::encodePng(shown));
        if (!hasTarget) return;
        auto* dimming = m.app.find<engine::Image>("TopCanvas/GuideMask");
        dimming->setEnabled(false);
        engine::Bitmap plain = frame();
        dimming->setEnabled(true);
        const engine::Vec2 centre = engine::Canvas::screenPointOf(*mask()->target());
        const int x = static_cast<int>(centre.x), y = kHeight - 1 - static_cast<int>(centre.y);
        EXPECT_TRUE(sdltest::near(pixel(shown, x, y), pixel(plain, x, y), 12)) << "the target shows through";
        const int fx = 20, fy = 330;  // the left edge, beside the fields and below the top row
        EXPECT_LT(brightness(pixel(shown, fx, fy)), brightness(pixel(plain, fx, fy)) * 3 / 4 + 1)
            << "away from the hole the screen is dimmed";
    }

    maintest::MainScreenFixture m;
    sdltest::AttachedScreen offscreen{m.app.engine(), kWidth, kHeight};
};

TEST_F(TutorialPictures, EveryStepShowsItsTargetThroughTheHole) {
    if (!offscreen.open()) GTEST_SKIP() << "no offscreen SDL display";
    game::MainWindowHandle* screen = m.screen();
    ASSERT_NE(screen, nullptr);
    look(0, false);
    screen->switchHollowoutTarget(GuidePosType::plating, nullptr);
    look(1, true);
    screen->switchHollowoutTarget(GuidePosType::riped, nullptr);
    look(2, true);
    screen->switchHollowoutTarget(GuidePosType::shelf, nullptr);
    look(3, true);
    screen->switchHollowoutTarget(GuidePosType::street, nullptr);
    look(4, true);
    screen->switchHollowoutTarget(GuidePosType::unlockGuide, nullptr);
    look(5, true);
    game::Global::instance()->showGamePage(
        game::GameAsset::AlertUnlockProp,
        protocol::StatisticsFacility(protocol::UnlockFrom::unlockGuide,
                                     game::Global::gameConfig.getFacility(0, 0)));
    m.app.frames(30);  // the dialog lays out its button, which moves the tutorial on
    look(6, true);
    if (engine::Node* dialog = m.app.node("GameMain/MainCanvas/AlertUnlockProp"))
        engine::destroyImmediate(dialog);
    screen->switchHollowoutTarget(GuidePosType::pay, nullptr);
    look(7, false);
    game::Global::instance()->showGamePage(game::GameAsset::AlertFirstRedpacket, 0.3f);
    m.app.frames(30);
    look(8, true);
    ASSERT_TRUE(m.app.tap("GameMain/MainCanvas/AlertFirstRedpacket/Panel/Take"));
    m.app.frames(30);
    look(9, true);
    screen->switchHollowoutTarget(GuidePosType::callMoreCustomer, nullptr);
    look(10, true);
    screen->switchHollowoutTarget(GuidePosType::over, nullptr);
    look(11, false);
}

}  // namespace
