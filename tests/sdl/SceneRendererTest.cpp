// The SDL renderer drawing sample pages offscreen, checked pixel by pixel.
#include <gtest/gtest.h>

#include <fstream>

#include "SdlStage.h"
#include "engine/asset/Assets.h"
#include "engine/core/Log.h"
#include "engine/image/Bitmap.h"
#include "engine/render/RawImage.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/TextMetrics.h"

namespace {

using engine::Vec2;
using sdltest::Rgba;

// The same red and blue appear below as packed 0xRRGGBBAA values, 0xDC1E1EFF and 0x1E3CDCFF, and
// in the rich text as #1e3cdc. Change them together or the comparisons fail.
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{220, 30, 30, 255};
constexpr Rgba kBlue{30, 60, 220, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

engine::Color color(Rgba c) {
    return {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b),
            static_cast<std::uint8_t>(c.a)};
}

// Canvas units to bitmap pixels (top-left origin) on the 450 x 800 stage.
struct Px {
    int x, y;
};
// The smaller ratio wins: 800 / 1334 = 0.5997 against 450 / 750 = 0.6. The canvas origin lands on
// pixel (225, 400) and y turns over, so {-350, 470} becomes (15, 118) after the fractions are cut
// off.
Px at(Vec2 canvas) {
    float s = std::min(450.f / 750.f, 800.f / 1334.f);
    return {static_cast<int>(225 + canvas.x * s), static_cast<int>(400 - canvas.y * s)};
}
Rgba pixelAt(const engine::Bitmap& b, Vec2 canvas) {
    Px p = at(canvas);
    return sdltest::pixel(b, p.x, p.y);
}

// An image stretched over the whole canvas, in `c`.
engine::Image* fullScreen(sdltest::SdlStage& stage, const std::string& name, Rgba c) {
    engine::Node* node = stage.engine().scene().createNode(name, stage.canvas());
    engine::RectLayout stretch;
    // Anchors at opposite corners with no size delta make the rect follow its parent's, so no
    // canvas size is needed here.
    stretch.anchorMin = {0, 0};
    stretch.anchorMax = {1, 1};
    stretch.sizeDelta = {0, 0};
    node->setRectLayout(stretch);
    auto* image = node->addComponent<engine::Image>();
    image->setColor(color(c));
    return image;
}

// Tests make this before their other nodes, so that those are drawn over it and white means that
// nothing covers the page.
engine::Image* whiteBackground(sdltest::SdlStage& stage) {
    return fullScreen(stage, "Background", kWhite);
}

engine::Image* block(sdltest::SdlStage& stage, const std::string& name, Vec2 position, Vec2 size, Rgba c) {
    auto* image = stage.uiNode(name, position, size)->addComponent<engine::Image>();
    image->setColor(color(c));
    return image;
}

// A picture made at run time: left half red, right half blue, 100 x 50 design units.
engine::SpritePtr twoColourSprite() {
    // Starts all red, then columns 50 to 99 are painted blue. The two halves differ, so a flip or
    // a turn shows in the pixels.
    auto bitmap = std::make_shared<engine::Bitmap>(engine::Bitmap::blank(100, 50, 0xDC1E1EFF));
    for (int y = 0; y < 50; ++y)
        for (int x = 50; x < 100; ++x) bitmap->setAt(x, y, 0x1E3CDCFF);
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->nativeSize = {100, 50};
    sprite->bitmap = bitmap;
    return sprite;
}

TEST(SceneRenderer, SamplePageShowsCjkTextPicturesAndFillAmount) {
    sdltest::SdlStage stage;
    whiteBackground(stage);
    auto* title = stage.uiNode("Title", {0, 400}, {700, 140})->addComponent<engine::Label>();
    title->setText("菜市场");
    title->setFontSize(96);
    title->setColor(color(kRed));
    title->setAlignment(engine::TextAnchor::MiddleCenter);
    // The bar spans x from -200 to 200, so a fill of 0.25 ends at -100. The probes at -120 and -80
    // sit on either side of that edge.
    auto* bar = block(stage, "Bar", {0, 0}, {400, 100}, kBlue);
    bar->setType(engine::ImageType::Filled);
    bar->setFillMethod(engine::FillMethod::Horizontal);
    bar->setFillAmount(0.25f);
    auto* button = stage.uiNode("Button", {0, -300}, {300, 120})->addComponent<engine::Image>();
    button->setSprite(stage.engine().assets().sprite("Images/btn_green"));
    // Stops here if the asset is not found, before the button's pixels are judged.
    ASSERT_TRUE(button->sprite());

    engine::Bitmap frame = stage.frame();
    // The text: pixels of its colour inside the label's rect, none outside it.
    Px tl = at({-350, 470}), br = at({350, 330});
    EXPECT_GT(sdltest::countNear(frame, tl.x, tl.y, br.x, br.y, kRed, 40), 400);
    // Scans the full width above the label, ending two rows short of its top to leave room for
    // rounding and soft glyph edges.
    EXPECT_EQ(sdltest::countNear(frame, 0, 0, 450, tl.y - 2, kRed, 40), 0);
    // The fill: the first quarter of the bar is blue, the rest shows the page behind.
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {-180, 0}), kBlue));
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {-120, 0}), kBlue));
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {-80, 0}), kWhite));
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {150, 0}), kWhite));
    // The SVG button is drawn (not the white page) across its rect.
    Rgba middle = pixelAt(frame, {0, -300});
    EXPECT_FALSE(sdltest::near(middle, kWhite, 30));
    // The button's exact shade is not fixed here; it only has to be greener than it is red.
    EXPECT_GT(middle.g, middle.r);
}

