// The market after a minute of play, drawn by the real renderer at three phone shapes: 9:16, the tall
// 9:19.5 and the wide 3:4 (letterboxed). The pictures are read back and checked where a broken layout
// shows: the background must lie under the market drawn on it (the field bed under the fields), the
// street must appear once (ground, not a second street, below it), nothing may be a gap (the camera's
// backdrop colour or sky on the street), and the letterbox bars stay black even with a figure walking in
// beyond the design's edge. With VEGSTALL_TEST_PICTURES set the pictures are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "SdlStage.h"
#include "engine/asset/Assets.h"
#include "engine/backend/sdl/SdlDisplay.h"
#include "engine/core/Files.h"
#include "engine/image/Png.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "game/main/MainScreenFixture.h"

namespace {

using sdltest::countNear;
using sdltest::Rgba;

const Rgba kBackdrop{49, 77, 121, 255};  // the world camera's clear colour: a gap in the scene
const Rgba kSky{143, 208, 238, 255};
const Rgba kFieldBed{184, 138, 85, 255};
const Rgba kStreet{217, 187, 140, 255};
const Rgba kStreetPaving{210, 175, 126, 255};

struct Shape {
    int width, height;
    const char* name;
};

// Design units (750 x 1334, origin at the centre, y up) to window pixels.
struct DesignToPixels {
    SDL_Rect game;
    float scale;
    int x(float designX) const { return game.x + static_cast<int>(game.w * 0.5f + designX * scale); }
    int y(float designY) const { return game.y + static_cast<int>(game.h * 0.5f - designY * scale); }
};

class ScreenShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenShapes, TheMarketFillsTheScreenOnceAndStaysInsideTheDesignArea) {
    const Shape shape = GetParam();
    SDL_Rect game = engine::sdl::SdlDisplay::letterbox(shape.width, shape.height);
    maintest::MainScreenFixture m(logintest::userJson("tok"), maintest::defaultInfos(),
                                  maintest::defaultConfig(),
                                  {static_cast<float>(game.w), static_cast<float>(game.h)});
    ASSERT_TRUE(m.screen());
    m.app.advance(60);  // a minute of play, drawn headless

    // A figure just entering from the left, outside the design area.
    engine::Node* roles = m.app.node("GameMain/MainBgCanvas/RoleLayer");
    ASSERT_NE(roles, nullptr);
    engine::Node* walker = m.app.scene().createNode("Walker", roles);
    engine::RectLayout layout;
    layout.anchoredPosition = {-455, -393};
    layout.sizeDelta = {120, 180};
    walker->setRectLayout(layout);
    auto* figure = walker->addComponent<engine::Image>();
    figure->setSprite(m.app.engine().assets().sprite("Images/roles/role1_walk_0"));

    engine::sdl::DisplayOptions options;
    options.offscreen = true;
    options.width = shape.width;
    options.height = shape.height;
    auto display = engine::sdl::SdlDisplay::open(options);
    ASSERT_TRUE(display);
    display->attach(m.app.engine());
    m.app.frames(3);  // the first frames rasterise at the drawn sizes
    auto picture = display->sceneRenderer().readPixels({0, 0, shape.width, shape.height});
    display->detach();
    ASSERT_TRUE(picture);
    if (const char* dir = std::getenv("VEGSTALL_TEST_PICTURES"); dir && *dir)
        engine::writeFile(std::filesystem::path(dir) / (std::string("market_") + shape.name + ".png"),
                          engine::encodePng(*picture));

    const engine::Bitmap& p = *picture;
    DesignToPixels at{game, std::min(game.w / 750.f, game.h / 1334.f)};
    EXPECT_EQ(countNear(p, game.x, game.y, game.x + game.w, game.y + game.h, kBackdrop, 6), 0)
        << "the scene has a gap";
    // The background's bed of plots lies under the fields (its left rim shows beside the first field).
    EXPECT_TRUE(sdltest::near(sdltest::pixel(p, at.x(-371), at.y(177)), kFieldBed, 12));
    // The street band holds no sky.
    EXPECT_EQ(countNear(p, at.x(-360), at.y(-300), at.x(360), at.y(-525), kSky, 10), 0);
    // Below the street lies ground, not a second street: a column clear of the buttons, down to the
    // screen's bottom.
    int x = at.x(150), top = at.y(-550), bottom = game.y + game.h - 2;
    ASSERT_LT(top, bottom);
    int street = countNear(p, x, top, x + 1, bottom, kStreet, 12) +
                 countNear(p, x, top, x + 1, bottom, kStreetPaving, 12);
    EXPECT_LT(street, (bottom - top) / 10) << "a second street below the street";
    // Nothing outside the design area: the letterbox bars are black.
    if (game.x > 0) {
        const Rgba black{0, 0, 0, 255};
        int bar = game.x * shape.height;
        EXPECT_EQ(countNear(p, 0, 0, game.x, shape.height, black, 0), bar);
        EXPECT_EQ(countNear(p, game.x + game.w, 0, shape.width, shape.height, black, 0),
                  (shape.width - game.x - game.w) * shape.height);
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenShapes,
                         ::testing::Values(Shape{450, 800, "450x800"}, Shape{414, 896, "414x896"},
                                           Shape{600, 800, "600x800"}),
                         [](const auto& info) { return std::string("s") + info.param.name; });

}  // namespace
