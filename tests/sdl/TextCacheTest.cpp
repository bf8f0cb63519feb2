// Texts kept between runs: a later start measures and draws what an earlier one kept without opening
// the font, and never uses an entry that is damaged or was made with another font file or rasteriser.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/Fonts.h"
#include "engine/backend/sdl/PictureCache.h"
#include "engine/backend/sdl/TextCache.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::sdl::Fonts;
using engine::sdl::PictureCache;
using engine::sdl::TextCache;

// A run as drawn: its size and a hash of its pixels (0 when nothing was drawn).
struct Drawn {
    int width = 0, height = 0;
    std::uint64_t pixels = 0;
    // Compares size and hash together, so a default Drawn{} equals only a run for which nothing
    // was drawn.
    bool operator==(const Drawn&) const = default;
};

// Gives each test its own folder with a private copy of the font, and a software renderer to draw
// with. Opening Fonts again on the same folder plays the part of a later start of the program.
class TextCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto system = Fonts::findFontFile();
        // Skipping returns before root_, target_ and renderer_ are set, and TearDown still runs,
        // which is why it checks each of them.
        if (!system) GTEST_SKIP() << "no CJK font on this machine";
        root_ = fs::temp_directory_path() / ("text-cache-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        font_ = (root_ / "font.ttc").string();
        // A copy, because one test changes the font file's modification time and must not touch
        // the system's font.
        fs::copy_file(*system, font_);
        // The renderer draws into this small surface in memory, so no window is needed.
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(renderer_, nullptr);
    }
    void TearDown() override {
        // The renderer goes before the surface it draws into.
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (target_) SDL_FreeSurface(target_);
        if (!root_.empty()) fs::remove_all(root_);
    }

    std::string folder() const { return (root_ / "texts").string(); }
    std::shared_ptr<Fonts> open(std::vector<std::string> libraryNames = {}) {
        return Fonts::open({font_, folder(), std::move(libraryNames)});
    }
    Drawn draw(Fonts& fonts, const std::string& text, int pixels) {
        engine::sdl::TextTexture t = fonts.text(renderer_, text, pixels);
        if (!t.texture || !t.pixels) return {};
        std::uint64_t hash = 0;
        // Rows are hashed one at a time, each starting from the hash so far. Only width times four
        // bytes of a row are read, since the pitch may include padding whose content says nothing
        // about the picture.
        for (int y = 0; y < t.pixels->h; ++y)
            hash = PictureCache::hash(static_cast<const char*>(t.pixels->pixels) + y * t.pixels->pitch,
                                      static_cast<std::size_t>(t.pixels->w) * 4, hash);
        return {t.width, t.height, hash};
    }
    std::vector<fs::path> files(const std::string& extension) const {
        std::vector<fs::path> found;
        // The folder has to exist, as directory_iterator throws otherwise; keep() runs before this
        // is called.
        for (const auto& e : fs::directory_iterator(folder()))
            if (e.path().extension() == extension) found.push_back(e.path());
        return found;
    }
    // What a first start keeps: the measures and two runs, one of them blanks.
    struct Kept {
        float advance, height, ascent;
        Drawn run, blanks;
    };
    // Plays the first start on an empty folder. Measures are taken at size 64 and runs drawn at
    // size 28, and later tests must ask for the same sizes to find them. `first` is destroyed on
    // return, so the caller can open the folder as a new start.
    Kept keep() {
        auto first = open();
        Kept kept{first->advance(U'菜', 64), first->height(64), first->ascent(64), draw(*first, "菜市场", 28),
                  draw(*first, "  ", 28)};
        EXPECT_GT(kept.advance, 0.f);
        EXPECT_GT(kept.run.width, 0);
        // With nothing kept yet, the font must have been opened; otherwise the later checks that
        // it stays closed would prove nothing.
        EXPECT_TRUE(first->faceOpened());
        first->releaseTextures();
        return kept;
    }

    fs::path root_;
    std::string font_;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(TextCacheTest, ALaterStartMeasuresAndDrawsKeptTextsWithoutOpeningTheFont) {
    const Kept kept = keep();
    auto later = open();
    // Compared exactly: a kept measure must come back as the same float, not one close to it.
    EXPECT_EQ(later->advance(U'菜', 64), kept.advance);
    EXPECT_EQ(later->height(64), kept.height);
    EXPECT_EQ(later->ascent(64), kept.ascent);
    EXPECT_EQ(draw(*later, "菜市场", 28), kept.run) << "the same pixels as drawn by the font";
    EXPECT_EQ(draw(*later, "  ", 28), kept.blanks);
    // Has to be checked before the request for a new character below, which opens the font.
    EXPECT_FALSE(later->faceOpened()) << "everything asked for was kept";
    EXPECT_EQ(later->cache().refused(), 0);

    // What was never kept opens the font.
    EXPECT_GT(later->advance(U'场', 20), 0.f);
    EXPECT_TRUE(later->faceOpened());
    later->releaseTextures();
}