TEST(SceneRenderer, FillMethodsAndFlipsShowTheRightPart) {
    struct Case {
        const char* what;
        engine::FillMethod method;
        int origin;
        bool clockwise;
        Vec2 shown, hidden;  // offsets from the image centre
    };
    // Half of a 200 x 200 image is filled, so the edge runs through its centre and the probes lie
    // 60 or 80 units to either side. The origin's meaning depends on the method: 1 is the right
    // for horizontal but the top for vertical. Going clockwise from the bottom sweeps the left
    // side first.
    const Case cases[] = {
        {"horizontal from the right", engine::FillMethod::Horizontal, 1, true, {80, 0}, {-80, 0}},
        {"vertical from the bottom", engine::FillMethod::Vertical, 0, true, {0, -60}, {0, 60}},
        {"vertical from the top", engine::FillMethod::Vertical, 1, true, {0, 60}, {0, -60}},
        {"radial from the bottom, clockwise", engine::FillMethod::Radial360, 0, true, {-60, 0}, {60, 0}},
        {"radial from the bottom, anticlockwise", engine::FillMethod::Radial360, 0, false, {60, 0}, {-60, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh stage per case keeps one case's image out of the next one's frame.
        sdltest::SdlStage stage;
        whiteBackground(stage);
        auto* image = block(stage, "Fill", {0, 0}, {200, 200}, kBlue);
        image->setType(engine::ImageType::Filled);
        image->setFillMethod(c.method);
        image->setFillOrigin(c.origin);
        image->setFillClockwise(c.clockwise);
        image->setFillAmount(0.5f);
        engine::Bitmap frame = stage.frame();
        EXPECT_TRUE(sdltest::near(pixelAt(frame, c.shown), kBlue));
        EXPECT_TRUE(sdltest::near(pixelAt(frame, c.hidden), kWhite));
    }

    // A negative x scale mirrors the picture: the red left half lands on the right.
    sdltest::SdlStage stage;
    whiteBackground(stage);
    engine::Node* plain = stage.uiNode("Plain", {-150, 0}, {200, 100});
    plain->addComponent<engine::Image>()->setSprite(twoColourSprite());
    engine::Node* flipped = stage.uiNode("Flipped", {150, 0}, {200, 100});
    flipped->addComponent<engine::Image>()->setSprite(twoColourSprite());
    // The node covers x from 50 to 250. Unflipped, x = 100 would be red and x = 200 blue, as on
    // the plain picture; the checks below expect the reverse.
    flipped->setLocalScale({-1, 1, 1});
    engine::Node* turned = stage.uiNode("Turned", {0, 300}, {200, 100});
    turned->addComponent<engine::Image>()->setSprite(twoColourSprite());
    // A positive turn is anticlockwise. The 200-unit width now runs from y = 200 to 400, with red
    // at 250 and blue at 350.
    turned->setLocalEulerAngles({0, 0, 90});  // left half now points down
    engine::Bitmap frame = stage.frame();
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {-200, 0}), kRed));
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {-100, 0}), kBlue));
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {100, 0}), kBlue));
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {200, 0}), kRed));
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {0, 250}), kRed));
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {0, 350}), kBlue));
}

