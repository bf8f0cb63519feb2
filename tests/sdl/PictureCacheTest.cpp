// Rasterised pictures kept between runs: read back only while they still match the picture, damaged
// entries logged and rasterised again, the folder kept under its limit.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/sdl/PictureCache.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::sdl::PictureCache;

// Packed as 0xAARRGGBB, so the expected values can be read as plain hex: opaque red is 0xffff0000
// and opaque blue 0xff0000ff.
constexpr std::uint32_t kFormat = SDL_PIXELFORMAT_ARGB8888;

// Gives each test its own temporary folder with one SVG in it. The cache folder below it is only
// named here, never created, so a test can tell whether the cache made it.
class PictureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run in parallel from sharing files.
        root_ = fs::temp_directory_path() / ("picture-cache-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        svg_ = (root_ / "square.svg").string();
        drawSquare("#ff0000");
    }
    void TearDown() override { fs::remove_all(root_); }

    // A square of one colour; each call also moves the file's modification time on.
    void drawSquare(const std::string& fill) {
        // The stream is a temporary, closed at the end of this statement, so the time set below is
        // not overwritten by a late flush. Fills of the form #rrggbb keep the file's length the
        // same from one call to the next.
        std::ofstream(svg_) << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' "
                               "viewBox='0 0 10 10'><rect width='10' height='10' fill='"
                            << fill << "'/></svg>";
        // Static, so the time moves on by a whole second per call even where two writes fall
        // within one tick of the file system's clock.
        static auto stamp = fs::file_time_type::clock::now();
        stamp += std::chrono::seconds(1);
        fs::last_write_time(svg_, stamp);
    }
    std::string folder() const { return (root_ / "pictures").string(); }
    std::vector<fs::path> entries() const {
        std::vector<fs::path> found;
        // The iterator throws on a missing folder; a cache that has stored nothing yet counts as
        // empty instead.
        if (fs::exists(folder()))
            for (const auto& e : fs::directory_iterator(folder())) found.push_back(e.path());
        return found;
    }

    fs::path root_;
    std::string svg_;
};

// The centre pixel as 0xAARRGGBB, or 0 without a picture (the surface is freed).
std::uint32_t centre(SDL_Surface* surface) {
    if (!surface) return 0;
    EXPECT_EQ(surface->format->format, kFormat);
    // The pitch counts bytes and may include padding, so the row is found on a byte pointer before
    // it is read as 32-bit pixels.
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + (surface->h / 2) * surface->pitch;
    std::uint32_t pixel = reinterpret_cast<std::uint32_t*>(row)[surface->w / 2];
    SDL_FreeSurface(surface);
    return pixel;
}

TEST_F(PictureCacheTest, ALaterRunReadsBackWhatAnEarlierOneRasterised) {
    PictureCache first(folder());
    EXPECT_EQ(centre(first.rasterise(svg_, 40, 40, kFormat)), 0xffff0000u);
    EXPECT_EQ(first.rasterised(), 1);
    ASSERT_EQ(entries().size(), 1u);

    // A second object on the same folder stands for a later run. Its counters start at zero, and
    // what it reuses can only have come from the disk.
    PictureCache later(folder());
    SDL_Surface* kept = later.rasterise(svg_, 40, 40, kFormat);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->w, 40);
    EXPECT_EQ(kept->h, 40);
    EXPECT_EQ(centre(kept), 0xffff0000u);
    EXPECT_EQ(later.rasterised(), 0);
    EXPECT_EQ(later.reused(), 1);

    // Another size is another picture.
    EXPECT_EQ(centre(later.rasterise(svg_, 20, 20, kFormat)), 0xffff0000u);
    EXPECT_EQ(later.rasterised(), 1);
}

TEST_F(PictureCacheTest, AChangedPictureIsRasterisedAgain) {
    PictureCache first(folder());
    EXPECT_EQ(centre(first.rasterise(svg_, 40, 40, kFormat)), 0xffff0000u);
    drawSquare("#0000ff");
    PictureCache later(folder());
    EXPECT_EQ(centre(later.rasterise(svg_, 40, 40, kFormat)), 0xff0000ffu);
    EXPECT_EQ(later.reused(), 0);
    EXPECT_EQ(entries().size(), 1u) << "the new picture replaces the old entry";

    // Same length, same modification time (a copy that kept its time stamp): the bytes decide.
    const auto stamp = fs::last_write_time(svg_);
    // Green is as long as blue, and the next line puts the blue file's time back, so neither
    // length nor time gives the change away. The entry is found but turned down, which is why
    // refused() is 1.
    drawSquare("#00ff00");
    fs::last_write_time(svg_, stamp);
    PictureCache copied(folder());
    EXPECT_EQ(centre(copied.rasterise(svg_, 40, 40, kFormat)), 0xff00ff00u);
    EXPECT_EQ(copied.reused(), 0);
    EXPECT_EQ(copied.refused(), 1);
}

