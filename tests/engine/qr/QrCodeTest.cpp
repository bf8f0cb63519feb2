#include "engine/qr/QrCode.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Reads the symbol back at module centres, knowing how many modules (with quiet zone) it spans.
class ModuleReader {
  public:
    ModuleReader(const std::vector<std::uint32_t>& pixels, int width, int height, int modules)
        : pixels_(pixels), width_(width), height_(height), total_(modules + 8) {}

    // (mx, my) in symbol modules; the quiet zone lies at negative and >= modules coordinates.
    bool dark(int mx, int my) const {
        const int x = static_cast<int>((mx + 4 + 0.5) * width_ / total_);
        const int y = static_cast<int>((my + 4 + 0.5) * height_ / total_);
        const std::uint32_t pixel = pixels_[static_cast<std::size_t>(y * width_ + x)];
        EXPECT_TRUE(pixel == qrDark || pixel == qrLight) << std::hex << pixel;
        return pixel == qrDark;
    }

    // The 7x7 finder at (left, top) plus its light separator ring.
    void expectFinder(int left, int top, int modules) const {
        for (int dy = -1; dy <= 7; ++dy) {
            for (int dx = -1; dx <= 7; ++dx) {
                const int mx = left + dx, my = top + dy;
                if (mx < -1 || my < -1 || mx > modules || my > modules) continue;
                const bool ring = dx == 0 || dx == 6 || dy == 0 || dy == 6;
                const bool centre = dx >= 2 && dx <= 4 && dy >= 2 && dy <= 4;
                const bool inside = dx >= 0 && dx <= 6 && dy >= 0 && dy <= 6;
                EXPECT_EQ(dark(mx, my), inside && (ring || centre))
                    << "finder at " << left << "," << top << " module " << dx << "," << dy;
            }
        }
    }

  private:
    const std::vector<std::uint32_t>& pixels_;
    int width_, height_, total_;
};

TEST(QrCode, StandardStructureAtAnySize) {
    struct Case {
        std::string text;
        int modules;  // version 1 = 21 modules, each version adds 4
        int width, height;
    };
    const Case cases[] = {
        {"hello", 21, 29 * 8, 29 * 8},                                 // whole pixels per module
        {"https://example.invalid/invite?code=AB12CD", 29, 256, 256},  // version 3, fractional scale
        {std::string(60, 'x'), 33, 300, 200},                          // version 4, stretched
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto pixels = encodeQrPixels(c.text, c.width, c.height);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(c.width * c.height));
        const ModuleReader reader(pixels, c.width, c.height, c.modules);
        reader.expectFinder(0, 0, c.modules);
        reader.expectFinder(c.modules - 7, 0, c.modules);
        reader.expectFinder(0, c.modules - 7, c.modules);
        // Timing patterns run between the finders on row and column 6.
        for (int i = 8; i < c.modules - 8; ++i) {
            EXPECT_EQ(reader.dark(i, 6), i % 2 == 0) << "timing row " << i;
            EXPECT_EQ(reader.dark(6, i), i % 2 == 0) << "timing column " << i;
        }
        // The dark module beside the bottom-left finder is in every symbol.
        EXPECT_TRUE(reader.dark(8, c.modules - 8));
        // The picture's corners are quiet zone.
        EXPECT_EQ(pixels.front(), qrLight);
        EXPECT_EQ(pixels.back(), qrLight);
    }
}

TEST(QrCode, DifferentTextsDifferentSymbols) {
    const auto a = encodeQrPixels("invite A", 256, 256);
    const auto b = encodeQrPixels("invite B", 256, 256);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, encodeQrPixels("invite A", 256, 256));
    EXPECT_NE(encodeQrPixels("Case", 256, 256), encodeQrPixels("case", 256, 256));
    EXPECT_NE(encodeQrPixels(std::string("a\0b", 3), 256, 256), encodeQrPixels("a", 256, 256));
    EXPECT_NE(encodeQrPixels("邀请码", 256, 256), encodeQrPixels("邀请", 256, 256));
}

TEST(QrCode, UnencodableTextAndBadSizes) {
    LogCapture log;
    for (const std::string& text : {std::string(), std::string(4000, 'z')}) {
        const auto pixels = encodeQrPixels(text, 64, 32);
        ASSERT_EQ(pixels.size(), 64u * 32u);
        for (auto p : pixels) ASSERT_EQ(p, qrLight);
    }
    EXPECT_TRUE(log.contains("QR code not made"));
    EXPECT_TRUE(encodeQrPixels("x", 0, 10).empty());
    EXPECT_TRUE(encodeQrPixels("x", 10, -1).empty());
    const Bitmap none = encodeQrBitmap("x", 0, 0);
    EXPECT_EQ(none.width, 0);
    EXPECT_TRUE(none.rgba.empty());
}

TEST(QrCode, BitmapCarriesTheSamePixels) {
    const auto pixels = encodeQrPixels("share", 100, 80);
    const Bitmap bitmap = encodeQrBitmap("share", 100, 80);
    ASSERT_EQ(bitmap.width, 100);
    ASSERT_EQ(bitmap.height, 80);
    ASSERT_TRUE(bitmap.valid());
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(bitmap.at(x, y), pixels[static_cast<size_t>(y * 100 + x)]);
}

}  // namespace
}  // namespace engine