TEST(SceneRenderer, SlicedPictureKeepsItsCornersWhenStretched) {
    sdltest::SdlStage stage;
    whiteBackground(stage);
    // 30 x 30 picture: a red frame 10 units wide around a blue middle.
    auto bitmap = std::make_shared<engine::Bitmap>(engine::Bitmap::blank(30, 30, 0xDC1E1EFF));
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x) bitmap->setAt(x, y, 0x1E3CDCFF);
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->nativeSize = {30, 30};
    sprite->bitmap = bitmap;
    auto* image = stage.uiNode("Panel", {0, 0}, {600, 400})->addComponent<engine::Image>();
    image->setSprite(sprite);
    image->setType(engine::ImageType::Sliced);
    // Keeps the outer 10 units at their own size. Merely stretched to 600 x 400, the red frame
    // would be 200 units wide at the sides and about 133 at the top, so the blue expected at x =
    // -270 and y = 170 would come out red.
    image->setBorder({10, 10, 10, 10});
    engine::Bitmap frame = stage.frame();
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {-295, 0}), kRed, 40));   // inside the 10-unit left edge
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {-270, 0}), kBlue, 40));  // stretched middle starts right after
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {0, 195}), kRed, 40));
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {0, 170}), kBlue, 40));
}

TEST(SceneRenderer, OverlayHoleShowsThePageOnlyInsideIt) {
    struct Case {
        const char* what;
        bool round;
        Vec2 inside, outside;
    };
    // The rectangle reaches from x = 50 to 150 and y = -80 to 80. The round hole has radius 70:
    // {150, 0} is 50 from its centre, while {160, 60} is about 85 away yet still within the
    // circle's bounding square, so a square hole would fail.
    const Case cases[] = {
        {"rectangular hole", false, {140, 60}, {160, -100}},
        {"round hole", true, {100 + 50, 0}, {100 + 60, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sdltest::SdlStage stage;
        whiteBackground(stage);
        auto* mask = fullScreen(stage, "GuideMask", kBlack);
        mask->setMaterialVector("_Center", {100, 0, 0, 0});
        // The parameters that are set decide the hole's shape: one radius for a round hole, or
        // half the width and half the height for a rectangular one.
        if (c.round) {
            mask->setMaterialFloat("_Silder", 70);
        } else {
            mask->setMaterialFloat("_SliderX", 50);
            mask->setMaterialFloat("_SliderY", 80);
        }
        engine::Bitmap frame = stage.frame();
        EXPECT_TRUE(sdltest::near(pixelAt(frame, {100, 0}), kWhite));
        EXPECT_TRUE(sdltest::near(pixelAt(frame, c.inside), kWhite));
        EXPECT_TRUE(sdltest::near(pixelAt(frame, c.outside), kBlack));
        EXPECT_TRUE(sdltest::near(pixelAt(frame, {-300, 500}), kBlack));
    }
}

TEST(SceneRenderer, OverlayAroundAHoleLeavesNoGapBetweenItsPieces) {
    // The dimming around a rectangular hole is drawn in pieces; where their edges fall between
    // pixels, no row or column of the screen may stay undimmed.
    const Vec2 centres[] = {{100.3f, 21.7f}, {-40.55f, -200.45f}, {12.9f, 310.1f}, {0.5f, 0.5f}};
    const Vec2 halves[] = {{50.4f, 80.6f}, {33.3f, 17.7f}, {91.85f, 46.15f}, {10.5f, 10.5f}};
    for (std::size_t i = 0; i < std::size(centres); ++i) {
        SCOPED_TRACE(i);
        sdltest::SdlStage stage;
        whiteBackground(stage);
        auto* mask = fullScreen(stage, "GuideMask", kBlack);
        mask->setMaterialVector("_Center", {centres[i].x, centres[i].y, 0, 0});
        mask->setMaterialFloat("_SliderX", halves[i].x);
        mask->setMaterialFloat("_SliderY", halves[i].y);
        engine::Bitmap frame = stage.frame();
        // The hole in pixels, widened by one on each side for the edges' rounding.
        const Px low = at({centres[i].x - halves[i].x, centres[i].y - halves[i].y});
        const Px high = at({centres[i].x + halves[i].x, centres[i].y + halves[i].y});
        int uncovered = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const bool nearHole = x >= low.x - 1 && x <= high.x + 1 && y >= high.y - 1 && y <= low.y + 1;
                // Counted and checked once after the loop, so a seam gives one failure with its
                // size instead of one for each pixel.
                if (!nearHole && !sdltest::near(sdltest::pixel(frame, x, y), kBlack)) ++uncovered;
            }
        EXPECT_EQ(uncovered, 0);
        // An overlay with no hole at all would also leave nothing uncovered, so the centre has to
        // show the page.
        EXPECT_TRUE(sdltest::near(pixelAt(frame, centres[i]), kWhite));
    }
}

TEST(SceneRenderer, LabelMetricsMatchWhatIsDrawn) {
    sdltest::SdlStage stage;
    whiteBackground(stage);
    auto* label = stage.uiNode("Label", {0, 0}, {700, 120})->addComponent<engine::Label>();
    label->setText("菜市场 ok 元宝");
    label->setFontSize(60);
    label->setColor(color(kRed));
    label->setAlignment(engine::TextAnchor::MiddleLeft);
    auto* rich = stage.uiNode("Rich", {0, -200}, {700, 120})->addComponent<engine::Label>();
    // The tag colours only the characters inside it; the rest take the label's own colour, so one
    // label must yield both.
    rich->setText("<color=#1e3cdc>蓝色</color>红色");
    rich->setFontSize(60);
    rich->setColor(color(kRed));
    engine::Bitmap frame = stage.frame();

    // The real font is in use: a CJK character is wider than a Latin letter.
    const engine::TextMetrics& metrics = engine::TextMetrics::current();
    EXPECT_GT(metrics.measure("菜", 60).x, metrics.measure("o", 60).x * 1.3f);
    // The drawn text spans the label's preferred width (within a glyph's side bearing).
    int left = 450, right = -1;
    Px top = at({-350, 60}), bottom = at({350, -60});
    // Only the first label's rows are scanned, since the rich label further down has red text too.
    // Columns cover the whole screen, so text running out of its rect would widen the measured
    // span.
    for (int y = top.y; y < bottom.y; ++y)
        for (int x = 0; x < 450; ++x)
            if (sdltest::near(sdltest::pixel(frame, x, y), kRed, 60))
                left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, 0);
    float scale = std::min(450.f / 750.f, 800.f / 1334.f);
    // Both end columns belong to the text, hence the + 1. Dividing by the canvas scale turns
    // pixels back into the design units that preferredWidth() uses, so the tolerance of 12 units
    // is about 7 pixels.
    float drawn = static_cast<float>(right - left + 1) / scale;
    EXPECT_NEAR(drawn, label->preferredWidth(), 12.f);
    EXPECT_NEAR(static_cast<float>(left), static_cast<float>(at({-350, 0}).x), 6.f);
    // Rich text: both colours drawn.
    Px rt = at({-350, -140}), rb = at({350, -260});
    EXPECT_GT(sdltest::countNear(frame, rt.x, rt.y, rb.x, rb.y, kBlue, 50), 50);
    EXPECT_GT(sdltest::countNear(frame, rt.x, rt.y, rb.x, rb.y, kRed, 50), 50);
}