TEST_F(PictureCacheTest, ADamagedEntryIsRasterisedAgainAndReplaced) {
    struct Case {
        const char* what;
        void (*damage)(const fs::path&);
    };
    // A 40 x 40 entry holds 6400 bytes of pixels. The cases break its length in both directions,
    // its header, or a single byte with the length intact, so a check of the size alone would not
    // pass them.
    const Case cases[] = {
        {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 7); }},
        {"cut inside its header", [](const fs::path& p) { fs::resize_file(p, 12); }},
        {"empty", [](const fs::path& p) { fs::resize_file(p, 0); }},
        {"longer than its pixels", [](const fs::path& p) { std::ofstream(p, std::ios::app) << "extra"; }},
        {"garbage",
         [](const fs::path& p) { std::ofstream(p, std::ios::binary) << std::string(6500, '\x7f'); }},
        {"one pixel changed",
         [](const fs::path& p) {
             // Opening for both reading and writing keeps the existing contents, so just one byte
             // changes.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             // Pixel 20 * 40 + 20 = 820 of 1600 starts 780 pixels, or 3120 bytes, before the end.
             // Counting from the end avoids the header's length but relies on the pixels being
             // stored last.
             f.seekp(-(40 * 40 - (20 * 40 + 20)) * 4, std::ios::end);  // the centre pixel's blue
             f.put('\x11');
         }},
        {"another version's entry",
         [](const fs::path& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(7);
             f.put('1');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from an empty folder leaves exactly one entry, so front() below is the one to
        // damage.
        fs::remove_all(folder());
        ASSERT_EQ(centre(PictureCache(folder()).rasterise(svg_, 40, 40, kFormat)), 0xffff0000u);
        ASSERT_EQ(entries().size(), 1u);
        c.damage(entries().front());

        engine::LogCapture log;
        PictureCache damaged(folder());
        EXPECT_EQ(centre(damaged.rasterise(svg_, 40, 40, kFormat)), 0xffff0000u);
        EXPECT_EQ(damaged.rasterised(), 1);
        EXPECT_EQ(damaged.refused(), 1);
        EXPECT_TRUE(log.contains("is not used")) << "a damaged entry is logged";
        // A third cache shows that the bad entry was overwritten, not merely bypassed: it reuses
        // the file without rasterising.
        PictureCache repaired(folder());
        EXPECT_EQ(centre(repaired.rasterise(svg_, 40, 40, kFormat)), 0xffff0000u);
        EXPECT_EQ(repaired.reused(), 1);
    }
}

TEST_F(PictureCacheTest, TheFolderStaysUnderItsLimit) {
    // Each 64 x 64 entry holds 16 KiB of pixels: a 40 KiB folder keeps two of them.
    PictureCache cache(folder(), 40 * 1024);
    // Eight heights make eight different pictures. Even the two largest, 64 x 70 and 64 x 71, need
    // only 36096 bytes of pixels, while three of the smallest would need 49152, above the 40960
    // allowed.
    for (int i = 0; i < 8; ++i) ASSERT_NE(centre(cache.rasterise(svg_, 64, 64 + i, kFormat)), 0u);
    std::uintmax_t total = 0;
    for (const fs::path& entry : entries()) total += fs::file_size(entry);
    EXPECT_LE(total, 40u * 1024);
    // Without this check a cache that stored nothing would pass the limit too.
    EXPECT_FALSE(entries().empty()) << "the newest entries stay";
}

TEST_F(PictureCacheTest, WithoutAFolderNothingIsKept) {
    PictureCache none;
    EXPECT_EQ(centre(none.rasterise(svg_, 40, 40, kFormat)), 0xffff0000u);
    EXPECT_EQ(centre(none.rasterise(svg_, 40, 40, kFormat)), 0xffff0000u);
    // The second request for the same picture is rasterised again, since there is nowhere to read
    // it back from.
    EXPECT_EQ(none.rasterised(), 2);
    EXPECT_FALSE(fs::exists(folder()));
    EXPECT_EQ(none.rasterise((root_ / "missing.svg").string(), 40, 40, kFormat), nullptr);
}

}  // namespace
