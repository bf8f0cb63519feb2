// What lies above what on the main screen, read from the drawn pixels: the bottom buttons above the
// figures on the street, an open page's dimming above the whole market, the front shelves above the
// figures and below their speech bubbles, the cash bubble a player must tap above another figure's
// speech bubble (and the tap reaches it), and speech bubbles inside the screen however close to the
// edge their figure walks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include "SdlStage.h"

#include "engine/asset/Assets.h"
#include "engine/backend/sdl/SdlDisplay.h"
#include "engine/core/Files.h"
#include "engine/image/Png.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/main/MainScreenFixture.h"
#include "game/market/RoleBubbleHandler.h"

namespace {

using sdltest::pixel;
using sdltest::Rgba;

constexpr int kWidth = 450, kHeight = 800;
constexpr float kScale = kWidth / 750.f;
int px(float designX) {
    return static_cast<int>(kWidth * 0.5f + designX * kScale);
}
int py(float designY) {
    return static_cast<int>(kHeight * 0.5f - designY * kScale);
}
int brightness(Rgba c) {
    return c.r + c.g + c.b;
}

class MarketDrawOrder : public ::testing::Test {
  protected:
    MarketDrawOrder()
        : m(logintest::userJson("tok"), maintest::defaultInfos(), maintest::defaultConfig(),
            {kWidth, kHeight}) {}
    engine::Bitmap frame() {
        m.app.frames(2);
        return offscreen.capture();
    }
    // A plain block standing in for a walking figure (or anything else drawn with the figures).
    engine::Node* figure(engine::Vec2 at, engine::Vec2 size = {120, 120}) {
        engine::Node* layer = m.app.node("GameMain/MainBgCanvas/RoleLayer");
        engine::Node* node = m.app.scene().createNode("Figure", layer);
        engine::RectLayout layout;
        layout.anchoredPosition = at;
        layout.sizeDelta = size;
        node->setRectLayout(layout);
        auto* image = node->addComponent<engine::Image>();
        image->setSprite(m.app.engine().assets().sprite("Images/white"));
        image->setColor({255, 0, 255, 255});
        return node;
    }
    game::RoleBubbleHandler* bubble(const std::string& name, engine::Vec2 at) {
        engine::Node* container = m.app.node("GameMain/MainCanvas/MainContainer");
        engine::Node* node = m.app.engine().assets().spawn("Prefabs/RoleBubble", m.app.scene(), container);
        node->setName(name);
        node->setLocalPosition({at.x, at.y, 0});
        return node->getComponent<game::RoleBubbleHandler>();
    }