TEST(SceneRenderer, MasksGroupsAndBrokenPicturesHideWhatTheyShould) {
    sdltest::SdlStage stage;
    whiteBackground(stage);
    // The mask spans x from -200 to -100, while its 300-unit child would reach from -300 to 0. The
    // probe at x = -70 is therefore inside the child but outside the mask.
    engine::Node* viewport = stage.uiNode("Viewport", {-150, 200}, {100, 100});
    viewport->addComponent<engine::RectMask>();
    stage.uiNode("Row", {0, 0}, {300, 300}, viewport)->addComponent<engine::Image>()->setColor(color(kBlue));
    engine::Node* faded = stage.uiNode("Faded", {150, 200}, {100, 100});
    // The alpha is set on the parent and the blue image is its child, so a white pixel there shows
    // that the group's alpha reaches its children.
    faded->addComponent<engine::CanvasGroup>()->setAlpha(0.f);
    stage.uiNode("Inside", {0, 0}, {100, 100}, faded)->addComponent<engine::Image>()->setColor(color(kBlue));

    std::string brokenFile = testing::TempDir() + "/broken.svg";
    // The markup breaks off inside the path data, with no tag closed. The temporary stream is
    // closed at the end of the statement, so the file is on disk before the frame is drawn.
    std::ofstream(brokenFile) << "<svg width='100' height='100'><path d='M 0 0 L oops";
    auto broken = std::make_shared<engine::Sprite>();
    broken->path = "Images/broken";
    broken->file = brokenFile;
    broken->nativeSize = {100, 100};
    auto* bad = stage.uiNode("Broken", {0, -200}, {200, 200})->addComponent<engine::Image>();
    bad->setSprite(broken);
    // A copy, so changing its file leaves the broken sprite as it was. One sprite now has a file
    // that cannot be parsed, the other a file that does not exist.
    auto missing = std::make_shared<engine::Sprite>(*broken);
    missing->file = testing::TempDir() + "/no-such-picture.png";
    stage.uiNode("Missing", {0, -450}, {200, 100})->addComponent<engine::Image>()->setSprite(missing);

    engine::Bitmap frame = stage.frame();
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {-150, 200}), kBlue));
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {-150 + 80, 200}), kWhite));  // clipped by the mask
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {150, 200}), kWhite));        // group alpha 0
    EXPECT_FALSE(sdltest::near(pixelAt(frame, {0, -450}), kBlack, 10));    // a missing file draws no block
    // Draws again with the same two bad pictures still in the scene, after a frame has already
    // tried them.
    stage.frame();  // and the next frame does not fail either
}

