/*
 * Fixes the Bitmap pixel layout: four bytes per pixel, colours written as 0xRRGGBBAA, x before y,
 * and valid() tied to the buffer size.
 */
#include "engine/image/Bitmap.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Bitmap, PixelsAreRgbaRowsFromTheTop) {
    Bitmap bitmap = Bitmap::blank(3, 2, 0x11223344);
    EXPECT_TRUE(bitmap.valid());
    EXPECT_EQ(bitmap.rgba.size(), 24u);
    EXPECT_EQ(bitmap.at(2, 1), 0x11223344u);
    bitmap.setAt(1, 1, 0xAABBCCDD);
    // (1,1) is the fifth pixel: bytes 16..19 in R, G, B, A order.
    EXPECT_EQ(bitmap.rgba[16], 0xAA);
    EXPECT_EQ(bitmap.rgba[19], 0xDD);
    EXPECT_EQ(bitmap.at(1, 1), 0xAABBCCDDu);
    EXPECT_EQ(bitmap.at(1, 0), 0x11223344u);
    EXPECT_TRUE(bitmap.contains(2, 1));
    EXPECT_FALSE(bitmap.contains(3, 0));
    EXPECT_FALSE(bitmap.contains(0, -1));
    // Leaves 23 bytes where 3 x 2 x 4 = 24 are needed.
    bitmap.rgba.pop_back();
    EXPECT_FALSE(bitmap.valid());
}

}  // namespace
}  // namespace engine