    maintest::MainScreenFixture m;
    sdltest::AttachedScreen offscreen{m.app.engine(), kWidth, kHeight};
};

TEST_F(MarketDrawOrder, ButtonsAndPagesAreDrawnAboveTheFigures) {
    ASSERT_TRUE(offscreen.open());
    const engine::Vec2 buildButton{-375 + 70, -667 + 78};
    Rgba button = pixel(frame(), px(buildButton.x), py(buildButton.y));
    engine::Node* walker = figure(buildButton);
    // A figure's speech bubble reaching over the button as well.
    bubble("Talking", {buildButton.x - 110, buildButton.y - 60})->showTipBubble("空荡荡的，走了走了", 0);
    const engine::Vec2 street{-362, -413};  // at the left edge, beside the page's panel
    engine::Node* onStreet = figure(street, {20, 120});
    engine::Bitmap withFigures = frame();
    EXPECT_TRUE(sdltest::near(pixel(withFigures, px(buildButton.x), py(buildButton.y)), button, 8))
        << "a figure or its bubble covers the build button";
    Rgba lit = pixel(withFigures, px(street.x), py(street.y));
    ASSERT_TRUE(sdltest::near(lit, {255, 0, 255, 255}, 8));

    ASSERT_TRUE(m.tapScreen("SettingButton"));
    m.app.frames(30);  // the page's opening animation
    engine::Bitmap page = frame();
    if (const char* dir = std::getenv("VEGSTALL_TEST_PICTURES"); dir && *dir)
        engine::writeFile(std::filesystem::path(dir) / "market_page_open.png", engine::encodePng(page));
    Rgba dimmed = pixel(page, px(street.x), py(street.y));
    EXPECT_LT(brightness(dimmed), brightness(lit) * 3 / 4) << "the figure is drawn over the page's dimming";
    m.app.scene().destroy(walker);
    m.app.scene().destroy(onStreet);
}

TEST_F(MarketDrawOrder, FrontShelvesCoverTheFiguresAndNotWhatTheySay) {
    ASSERT_TRUE(offscreen.open());
    frame();  // the market moves its front shelves into the main layer as it starts
    engine::Node* container = m.app.node("GameMain/MainCanvas/MainContainer");
    engine::Node* anchor = m.app.node("GameMain/MainCanvas/MainContainer/ShelfTag0");
    engine::Node* shelf = anchor ? anchor->findChild("Shelf") : nullptr;
    ASSERT_TRUE(container && shelf);
    shelf->setActive(true);  // drawn whatever this player's stall holds
    const engine::Rect onContainer = engine::Canvas::relativeBounds(*container, *shelf);
    const engine::Vec2 centre = engine::Canvas::screenPointOf(*shelf);
    // A point in the shelf's lower right, clear of the speech bubble's text.
    const int sx = static_cast<int>(centre.x + 70 * kScale);
    const int sy = kHeight - 1 - static_cast<int>(centre.y - 25 * kScale);
    const Rgba bare = pixel(frame(), sx, sy);

    engine::Node* walker = figure(onContainer.center(), {300, 200});
    EXPECT_TRUE(sdltest::near(pixel(frame(), sx, sy), bare, 8)) << "a figure covers the front shelf";

    // The speech bubble hangs to the upper right of its figure's head: laid here right over the shelf.
    game::RoleBubbleHandler* talking = bubble("Talking", onContainer.center() - engine::Vec2{110, 60});
    talking->showTipBubble("好", 0);
    const Rgba said = pixel(frame(), sx, sy);
    EXPECT_FALSE(sdltest::near(said, bare, 24)) << "the front shelf covers the speech bubble";
    EXPECT_GT(brightness(said), brightness(bare)) << "the bubble is light, the shelf's wood dark";
    m.app.scene().destroy(walker);
}

TEST_F(MarketDrawOrder, TheCashBubbleIsAboveSpeechBubblesAndTakesTheTap) {
    ASSERT_TRUE(offscreen.open());
    const engine::Vec2 cashier{235, -273};
    game::RoleBubbleHandler* paying = bubble("Paying", cashier);
    int paid = 0;
    paying->setIcon(game::IconType::cash, 0, 0, [&paid] { ++paid; });
    engine::Node* icon = paying->iconBubble.get();
    ASSERT_TRUE(icon);
    engine::Vec2 iconAt = engine::Canvas::screenPointOf(*icon);
    int ix = static_cast<int>(iconAt.x), iy = kHeight - 1 - static_cast<int>(iconAt.y);
    Rgba alone = pixel(frame(), ix, iy);

    // Another figure's speech bubble laid right over the cash bubble.
    game::RoleBubbleHandler* talking = bubble("Talking", {cashier.x - 110, cashier.y});
    talking->showTipBubble("空荡荡的，走了走了", 0);
    EXPECT_TRUE(sdltest::near(pixel(frame(), ix, iy), alone, 8)) << "the speech bubble covers the cash";
    ASSERT_TRUE(m.app.tap("GameMain/MainCanvas/MainContainer/Paying/IconBubble"));
    EXPECT_EQ(paid, 1);
}

TEST_F(MarketDrawOrder, SpeechBubblesStayInsideTheScreen) {
    for (float x : {-370.f, 0.f, 250.f, 370.f}) {
        game::RoleBubbleHandler* talking = bubble("Talking", {x, -350});
        talking->showTipBubble("空荡荡的，走了走了", 0);
        talking->keepTipInside();
        engine::Node* container = m.app.node("GameMain/MainCanvas/MainContainer");
        engine::Rect tip = engine::Canvas::relativeBounds(*container, *talking->tipBubble.get());
        engine::Rect area = container->localRect();
        EXPECT_GE(tip.x, area.x) << "figure at " << x;
        EXPECT_LE(tip.x + tip.width, area.x + area.width) << "figure at " << x;
        m.app.scene().destroy(&talking->node());
        m.app.frame();
    }
}

}  // namespace
