// The shapes the renderer draws: fills, nine-slices and the overlay's holes as plain geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/backend/sdl/Mesh.h"
#include "engine/backend/sdl/SdlDisplay.h"
#include "engine/backend/sdl/SpriteTextures.h"

namespace {

using engine::Rect;
using engine::Vec2;
using engine::sdl::UvMapping;

// Centred on the origin: x runs from -100 to 100 and y from -50 to 50.
constexpr Rect kRect{-100, -50, 200, 100};  // area 20000
constexpr float kPi = 3.14159265f;

// Compares the area left after the cut, which does not depend on how the mesh is split into
// triangles.
TEST(Mesh, RectHoleCutsOutOnlyThePartInsideTheRect) {
    struct Case {
        const char* what;
        Vec2 centre, half;
        float area;
    };
    // `half` holds half sizes, so {20, 10} cuts 40 x 20 = 800. Over the right edge the hole spans
    // x 80 to 120, but only 80 to 100 lies inside, so 20 x 20 = 400 goes and 19600 stays.
    const Case cases[] = {
        {"hole inside", {0, 0}, {20, 10}, 20000 - 40 * 20},
        {"no hole", {0, 0}, {0, 0}, 20000},
        {"hole larger than the rect", {0, 0}, {500, 500}, 0},
        {"hole over the right edge", {100, 0}, {20, 10}, 20000 - 20 * 20},
        {"hole outside", {400, 0}, {20, 10}, 20000},
        {"negative half sizes count as sizes", {0, 0}, {-20, -10}, 20000 - 40 * 20},
        {"not a number draws the whole rect", {NAN, 0}, {20, 10}, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mesh = engine::sdl::rectHoleMesh(UvMapping{kRect}, c.centre, c.half);
        EXPECT_NEAR(mesh.area(), c.area, 0.5f);
    }
}

TEST(Mesh, RoundHoleRemovesTheCircle) {
    struct Case {
        const char* what;
        Vec2 centre;
        float radius, area, tolerance;
    };
    // The tolerance of 20 leaves room for a circle built from straight edges. Radius 500 reaches
    // past the corners, about 112 from the centre, so nothing is left.
    const Case cases[] = {
        {"circle inside", {0, 0}, 40, 20000 - kPi * 1600, 20},
        {"half the circle outside", {100, 0}, 30, 20000 - kPi * 900 / 2, 20},
        {"circle covering the rect", {0, 0}, 500, 0, 1},
        {"radius zero", {0, 0}, 0, 20000, 0.5f},
        {"radius not a number", {0, 0}, NAN, 20000, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mesh = engine::sdl::circleHoleMesh(UvMapping{kRect}, c.centre, c.radius);
        EXPECT_NEAR(mesh.area(), c.area, c.tolerance);
        // The second circle reaches x = 130, so its outline has to be cut at the edge, x = 100;
        // the small margin absorbs float rounding.
        for (auto& v : mesh.vertices) {
            EXPECT_GE(v.position.x, kRect.x - 1e-3f);
            EXPECT_LE(v.position.x, kRect.x + kRect.width + 1e-3f);
        }
    }
}

TEST(Mesh, SlicedCornersKeepTheirBorderAndTextureCorners) {
    UvMapping mapping{kRect};
    // Borders are given as left, right, top, bottom, first in rect units and then as shares of the
    // texture.
    auto mesh = engine::sdl::slicedMesh(mapping, {10, 20, 5, 15}, {0.25f, 0.25f, 0.25f, 0.25f});
    EXPECT_NEAR(mesh.area(), 20000, 0.5f);
    // Nine cells of two triangles, three indices each.
    EXPECT_EQ(mesh.indices.size(), 9u * 6u);
    // The lower-left corner cell: 10 wide, 15 high, showing the texture's lower-left quarter.
    bool found = false;
    for (auto& v : mesh.vertices)
        if (std::fabs(v.position.x - (-90)) < 1e-3f && std::fabs(v.position.y - (-35)) < 1e-3f) {
            EXPECT_NEAR(v.uv.x, 0.25f, 1e-5f);
            // Texture v grows downwards while y grows upwards, so a bottom border of 0.25 ends at
            // v = 0.75.
            EXPECT_NEAR(v.uv.y, 0.75f, 1e-5f);
            found = true;
        }
    // Without this the loop would pass even if no vertex lay on that corner.
    EXPECT_TRUE(found);
    // Borders wider than the rect shrink in proportion rather than overlapping.
    auto tight = engine::sdl::slicedMesh(UvMapping{{0, 0, 30, 30}}, {30, 30, 0, 0}, {0.3f, 0.3f, 0, 0});
    // Left and right ask for 60 in a width of 30, so each is halved to 15 and the cells still tile
    // 30 x 30.
    EXPECT_NEAR(tight.area(), 900, 0.5f);
    for (auto& v : tight.vertices) EXPECT_LE(v.position.x, 30.001f);
}

TEST(Mesh, PolygonTakesTextureCoordinatesFromItsPlace) {
    UvMapping mapping{kRect, 0.5f, 0.f, 1.f, 0.5f};  // the top-right quarter of a sheet
    auto mesh = engine::sdl::polygonMesh({{-100, -50}, {100, -50}, {100, 50}, {-100, 50}}, mapping);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_EQ(mesh.vertices[0].uv, (Vec2{0.5f, 0.5f}));  // lower left shows the cell's bottom row
    EXPECT_EQ(mesh.vertices[2].uv, (Vec2{1.f, 0.f}));
    // Two points enclose no area, so no mesh comes back.
    EXPECT_TRUE(engine::sdl::polygonMesh({{0, 0}, {1, 1}}, mapping).empty());
}

TEST(SpriteTextures, RasterScaleStepsByQuarterOctaves) {
    struct Case {
        float scale, step;
    };
    // Scales go up to the next power of 2^(1/4), not to the nearest: 0.6 gives 2^-0.5, about
    // 0.707, although 2^-0.75, about 0.595, is closer. Zero, negative and NaN scales all end at
    // the floor of 1/64.
    const Case cases[] = {{1.f, 1.f},        {1.1f, std::pow(2.f, 0.25f)},
                          {0.5f, 0.5f},      {0.6f, std::pow(2.f, -0.5f)},
                          {0.f, 1.f / 64.f}, {NAN, 1.f / 64.f},
                          {-3.f, 1.f / 64.f}};
    for (const Case& c : cases)
        EXPECT_NEAR(engine::sdl::SpriteTextures::scaleStep(c.scale), c.step, 1e-5f) << c.scale;
}

TEST(SdlDisplay, LetterboxKeepsThePortraitShape) {
    struct Case {
        int w, h;
        SDL_Rect expected;
    };
    // In landscape the column is 900 * 750 / 1334, about 506 wide, and starts at (1600 - 506) / 2
    // = 547. For 450 x 800 the same sum gives 449.8, which must round to the full 450. A
    // zero-sized window still yields 1 x 1, never an empty rectangle.
    const Case cases[] = {
        {450, 800, {0, 0, 450, 800}},      // narrower than the design: filled
        {750, 1334, {0, 0, 750, 1334}},    // the design itself
        {1080, 2400, {0, 0, 1080, 2400}},  // a tall phone: filled
        {1600, 900, {547, 0, 506, 900}},   // landscape: a centred column
        {0, 0, {0, 0, 1, 1}},              // a window being minimised
    };
    for (const Case& c : cases) {
        SDL_Rect r = engine::sdl::SdlDisplay::letterbox(c.w, c.h);
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h;
    }
}

}  // namespace
