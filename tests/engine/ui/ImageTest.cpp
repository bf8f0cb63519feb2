/*
 * Checks the geometry and colour an image would be drawn with, without drawing anything. Partial
 * fills are compared through the visible polygon, by corners for linear fills and mostly by area
 * for radial ones. Further tests cover sizes taken from the sprite, on UI nodes and on world
 * nodes, and the final colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// Shoelace formula: the cross products of neighbouring corners add up to twice the signed area.
// The absolute value makes the result independent of the winding, which differs between clockwise
// and counter-clockwise fills. An empty polygon gives 0.
float area(const std::vector<Vec2>& polygon) {
    float twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) * 0.5f;
}

SpritePtr sprite(Vec2 size) {
    auto s = std::make_shared<Sprite>();
    s->path = "Images/test";
    s->nativeSize = size;
    return s;
}

class ImageTest : public uitest::UiFixture {
  protected:
    Image* makeImage(Vec2 size) {
        Node* n = makeRect(&makeCanvas("Canvas")->node(), "Image", size);
        return n->addComponent<Image>();
    }
};

TEST_F(ImageTest, FilledImagesShowTheirFillAmount) {
    Image* image = makeImage({200, 100});
    image->setType(ImageType::Filled);
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Rect visible;  // for linear fills
    };
    // The image spans -100 to 100 by -50 to 50, so a quarter of its width is 50. Origin 0 fills
    // from the left or the bottom, origin 1 from the right or the top.
    const Case linear[] = {
        {FillMethod::Horizontal, 0, 0.25f, {-100, -50, 50, 100}},
        {FillMethod::Horizontal, 1, 0.25f, {50, -50, 50, 100}},
        {FillMethod::Vertical, 0, 0.5f, {-100, -50, 200, 50}},
        {FillMethod::Vertical, 1, 0.5f, {-100, 0, 200, 50}},
    };
    for (const auto& c : linear) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.method) << "/" << c.origin);
        image->setFillMethod(c.method);
        image->setFillOrigin(c.origin);
        image->setFillAmount(c.amount);
        auto polygon = image->visiblePolygon();
        ASSERT_EQ(polygon.size(), 4u);
        // Corners 0 and 2 are opposite, lower left and upper right, so these two fix the whole
        // rectangle and the order of its corners.
        EXPECT_EQ(polygon[0], (Vec2{c.visible.x, c.visible.y}));
        EXPECT_EQ(polygon[2], (Vec2{c.visible.x + c.visible.width, c.visible.y + c.visible.height}));
    }

    // Radial fills on a square: at multiples of 45 degrees the area is the fill amount exactly.
    image->node().setSize({100, 100});
    image->setFillMethod(FillMethod::Radial360);
    for (int origin = 0; origin < 4; ++origin)
        for (float amount : {0.125f, 0.25f, 0.5f, 0.875f}) {
            SCOPED_TRACE(::testing::Message() << "origin " << origin << " amount " << amount);
            image->setFillOrigin(origin);
            image->setFillAmount(amount);
            // Each 45 degree slice of the 100 x 100 square is a triangle of 50 * 50 / 2 = 1250, so
            // an amount of 0.125 shows 1250 of 10000.
            EXPECT_NEAR(area(image->visiblePolygon()), amount * 10000, 0.5f);
        }
    // From the bottom, clockwise, a quarter covers the lower-left quarter.
    image->setFillOrigin(0);
    image->setFillAmount(0.25f);
    auto quarter = image->visiblePolygon();
    ASSERT_EQ(quarter.size(), 4u);
    EXPECT_NEAR(quarter[1].x, 0, 1e-4);
    EXPECT_NEAR(quarter[1].y, -50, 1e-4);
    EXPECT_NEAR(quarter[2].x, -50, 1e-4);
    EXPECT_NEAR(quarter[2].y, -50, 1e-4);
    EXPECT_NEAR(quarter[3].x, -50, 1e-4);
    EXPECT_NEAR(quarter[3].y, 0, 1e-3);
    image->setFillClockwise(false);
    EXPECT_NEAR(image->visiblePolygon()[2].x, 50, 1e-4) << "counter-clockwise goes right first";

    image->setFillAmount(0);
    EXPECT_TRUE(image->visiblePolygon().empty());
    // Too large a value is clamped to 1, and a full radial fill comes back as the plain four
    // corners.
    image->setFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
    EXPECT_EQ(image->visiblePolygon().size(), 4u);
    LogCapture log;
    // NaN would pass through an ordinary clamp, since its comparisons are all false. It is refused
    // instead, and the earlier value of 1 stays.
    image->setFillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
    EXPECT_TRUE(log.contains("fillAmount nan refused"));
}

TEST_F(ImageTest, NativeSizeAspectAndWorldNodes) {
    Image* image = makeImage({100, 100});
    image->setSprite(sprite({200, 100}));
    EXPECT_EQ(image->drawRect(), (Rect{-50, -50, 100, 100}));
    image->setPreserveAspect(true);
    // The 200 x 100 sprite is scaled by 0.5 to fit the width, and the 50 units left over in height
    // are split evenly above and below.
    EXPECT_EQ(image->drawRect(), (Rect{-50, -25, 100, 50}));
    image->setNativeSize();
    EXPECT_EQ(image->node().rectSize(), (Vec2{200, 100}));

    Node* world = scene.createNode("Cabbage");
    auto* picture = world->addComponent<Image>();
    picture->setSprite(sprite({120, 80}));
    EXPECT_TRUE(picture->onWorldNode());
    Rect r = picture->drawRect();
    // On a world node 100 sprite pixels make one unit, so 120 x 80 becomes 1.2 x 0.8.
    EXPECT_NEAR(r.width, 1.2f, 1e-6);
    EXPECT_NEAR(r.height, 0.8f, 1e-6);
    EXPECT_NEAR(r.center().x, 0, 1e-6);
    picture->setNativeSize();
    // Taking the native size must not turn a world node into a UI node by giving it a rect.
    EXPECT_FALSE(world->hasRect());
}

TEST_F(ImageTest, DrawColourCombinesTintAndGroupAlpha) {
    Image* image = makeImage({10, 10});
    image->setColor({200, 100, 50, 255});
    image->setTint({128, 255, 255, 255});
    image->setAlpha(0.5f);
    Color c = image->drawColor();
    // Red is 200 * 128 / 255 = 100.4, stored as 100. Alpha is 255 * 0.5 = 127.5, rounded up to
    // 128, so cutting off the fraction would fail here.
    EXPECT_EQ(c.r, 100);
    EXPECT_EQ(c.g, 100);
    EXPECT_EQ(c.a, 128);
}

}  // namespace
