// Screen captures without a renderer: the honest picture of a screen nothing is drawn on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ScreenCapture.h"
#include "engine/ui/Screen.h"

namespace {

// With no capturer set, current() still returns an object to call, and its picture depends on the
// screen size and the rect alone.
TEST(ScreenCapture, HeadlessCaptureIsTheBackgroundClippedToTheScreen) {
    engine::Vec2 before = engine::Screen::size();
    engine::Screen::setSize({750, 1334});
    engine::ScreenCapture::setCurrent(nullptr);
    engine::ScreenCapture& capture = engine::ScreenCapture::current();
    struct Case {
        const char* what;
        engine::Rect rect;
        int width, height;  // 0: no picture
    };
    // The corner case asks for x 700 to 800 and y 1300 to 1400; the screen ends at 750 and 1334,
    // which leaves 50 by 34.
    const Case cases[] = {
        {"whole screen", {0, 0, 750, 1334}, 750, 1334}, {"a corner", {700, 1300, 100, 100}, 50, 34},
        {"off the screen", {800, 0, 10, 10}, 0, 0},     {"no size", {0, 0, 0, 10}, 0, 0},
        {"not a number", {NAN, 0, 10, 10}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bitmap = capture.captureScreen(c.rect);
        ASSERT_EQ(bitmap.has_value(), c.width > 0);
        if (!bitmap) continue;
        EXPECT_EQ(bitmap->width, c.width);
        EXPECT_EQ(bitmap->height, c.height);
        EXPECT_TRUE(bitmap->valid());
        EXPECT_EQ(bitmap->at(0, 0) & 0xFF, 0xFFu);  // opaque
    }
    // The screen size outlives this test, so the earlier one is put back.
    engine::Screen::setSize(before);
}

}  // namespace