// Each case damages one file and then goes through two starts: the first must refuse that entry
// and make it again, the second must find everything kept.
TEST_F(TextCacheTest, ADamagedEntryIsLoggedAndDrawnAgain) {
    struct Case {
        const char* what;
        const char* extension;  // the run's file or the metrics'
        // A plain function pointer is enough because none of the lambdas captures anything,
        // flipLast included.
        void (*damage)(const fs::path&);
    };
    // Changes one byte, the ninth from the end, and leaves the file's size alone, so a check of
    // the length cannot notice it. XOR with a nonzero value is sure to alter the byte.
    auto flipLast = [](const fs::path& p) {
        std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(-9, std::ios::end);
        char c = 0;
        f.get(c);
        // Reading moved the position on by one, and a file stream needs a seek between reading and
        // writing.
        f.seekp(-9, std::ios::end);
        f.put(static_cast<char>(c ^ 0x5a));
    };
    const Case cases[] = {
        {"run cut short", ".tr", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 5); }},
        {"run cut inside its header", ".tr", [](const fs::path& p) { fs::resize_file(p, 10); }},
        {"run with one pixel changed", ".tr", flipLast},
        {"run of garbage", ".tr",
         [](const fs::path& p) { std::ofstream(p, std::ios::binary) << std::string(4000, '\x33'); }},
        {"metrics cut short", ".tm", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 3); }},
        {"metrics with one advance changed", ".tm", flipLast},
        {"metrics empty", ".tm", [](const fs::path& p) { fs::resize_file(p, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts every case from an empty folder, so that entries from the case before cannot hide
        // or add a refusal.
        fs::remove_all(folder());
        const Kept kept = keep();
        // The blank run's file is not the one damaged: only the drawn run's is larger than its header.
        std::vector<fs::path> found = files(c.extension);
        ASSERT_FALSE(found.empty());
        // Largest file first, so front() picks the drawn run and not the blank one.
        std::sort(found.begin(), found.end(),
                  [](const fs::path& a, const fs::path& b) { return fs::file_size(a) > fs::file_size(b); });
        c.damage(found.front());

        // Started before the fonts are opened, so messages logged during opening are caught as
        // well.
        engine::LogCapture log;
        auto damaged = open();
        EXPECT_EQ(draw(*damaged, "菜市场", 28), kept.run) << "never a wrong picture";
        EXPECT_EQ(damaged->advance(U'菜', 64), kept.advance);
        // Exactly one: the undamaged entries beside it must not be refused too.
        EXPECT_EQ(damaged->cache().refused(), 1);
        EXPECT_TRUE(log.contains("is not used")) << "a damaged entry is logged";
        damaged.reset();  // keeps the entries made again

        auto repaired = open();
        EXPECT_EQ(draw(*repaired, "菜市场", 28), kept.run);
        EXPECT_EQ(repaired->advance(U'菜', 64), kept.advance);
        EXPECT_FALSE(repaired->faceOpened()) << "the entries were made again";
        repaired->releaseTextures();
    }
}

TEST_F(TextCacheTest, AChangedFontFileIsMeasuredAndDrawnAgain) {
    const Kept kept = keep();
    // Moves only the modification time, by five seconds; the bytes stay the same. The entries must
    // be refused even though the glyphs would come out equal.
    fs::last_write_time(font_, fs::last_write_time(font_) + std::chrono::seconds(5));

    engine::LogCapture log;
    auto changed = open();
    EXPECT_FALSE(changed->cache().trusted());
    EXPECT_EQ(changed->cache().refused(), 1);
    EXPECT_TRUE(log.contains("another font file or rasteriser"));
    EXPECT_EQ(draw(*changed, "菜市场", 28), kept.run);  // the same bytes: the same glyphs, but drawn
    EXPECT_TRUE(changed->faceOpened());
    // Destroyed before the next start opens the folder, so that what was drawn again has been kept
    // by then.
    changed.reset();

    auto later = open();
    EXPECT_EQ(draw(*later, "菜市场", 28), kept.run);
    EXPECT_FALSE(later->faceOpened()) << "kept again for the font as it is now";
    later->releaseTextures();
}

TEST_F(TextCacheTest, EntriesOfAnotherRasteriserAreNotUsed) {
    const std::string library = (root_ / "libraster.so").string();
    // A small text file can stand in for the library, because the cache is used directly here and
    // nothing loads it.
    std::ofstream(library) << "one build";
    {
        // Each block is one start: the cache goes out of scope at its end, and the next block
        // opens what it left in the folder.
        TextCache first(folder(), font_);
        EXPECT_FALSE(first.trusted()) << "nothing kept yet: no rasteriser known";
        // The rasteriser is named before anything is put, so the entries are kept as belonging to
        // it.
        first.useRasteriser({library});
        first.putAdvance(U'菜', 64, 58.f);
        first.putLine(64, {75.f, 60.f});
    }
    {
        TextCache same(folder(), font_);
        ASSERT_TRUE(same.trusted());
        EXPECT_EQ(same.advance(U'菜', 64), 58.f);
        // Loaded from elsewhere after all: what was held goes.
        EXPECT_TRUE(same.useRasteriser({(root_ / "libother.so").string()}));
        EXPECT_FALSE(same.advance(U'菜', 64).has_value());
        EXPECT_FALSE(same.line(64).has_value());
    }
    {
        // The block above dropped its entries, so one is kept again to give the upgraded library
        // something to refuse.
        TextCache first(folder(), font_);
        first.useRasteriser({library});
        first.putAdvance(U'菜', 64, 58.f);
    }
    // The path stays the same but the content grows from 9 to 19 bytes, as when a library is
    // upgraded in place.
    std::ofstream(library, std::ios::app) << ", upgraded";
    TextCache upgraded(folder(), font_);
    EXPECT_FALSE(upgraded.trusted());
    EXPECT_EQ(upgraded.refused(), 1);
    EXPECT_FALSE(upgraded.advance(U'菜', 64).has_value());
}

TEST_F(TextCacheTest, WithoutSdlTtfOnlyKeptTextsAreDrawn) {
    const std::vector<std::string> missing = {"libSDL2_ttf-not-installed.so.99", "/nowhere/libSDL2_ttf.so"};
    const Kept kept = keep();
    engine::LogCapture log;
    // Neither name can be loaded, so whatever is not in the folder has to be answered without a
    // font.
    auto fonts = open(missing);
    EXPECT_EQ(draw(*fonts, "菜市场", 28), kept.run) << "kept from an earlier run";
    EXPECT_EQ(draw(*fonts, "市场菜", 28), Drawn{}) << "not kept: no text, no crash";
    // A character that was not kept has no width, so text made of such characters takes no room.
    EXPECT_EQ(fonts->advance(U'价', 64), 0.f);
    // A height that was not kept falls back to the pixel size asked for, here 17.
    EXPECT_EQ(fonts->height(17), 17.f);
    EXPECT_TRUE(log.contains("SDL_ttf cannot be opened"));
    fonts->releaseTextures();
}

}  // namespace
