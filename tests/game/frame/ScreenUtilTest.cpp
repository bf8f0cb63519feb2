/*
 * Checks the conversions between screen pixels, design units (750 by 1334) and world units, the
 * status bar height, the camera's widening on narrow screens and the screenshot functions. The
 * tests start a TestApp with a chosen or default screen size, boot it and then call the static
 * ScreenUtil functions. Where a camera is needed, addCamera creates one tagged as main, which
 * ScreenUtil finds when it is given null. Some results need a frame first: native answers, the
 * CameraManager's change and the routine screenshots.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>
#include <vector>

#include "engine/image/Png.h"
#include "engine/scene/Node.h"
#include "engine/ui/Camera.h"
#include "game/frame/CameraManager.h"
#include "game/frame/Global.h"
#include "game/frame/ScreenUtil.h"
#include "testkit/TestApp.h"

using game::ScreenUtil;
using testkit::TestApp;
using testkit::TestAppOptions;

namespace {

TestAppOptions onScreen(float w, float h) {
    TestAppOptions options;
    options.screen = {w, h};
    return options;
}

// The size is set before the manager is added, so the manager finds the authored value when it
// runs.
engine::Camera* addCamera(TestApp& app, float size, bool withManager) {
    engine::Node* node = app.scene().createNode("WorldCamera");
    node->setLocalPosition({0, 0, -10});
    auto* camera = node->addComponent<engine::Camera>();
    camera->setTag(engine::Camera::kMainTag);
    camera->setOrthographicSize(size);
    if (withManager) node->addComponent<game::CameraManager>();
    return camera;
}

}  // namespace

TEST(ScreenUtil, DesignSizesAndRatiosOnATallPhone) {
    TestApp app(onScreen(1080, 1920));
    app.boot();
    // Matching the height gives 1334 * 1080 / 1920 = 750.375; the pixel width 1080 is larger and
    // wins.
    EXPECT_FLOAT_EQ(ScreenUtil::screenWidth(), 1080) << "the height-matched 750.375 is smaller";
    // Matching the width gives 750 * 1920 / 1080 = 1333.333.
    EXPECT_NEAR(ScreenUtil::screenHeight(), 1333.333f, 1e-3);
    EXPECT_FLOAT_EQ(ScreenUtil::wRatio(), 1080.f / 750);
    EXPECT_FLOAT_EQ(ScreenUtil::hRatio(), 1920.f / 1334);
    // 375 is half the design width and so gives half of 1080; 667 is likewise half the design
    // height and gives half of 1920.
    EXPECT_FLOAT_EQ(ScreenUtil::realWidth(375), 540);
    EXPECT_FLOAT_EQ(ScreenUtil::realHeight(667), 960);
}

TEST(ScreenUtil, StatusBarHeightKeepsItsDefaultAgainstNonMeasurements) {
    TestApp app;
    app.boot();
    EXPECT_EQ(ScreenUtil::statubarHeight(), 20);
    // Zero and negative values are ignored and do not overwrite the default of 20.
    ScreenUtil::setStatubarHeight(0);
    ScreenUtil::setStatubarHeight(-5);
    EXPECT_EQ(ScreenUtil::statubarHeight(), 20);
    // The native layer's answer reaches it through the answer dispatch.
    app.postNative(R"({"type":124,"data":"48"})");
    app.frame();
    EXPECT_EQ(ScreenUtil::statubarHeight(), 48);
    // Empty data is no measurement, so the last good value of 48 stays; it does not fall back to
    // 20.
    app.postNative(R"({"type":124,"data":""})");
    app.frame();
    EXPECT_EQ(ScreenUtil::statubarHeight(), 48);
}

TEST(ScreenUtil, WorldAndScreenPointsRoundTripThroughTheMainCamera) {
    TestApp app;
    app.boot();
    // The orthographic size is half the visible height: 13.34 world units over 1334 pixels make
    // 100 pixels per unit. World x 1.5 therefore lands 150 pixels right of the centre at 375.
    engine::Camera* camera = addCamera(app, 6.67f, false);
    const engine::Vec3 world{1.5f, -2.f, 0};
    engine::Vec2 viaMain = ScreenUtil::worldToScreenPoint(world, nullptr);
    engine::Vec2 viaCamera = ScreenUtil::worldToScreenPoint(world, camera);
    EXPECT_FLOAT_EQ(viaMain.x, viaCamera.x);
    EXPECT_FLOAT_EQ(viaMain.y, viaCamera.y);
    EXPECT_NEAR(viaMain.x, 375 + 150, 0.5f) << "100 design units per world unit on the design screen";

    engine::Node* plane = app.scene().createNode("Plane");
    plane->setLocalPosition({1, 1, 0});
    engine::Vec3 back;
    // The screen point carries no depth, so the plane node supplies it; the world point comes back
    // as it went in.
    ASSERT_TRUE(ScreenUtil::screenToWorldPoint(*plane, viaMain, back, nullptr));
    EXPECT_NEAR(back.x, world.x, 1e-3);
    EXPECT_NEAR(back.y, world.y, 1e-3);
    engine::Vec2 local;
    ASSERT_TRUE(ScreenUtil::screenToLocalPoint(*plane, viaMain, local, nullptr));
    // Local means relative to the plane at (1, 1): 1.5 - 1 = 0.5 and -2 - 1 = -3.
    EXPECT_NEAR(local.x, 0.5f, 1e-3);
    EXPECT_NEAR(local.y, -3.f, 1e-3);

    engine::Node* target = app.scene().createNode("Target");
    target->setLocalPosition({0, 0, 0});
    engine::Node* canvasRect = app.scene().createNode("CanvasRect");
    // The rect has the design size, and a target at the world origin is in the middle of the view,
    // so both variants must answer (0, 0).
    canvasRect->setSize({750, 1334});
    engine::Vec3 centre = ScreenUtil::getScreenPosition1(*canvasRect, *target);
    EXPECT_NEAR(centre.x, 0, 1e-3);
    EXPECT_NEAR(centre.y, 0, 1e-3);
    engine::Vec3 centre2 = ScreenUtil::getScreenPosition(*canvasRect, *target);
    EXPECT_NEAR(centre2.x, 0, 1e-2);
    EXPECT_NEAR(centre2.y, 0, 1e-2);
}

TEST(CameraManager, WidensTheViewOnlyOnScreensNarrowerThanTheMarket) {
    struct Case {
        float w, h, authored, expected;
    };
    // The size needed to show 7.5 world units across is 7.5 / (w / h * 2). For 1080x2400 that is
    // about 8.33, more than 6.67, so the view widens. For 1080x1920 it is about 6.667 and for
    // 750x1334 it is 6.67, so the authored size stays.
    for (Case c : {Case{1080, 2400, 6.67f, 7.5f / (1080.f / 2400 * 2)}, Case{1080, 1920, 6.67f, 6.67f},
                   Case{750, 1334, 6.67f, 6.67f}}) {
        TestApp app(onScreen(c.w, c.h));
        app.boot();
        engine::Camera* camera = addCamera(app, c.authored, true);
        app.frame();
        EXPECT_NEAR(camera->orthographicSize(), c.expected, 1e-4) << c.w << "x" << c.h;
        EXPECT_TRUE(app.log().contains("cameraWidth = ")) << c.w << "x" << c.h;
    }
}

TEST(ScreenUtil, ScreenshotsArePngFilesOfTheScreenOrTheRect) {
    TestApp app;
    app.boot();
    const std::string dir = app.dataDir();
    ASSERT_TRUE(ScreenUtil::ScreenShotFile(dir + "/whole.png"));
    EXPECT_TRUE(app.log().contains("截取了一张图片: " + dir + "/whole.png"));
    EXPECT_FALSE(ScreenUtil::ScreenShotFile("")) << "no file name, no file";

    int called = 0;
    game::Global& global = *game::Global::instance();
    // The routine waits for the frame to be drawn, so neither the file nor the callback is due
    // before app.frame() below.
    global.startRoutine(
        ScreenUtil::ScreenCapture({10, 20, 100.7f, 50}, dir + "/part.png", [&] { ++called; }));
    // Adds 10 and not 1, so a wrong call would show up in the total as coming from this rect.
    global.startRoutine(
        ScreenUtil::ScreenCapture({5000, 5000, 10, 10}, dir + "/off.png", [&] { called += 10; }));
    EXPECT_EQ(called, 0) << "the picture is taken once the frame is drawn";
    app.frame();
    EXPECT_EQ(called, 1) << "a rect off the screen writes nothing and calls nothing";
    EXPECT_FALSE(std::filesystem::exists(dir + "/off.png"));

    // The width of 100.7 is cut to 100 whole pixels. Decoding the files again proves that they are
    // valid PNGs and not merely present.
    for (auto [file, w, h] : {std::tuple{"/whole.png", 750, 1334}, std::tuple{"/part.png", 100, 50}}) {
        std::ifstream in(dir + file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        auto picture = engine::decodePng(bytes);
        ASSERT_TRUE(picture) << file;
        EXPECT_EQ(picture->width, w) << file;
        EXPECT_EQ(picture->height, h) << file;
    }
    engine::Camera* camera = addCamera(app, 6.67f, false);
    // Needs no frame: the picture is returned at once, in the size of the rect, and written to the
    // file as well.
    auto picture = ScreenUtil::CameraCapture(*camera, {0, 0, 64, 32}, dir + "/camera.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 64);
    EXPECT_TRUE(std::filesystem::exists(dir + "/camera.png"));
}
