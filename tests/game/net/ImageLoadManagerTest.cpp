/*
 * Checks how pictures are fetched, decoded, cached on disk and handed to callbacks. The fixture's
 * handler plays both the web host and the file transport and counts the two kinds of load
 * separately, which lets a test tell a network fetch from a cache hit. A load is started, a few
 * frames let it finish, and then the callback's result is compared with the file under the cache
 * path. Cached pictures are PNG whatever format arrived, so the tests read them back with the PNG
 * decoder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/image/Png.h"
#include "game/net/ImageLoadManager.h"
#include "game/net/NetFixture.h"

namespace {

namespace fs = std::filesystem;
using game::ImageLoadManager;

// Encodes a single-colour picture; colours are packed with red in the top byte and alpha in the
// lowest, so 0xFF0000FF is opaque red.
std::string pngBytes(int width, int height, std::uint32_t colour) {
    std::vector<std::uint8_t> png = engine::encodePng(engine::Bitmap::blank(width, height, colour));
    return std::string(png.begin(), png.end());
}

// Pictures from an avatar host plus file URLs served from disk, the way the transport answers them.
class ImageCache : public nettest::NetFixture {
  protected:
    void SetUp() override {
        NetFixture::SetUp();
        app.http().setHandler([this](const engine::HttpRequestSpec& requestSpec)
                                  -> std::optional<engine::ScriptedReply> {
            if (requestSpec.url.rfind("file://", 0) == 0) {
                ++fileLoads;
                auto bytes = engine::readFile(requestSpec.url.substr(7));
                if (!bytes) return engine::ScriptedReply{0, "", "Couldn't open file"};
                // A file load has no HTTP status, so success is 0 as well; only the error text
                // sets it apart from the failure above.
                return engine::ScriptedReply{0, std::string(bytes->begin(), bytes->end()), ""};
            }
            // Counts every request that is not a file URL, including those that end in 404.
            ++networkLoads;
            if (requestSpec.url == "https://img.example/a.png")
                return engine::ScriptedReply{200, pngBytes(3, 2, 0xFF0000FF), ""};
            if (requestSpec.url == "https://img.example/avatar.jpg") {
                auto jpeg =
                    engine::readFile(std::string(VEGSTALL_TEST_DATA_DIR) + "/net/avatar_red_16x8.jpg");
                // If the data file cannot be read the body is empty, and the test then stops at
                // its check that a picture was shown.
                return engine::ScriptedReply{200, jpeg ? std::string(jpeg->begin(), jpeg->end()) : "", ""};
            }
            // A successful reply with a body that is no readable picture, so decoding fails rather
            // than the request.
            if (requestSpec.url == "https://img.example/garbage")
                return engine::ScriptedReply{200, "GIF89a...", ""};
            return engine::ScriptedReply{404, "", ""};
        });
    }
    ImageLoadManager& images() { return *ImageLoadManager::Instance(); }
    // The file name is the bare hash, without an extension, so the format cannot be told from the
    // name.
    fs::path cacheFile(const std::string& url) const {
        return fs::path(ImageLoadManager::imageDirPath()) / ImageLoadManager::GetMD5WithString(url);
    }

    int networkLoads = 0;
    int fileLoads = 0;
};

TEST_F(ImageCache, AJpegAvatarIsShownAndCachedAsPng) {
    std::optional<engine::Bitmap> shown;
    images().LoadTexture("https://img.example/avatar.jpg", [&](const engine::Bitmap& b) { shown = b; });
    app.frames(3);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, 16);
    EXPECT_EQ(shown->height, 8);
    const std::uint32_t centre = shown->at(8, 4);
    // JPEG is lossy, so the centre pixel may be off by 8: red between 212 and 228, green between
    // 12 and 28.
    EXPECT_NEAR(static_cast<int>(centre >> 24), 0xDC, 8);
    EXPECT_NEAR(static_cast<int>(centre >> 16 & 255), 0x14, 8);
    auto cached = engine::readFile(cacheFile("https://img.example/avatar.jpg"));
    ASSERT_TRUE(cached);
    auto decoded = engine::decodePng(*cached);
    ASSERT_TRUE(decoded);
    // PNG is lossless, so the cached copy must match the shown pixels exactly, although the source
    // was a JPEG.
    EXPECT_EQ(decoded->rgba, shown->rgba);
}

TEST_F(ImageCache, TheSecondLoadOfAUrlReadsTheCachedCopy) {
    std::vector<std::pair<int, int>> sizes;
    auto record = [&](const engine::Bitmap& b) { sizes.emplace_back(b.width, b.height); };
    images().LoadTexture("https://img.example/a.png", record);
    app.frames(3);
    EXPECT_EQ(networkLoads, 1);
    ASSERT_TRUE(fs::exists(cacheFile("https://img.example/a.png")));
    auto cached = engine::readFile(cacheFile("https://img.example/a.png"));
    ASSERT_TRUE(cached);
    auto decoded = engine::decodePng(*cached);
    ASSERT_TRUE(decoded);
    // Pixel (2, 1) is the last of the 3 by 2 picture, so a copy cut short would not pass.
    EXPECT_EQ(decoded->at(2, 1), 0xFF0000FFu);

    images().LoadTexture("https://img.example/a.png", record);
    app.frames(3);
    EXPECT_EQ(networkLoads, 1);
    // The repeat goes through the transport as a file URL: the file count rises to 1 while the
    // network count stays at 1.
    EXPECT_EQ(fileLoads, 1);
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{3, 2}, {3, 2}}));
}

// The three loads start before any frame runs, so the first is still open when the others arrive.
// They join it, and each callback is still called.
TEST_F(ImageCache, ConcurrentLoadsOfOneUrlShareOneFetch) {
    int answered = 0;
    for (int i = 0; i < 3; ++i)
        images().LoadTexture("https://img.example/a.png", [&](const engine::Bitmap&) { ++answered; });
    app.frames(3);
    EXPECT_EQ(networkLoads, 1);
    EXPECT_EQ(answered, 3);
}

// Covers three ways to get no picture: a 404, a body that cannot be decoded and an empty URL. The
// callback takes only a bitmap, so a failure shows as silence plus a log line, and callers cannot
// wait for it to learn of an error.
TEST_F(ImageCache, AFailedOrUnreadablePictureLeavesNoFileAndNoCallback) {
    int answered = 0;
    for (const char* url : {"https://img.example/missing.png", "https://img.example/garbage"})
        images().LoadTexture(url, [&](const engine::Bitmap&) { ++answered; });
    images().LoadTexture("", [&](const engine::Bitmap&) { ++answered; });
    app.frames(3);
    EXPECT_EQ(answered, 0);
    EXPECT_FALSE(fs::exists(cacheFile("https://img.example/missing.png")));
    EXPECT_FALSE(fs::exists(cacheFile("https://img.example/garbage")));
    EXPECT_TRUE(
        app.log().contains("Failed to load image: https://img.example/missing.png, HTTP/1.1 404 Not Found"));
    EXPECT_EQ(networkLoads, 2) << "an empty URL is not fetched";
}

// The two cases differ in timing: a missing file calls back inside LoadLocalFileData with an empty
// optional, while an existing one needs frames to pass. Callers must cope with a callback that
// runs before the function returns.
TEST_F(ImageCache, LocalFilesAreReadThroughTheTransportAndMissingOnesAnswerAtOnce) {
    std::vector<std::optional<std::vector<std::uint8_t>>> got;
    images().LoadLocalFileData(app.dataDir() + "/nothing-here.png",
                               [&](auto bytes) { got.push_back(bytes); });
    ASSERT_EQ(got.size(), 1u) << "at once, without a frame";
    EXPECT_FALSE(got[0]);

    const std::string path = app.dataDir() + "/share.png";
    // The bytes only begin like a PNG, which shows that local data is passed on without being
    // decoded.
    ASSERT_TRUE(engine::writeFile(path, std::string_view("\x89PNG-ish")));
    images().LoadLocalFileData(path, [&](auto bytes) { got.push_back(bytes); });
    app.frames(3);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_TRUE(got[1]);
    EXPECT_EQ(std::string(got[1]->begin(), got[1]->end()), "\x89PNG-ish");
}

TEST_F(ImageCache, AnInstalledDecoderReadsOtherFormatsAndTheCacheKeepsPng) {
    // The decoder hook is shared by the whole process. This one accepts the "GIF89a..." body by
    // its first letter and returns a 2 by 2 green picture.
    ImageLoadManager::pictureDecoder() =
        [](std::span<const std::uint8_t> bytes) -> std::optional<engine::Bitmap> {
        if (bytes.size() < 3 || bytes[0] != 'G') return std::nullopt;
        return engine::Bitmap::blank(2, 2, 0x00FF00FF);
    };
    int answered = 0;
    images().LoadTexture("https://img.example/garbage",
                         [&](const engine::Bitmap& b) { answered += b.width; });
    app.frames(3);
    // Removed before the checks, because a failing ASSERT leaves the test at once and would keep
    // the decoder installed for later tests.
    ImageLoadManager::pictureDecoder() = {};
    // The callback adds the picture's width, so 2 means it ran once with the decoder's bitmap.
    EXPECT_EQ(answered, 2);
    auto cached = engine::readFile(cacheFile("https://img.example/garbage"));
    ASSERT_TRUE(cached);
    auto decoded = engine::decodePng(*cached);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->at(1, 1), 0x00FF00FFu);
}

// The name has to stay the same between runs, since a cached picture is found again only by
// hashing its URL. A change in the hash or its letter case would leave existing files unused.
TEST(ImageCacheNames, TheNameIsTheLowercaseMd5OfTheUrl) {
    EXPECT_EQ(ImageLoadManager::GetMD5WithString(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ImageLoadManager::GetMD5WithString("https://img.example/a.png"),
              ImageLoadManager::GetMD5WithString(std::string("https://img.example/") + "a.png"));
    EXPECT_EQ(ImageLoadManager::GetMD5WithString("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
}

}  // namespace