TEST(SceneRenderer, WorldPicturesAndRenderTargetsGoThroughTheirCameras) {
    sdltest::SdlStage stage;
    engine::Scene& scene = stage.engine().scene();
    // A red square one world unit wide at x = 1, seen by the main camera.
    engine::Node* crop = scene.createNode("Crop");
    crop->setLocalPosition({1, 0, 0});
    auto red = std::make_shared<engine::Bitmap>(engine::Bitmap::blank(4, 4, 0xDC1E1EFF));
    auto square = std::make_shared<engine::Sprite>();
    square->nativeSize = {100, 100};
    square->bitmap = red;
    crop->addComponent<engine::Image>()->setSprite(square);
    // Far away a blue square, seen only by a second camera that draws into a picture...
    engine::Node* far = scene.createNode("Far");
    far->setLocalPosition({100, 0, 0});
    // Copies the red sprite's size and then gets a bitmap of its own, so the first square stays
    // red.
    auto blueSprite = std::make_shared<engine::Sprite>(*square);
    blueSprite->bitmap = std::make_shared<engine::Bitmap>(engine::Bitmap::blank(4, 4, 0x1E3CDCFF));
    far->addComponent<engine::Image>()->setSprite(blueSprite);
    engine::Node* second = scene.createNode("BackgroundCamera");
    second->setLocalPosition({100, 0, -10});
    // Half the visible height, so the camera sees 0.8 units from top to bottom, and less across on
    // its upright target. The one-unit blue square fills that view, and the raw image should be
    // blue throughout.
    second->addComponent<engine::Camera>()->setOrthographicSize(0.4f);
    auto* target = second->addComponent<engine::RenderTarget>();
    target->texture = std::make_shared<engine::RenderTexture>(
        engine::RenderTexture{1080, 1920, 24});  // as the login background
    // ...which a raw image on the canvas shows.
    auto* raw = stage.uiNode("Raw", {-200, 400}, {150, 150})->addComponent<engine::RawImage>();
    raw->setSource(target);

    stage.frame();  // the first frame draws the picture the raw image shows from then on
    engine::Bitmap frame = stage.frame();
    // The main camera's half height of 6.67 units gives 800 / 13.34, about 60 pixels per unit. The
    // red square from x = 0.5 to 1.5 covers roughly columns 255 to 315, so column 284 is red and
    // the screen's centre, column 225, is not.
    float pixelsPerUnit = 800.f / (6.67f * 2.f);
    EXPECT_TRUE(sdltest::near(sdltest::pixel(frame, static_cast<int>(225 + pixelsPerUnit), 400), kRed));
    EXPECT_FALSE(sdltest::near(sdltest::pixel(frame, 225, 400), kRed));
    EXPECT_TRUE(sdltest::near(pixelAt(frame, {-200, 400}), kBlue));
    // A camera capture sees the same.
    auto picture =
        engine::ScreenCapture::current().renderCamera(*second->getComponent<engine::Camera>(), 32, 32);
    // A capture may come back empty; this stops the test before the pointer is followed.
    ASSERT_TRUE(picture);
    EXPECT_TRUE(sdltest::near(sdltest::pixel(*picture, 16, 16), kBlue));
}

