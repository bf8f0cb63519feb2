/*
 * Compares where canvases, cameras and rects land on the screen with positions worked out by hand.
 * An overlay canvas scales a 750 x 1334 design to the screen and has pixels as its world units,
 * while a canvas with a render camera is sized and placed to fill that camera's view. Several
 * tests convert a point and then convert it back, so the two directions check each other. The
 * screen size is global, so a test sets it before it makes or refreshes the canvas it measures.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Graphic.h"

using namespace engine;

namespace {

class CanvasTest : public uitest::UiFixture {};

// The default tolerance allows for float rounding, as scales such as 1920 / 1334 are not exact.
void expectNear(Vec2 actual, Vec2 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

struct ScreenCase {
    Vec2 screen;
    float scale;
    Vec2 canvasSize;
};

TEST_F(CanvasTest, OverlayCanvasFitsTheDesignIntoTheScreenAndConvertsBothWays) {
    // The scale is the smaller of width / 750 and height / 1334, so the whole design fits. For
    // 1080 x 1920 these are 1.44 and about 1.4393, so height decides; for 1080 x 2400 they are
    // 1.44 and about 1.799, so width does.
    const ScreenCase cases[] = {
        {{750, 1334}, 1.f, {750, 1334}},
        {{1080, 1920}, 1920.f / 1334.f, {1080.f / (1920.f / 1334.f), 1334}},  // height decides: 750.375 wide
        {{1080, 2400}, 1.44f, {750, 2400.f / 1.44f}},                         // width decides: taller canvas
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << " x " << c.screen.y);
        Screen::setSize(c.screen);
        Canvas* canvas = makeCanvas("Canvas");
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        canvas->refreshLayout();
        expectNear(canvas->node().rectSize(), c.canvasSize);

        // A 100 x 100 box in the top-left corner of the canvas sits in the top-left of the screen.
        Node* corner = canvas->node().createChild("Corner");
        RectLayout layout;
        layout.anchorMin = layout.anchorMax = layout.pivot = {0, 1};
        layout.sizeDelta = {100, 100};
        corner->setRectLayout(layout);
        // The pivot is the top-left corner, yet the expected point is the middle of the box, 50
        // units in from both edges.
        expectNear(Canvas::screenPointOf(*corner), {50 * c.scale, c.screen.y - 50 * c.scale});

        expectNear(canvas->screenToCanvasPoint(c.screen * 0.5f), {0, 0});
        // Screen points start at the bottom left and canvas points at the middle, so screen (0, 0)
        // is minus half the canvas size, (-375, -667) in the first case.
        expectNear(canvas->screenToCanvasPoint({0, 0}), c.canvasSize * -0.5f);
        Vec2 local{123, -456};
        expectNear(canvas->screenToCanvasPoint(canvas->canvasPointToScreen(local)), local);
        // Overlay world coordinates are screen pixels.
        expectNear(canvas->screenToWorldPoint({10, 20}).xy(), {10, 20});
        // Removed at once, so the next screen size starts with a canvas of its own.
        destroyImmediate(&canvas->node());
    }
}

TEST_F(CanvasTest, CameraCanvasMapsCanvasUnitsToWorldUnitsAroundTheCamera) {
    Node* camNode = scene.createNode("Main Camera");
    camNode->setLocalPosition({2, 3, -10});
    auto* camera = camNode->addComponent<Camera>();
    camera->setTag(Camera::kMainTag);
    // This is half the visible height: 13.34 units over 1334 pixels, or 0.01 world units for each
    // canvas unit.
    camera->setOrthographicSize(6.67f);

    Canvas* canvas = makeCanvas("GameCanvas");
    Node* box = makeRect(&canvas->node(), "Box", {50, 50}, {100, 200});
    canvas->setRenderCamera(camera);

    // At once, not from the next frame on: a page's start reads these positions.
    EXPECT_NEAR(canvas->node().localScale().x, 0.01f, 1e-6f);
    // The box sits at (100, 200) on the canvas, which is (1, 2) in world units from the camera at
    // (2, 3). On screen it is (375 + 100, 667 + 200).
    expectNear(box->worldPosition().xy(), {3, 5});
    expectNear(Canvas::screenPointOf(*box), {475, 867});
    expectNear(canvas->screenToCanvasPoint({475, 867}), {100, 200});

    // A screen narrower than the design with the camera widened to show 7.5 units across keeps
    // 100 design units per world unit.
    Screen::setSize({1080, 2400});
    // The aspect is 1080 / 2400 = 0.45, so a half height of 7.5 / 0.9, about 8.33, shows 7.5 units
    // across. Spread over 750 canvas units that is 0.01 again.
    camera->setOrthographicSize(7.5f / (1080.f / 2400.f * 2.f));
    canvas->refreshLayout();
    EXPECT_NEAR(canvas->node().localScale().x, 0.01f, 1e-5f);
    EXPECT_NEAR(camera->viewRect().width, 7.5f, 1e-4f);
    expectNear(box->worldPosition().xy(), {3, 5}, 1e-3f);
    // The camera moving takes the canvas with it at the next conversion.
    camNode->setLocalPosition({0, 0, -10});
    expectNear(canvas->screenToCanvasPoint({540, 1200}), {0, 0});
    expectNear(box->worldPosition().xy(), {1, 2}, 1e-3f);
}

TEST_F(CanvasTest, CameraProjectsWorldPointsOntoTheScreen) {
    Node* camNode = scene.createNode("Camera");
    camNode->setLocalPosition({1, -1, -10});
    auto* camera = camNode->addComponent<Camera>();
    camera->setOrthographicSize(6.67f);  // 1334 px show 13.34 units: 100 px per unit

    // The camera's own position maps to the middle of the screen, and z is the distance in front
    // of it: 0 - (-10) = 10.
    EXPECT_EQ(camera->worldToScreenPoint({1, -1, 0}), (Vec3{375, 667, 10}));
    Vec3 screen = camera->worldToScreenPoint({3.5f, 2, 0});
    // 2.5 units right and 3 up from the camera are 250 and 300 pixels from the middle: 375 + 250
    // and 667 + 300.
    EXPECT_NEAR(screen.x, 625, 1e-3);
    EXPECT_NEAR(screen.y, 967, 1e-3);
    // The z of the screen point carries the distance, which is what brings the point back to world
    // z = 0.
    Vec3 back = camera->screenToWorldPoint(screen);
    EXPECT_NEAR(back.x, 3.5f, 1e-4);
    EXPECT_NEAR(back.y, 2, 1e-4);
    EXPECT_NEAR(back.z, 0, 1e-4);
    Vec3 viewport = camera->worldToViewportPoint({1, -1, 0});
    EXPECT_NEAR(viewport.x, 0.5f, 1e-6);
    EXPECT_NEAR(viewport.y, 0.5f, 1e-6);

    LogCapture log;
    camera->setOrthographicSize(std::nanf(""));
    camera->setOrthographicSize(-1);
    // Refused values leave the last good one in place; the same holds for the screen size below.
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 6.67f);
    EXPECT_TRUE(log.contains("refused"));
    EXPECT_FALSE(Screen::setSize({0, 100}));
    EXPECT_FALSE(Screen::setSize({std::nanf(""), 100}));
    EXPECT_EQ(Screen::size(), (Vec2{750, 1334}));
}

// Without a tagged active camera an untagged one serves. The choice follows activation and
// destruction at once, with no frame in between.
TEST_F(CanvasTest, MainCameraPrefersTheTaggedActiveOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* first = scene.createNode("First")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    Node* taggedNode = scene.createNode("Tagged");
    auto* tagged = taggedNode->addComponent<Camera>();
    tagged->setTag(Camera::kMainTag);
    EXPECT_EQ(Camera::main(), tagged);
    taggedNode->setActive(false);
    EXPECT_EQ(Camera::main(), first);
    taggedNode->setActive(true);
    EXPECT_EQ(Camera::main(), tagged);
    destroyImmediate(taggedNode);
    EXPECT_EQ(Camera::main(), first);
}

TEST_F(CanvasTest, CornersBoundsAndContainmentOfRects) {
    Screen::setSize({1500, 2668});  // scale 2: canvas units are two pixels
    Canvas* canvas = makeCanvas("Canvas");
    Node* box = makeRect(&canvas->node(), "Box", {100, 50}, {10, 20});
    canvas->refreshLayout();
    // The canvas middle is at pixel (750, 1334). The lower left corner is 750 + 2 * (10 - 50) =
    // 670 across and 1334 + 2 * (20 - 25) = 1324 up.
    auto corners = Canvas::worldCorners(*box);
    // Lower left, upper left, upper right, lower right, in pixels on an overlay canvas.
    expectNear(corners[0].xy(), {750 + 2 * (10 - 50), 1334 + 2 * (20 - 25)});
    expectNear(corners[1].xy(), {750 + 2 * (10 - 50), 1334 + 2 * (20 + 25)});
    expectNear(corners[2].xy(), {750 + 2 * (10 + 50), 1334 + 2 * (20 + 25)});
    expectNear(corners[3].xy(), {750 + 2 * (10 + 50), 1334 + 2 * (20 - 25)});
    // Bounds are in canvas units from the canvas middle, whatever the screen scale: x starts at 10
    // - 50 and y at 20 - 25.
    EXPECT_EQ(Canvas::relativeBounds(canvas->node(), *box), (Rect{-40, -5, 100, 50}));
    // The right edge is at 10 + 50 = 60 units, so 59 is inside and 61 outside.
    EXPECT_TRUE(Canvas::rectContainsScreenPoint(*box, {750 + 2 * 59, 1334}, nullptr));
    EXPECT_FALSE(Canvas::rectContainsScreenPoint(*box, {750 + 2 * 61, 1334}, nullptr));

    box->setLocalEulerAngles({0, 0, 90});  // turned on its side
    Rect turned = Canvas::relativeBounds(canvas->node(), *box);
    EXPECT_NEAR(turned.width, 50, 1e-3);
    EXPECT_NEAR(turned.height, 100, 1e-3);
    // Upright, the box ended 25 units above its centre; turned, it reaches 50, so a point 45 above
    // is now inside. A test against the unrotated rect would miss it.
    EXPECT_TRUE(Canvas::rectContainsScreenPoint(*box, {750 + 2 * 10, 1334 + 2 * (20 + 45)}, nullptr));
}

TEST_F(CanvasTest, UiNodeWithoutRectGetsOneWhereItWasPut) {
    Canvas* canvas = makeCanvas("Canvas");
    Node* n = canvas->node().createChild("Label");
    n->setLocalPosition({30, 40, 0});
    // Adding a graphic below a canvas is what gives the node its rect, 100 x 100 by default,
    // without moving it.
    n->addComponent<Graphic>();
    EXPECT_TRUE(n->hasRect());
    EXPECT_EQ(n->localPosition(), (Vec3{30, 40, 0}));
    EXPECT_EQ(n->rectSize(), (Vec2{100, 100}));
    // World nodes keep being points.
    Node* world = scene.createNode("World");
    world->addComponent<Graphic>();
    EXPECT_FALSE(world->hasRect());
}

}  // namespace
