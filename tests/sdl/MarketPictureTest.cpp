// The market screen at a phone's 1080 x 1920 drawn by the software renderer, compared with a reference
// frame: the renderer's fast paths (pictures rasterised at their drawn size, mirrored figures cached,
// textures in the screen's format, opaque fills) must leave the picture as it was. The reference is
// the frame's first 1076 columns shrunk to a quarter (each pixel the mean of a 4 x 4 block), so sub-pixel
// edges may move while a missing, mirrored, misplaced or discoloured picture fails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "MarketPicture.h"
#include "engine/app/EngineComponents.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/backend/sdl/SdlDisplay.h"
#include "engine/core/Files.h"
#include "engine/image/Png.h"

namespace {

namespace fs = std::filesystem;

engine::Bitmap quarter(const engine::Bitmap& in) {
    engine::Bitmap out = engine::Bitmap::blank(in.width / 4, in.height / 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx) {
                    std::uint32_t p = in.at(x * 4 + dx, y * 4 + dy);
                    for (int k = 0; k < 4; ++k) sum[k] += (p >> (24 - 8 * k)) & 255u;
                }
            std::uint32_t p = 0;
            for (int k = 0; k < 4; ++k) p |= ((sum[k] + 8) / 16) << (24 - 8 * k);
            out.setAt(x, y, p);
        }
    return out;
}

struct Difference {
    double meanAbs = 0;   // per colour channel, 0..255
    double farShare = 0;  // share of pixels with a channel off by more than kFar
    static constexpr int kFar = 48;
};

Difference compare(const engine::Bitmap& a, const engine::Bitmap& b) {
    Difference d;
    double sum = 0;
    long far = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            std::uint32_t p = a.at(x, y), q = b.at(x, y);
            int worst = 0;
            for (int k = 1; k < 4; ++k) {
                int shift = 32 - 8 * k;
                int delta =
                    std::abs(static_cast<int>((p >> shift) & 255u) - static_cast<int>((q >> shift) & 255u));
                sum += delta;
                worst = std::max(worst, delta);
            }
            if (worst > Difference::kFar) ++far;
        }
    double pixels = static_cast<double>(a.width) * a.height;
    d.meanAbs = sum / (pixels * 3);
    d.farShare = static_cast<double>(far) / pixels;
    return d;
}

TEST(MarketPicture, ThePhoneSizedMarketLooksLikeItsReferenceFrame) {
    engine::registerEngineComponents(engine::ComponentRegistry::global());
    auto reference =
        engine::readFile(std::string(VEGSTALL_TEST_DATA_DIR) + "/sdl/market_1080x1920_quarter.png");
    ASSERT_TRUE(reference);
    auto expected = engine::decodePng(*reference);
    ASSERT_TRUE(expected);

    fs::path dataDir = fs::temp_directory_path() / ("vegstall-market-picture-" + std::to_string(::getpid()));
    fs::create_directories(dataDir);
    engine::sdl::DisplayOptions options;
    options.offscreen = true;
    options.width = 1080;
    options.height = 1920;
    auto display = engine::sdl::SdlDisplay::open(options);
    ASSERT_TRUE(display);
    {
        engine::Engine engine({}, VEGSTALL_ASSET_DIR, sdltest::marketServices(dataDir.string()),
                              display->screenSize());
        display->attach(engine);
        sdltest::buildMarketPicture(engine);
        // The first frames rasterise; later ones draw from the caches, which is what must not differ.
        for (int i = 0; i < 3; ++i) engine.tick(1.f / 60.f);
        auto frame = display->capture();
        display->detach();
        ASSERT_TRUE(frame);
        ASSERT_GE(frame->width, 1076);  // the letterbox may take a column of the design's aspect
        ASSERT_EQ(frame->height, 1920);
        engine::Bitmap drawn = quarter(*frame);
        ASSERT_EQ(drawn.width, expected->width);
        ASSERT_EQ(drawn.height, expected->height);
        Difference d = compare(drawn, *expected);
        // Today 1.5 and 0.1 %; the figures drawn unmirrored give 2.2 and 1 %.
        EXPECT_LT(d.meanAbs, 2.0);
        EXPECT_LT(d.farShare, 0.004);
        if (HasFailure())
            if (const char* dir = std::getenv("VEGSTALL_TEST_PICTURES"); dir && *dir)
                engine::writeFile(fs::path(dir) / "market_1080x1920_quarter.png", engine::encodePng(drawn));
    }
    std::error_code ignored;
    fs::remove_all(dataDir, ignored);
}

}  // namespace