TEST(SceneRenderer, ScreenCaptureReadsTheDrawnFrame) {
    sdltest::SdlStage stage;
    whiteBackground(stage);
    // 100 canvas units are about 60 pixels, so the 20 x 20 captures below lie wholly within the
    // blue block.
    block(stage, "Corner", {-375 + 50, -667 + 50}, {100, 100}, kBlue);  // lower-left corner of the screen
    stage.engine().tick(1.f / 60.f);
    engine::ScreenCapture& capture = engine::ScreenCapture::current();
    struct Case {
        const char* what;
        engine::Rect rect;
        int width, height;  // 0: nothing
        Rgba topLeft;
    };
    // The rects are in pixels with the origin at the lower left, while the bitmap's first pixel is
    // its top left. That is why the whole screen begins white although its lower-left corner is
    // blue. A 30 x 30 rect starting at -10 keeps the 20 x 20 pixels that lie on the screen.
    const Case cases[] = {
        {"lower-left corner", {0, 0, 20, 20}, 20, 20, kBlue},
        {"whole screen", {0, 0, 450, 800}, 450, 800, kWhite},
        {"partly outside is clipped", {-10, -10, 30, 30}, 20, 20, kBlue},
        {"off the screen", {500, 900, 10, 10}, 0, 0, kWhite},
        {"empty", {10, 10, 0, 5}, 0, 0, kWhite},
        {"not a number", {NAN, 0, 10, 10}, 0, 0, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bitmap = capture.captureScreen(c.rect);
        // A rect that covers no pixels yields a null result rather than an empty bitmap, so the
        // case ends before the size checks.
        if (c.width == 0) {
            EXPECT_FALSE(bitmap);
            continue;
        }
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->width, c.width);
        EXPECT_EQ(bitmap->height, c.height);
        EXPECT_TRUE(sdltest::near(sdltest::pixel(*bitmap, 0, 0), c.topLeft));
    }
}

}  // namespace
