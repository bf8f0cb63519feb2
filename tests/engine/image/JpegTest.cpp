// JPEG pictures (players' avatars) and the decoder that tells PNG from JPEG by their first bytes.
#include "engine/image/Jpeg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "engine/core/Log.h"
#include "engine/image/DecodeImage.h"
#include "engine/image/Png.h"

namespace engine {
namespace {

// A width x height JPEG: the left half red, the right half blue (or grey levels when `grey`).
std::vector<std::uint8_t> jpegOf(int width, int height, bool grey = false, bool progressive = false) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be attached before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output with malloc and replaces it as it grows, so buffer and size are
    // final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Reads in_color_space, so the input format must be set before this call; quality and
    // progression adjust its results and must come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * info.input_components);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool left = x < width / 2;
            if (grey)
                row[x] = left ? 40 : 200;
            else {
                row[x * 3] = left ? 220 : 20;
                row[x * 3 + 1] = 20;
                row[x * 3 + 2] = left ? 20 : 220;
            }
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copied before the buffer is freed by hand, since jpeg_destroy_compress does not release it.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// JPEG is lossy, so a colour channel may be off by up to 12: for an expected 220, values from 208
// to 232 pass. Alpha must be exactly 255.
bool near(std::uint32_t rgba, int r, int g, int b) {
    auto close = [](int a, int e) { return std::abs(a - e) <= 12; };
    return close(static_cast<int>(rgba >> 24), r) && close(static_cast<int>(rgba >> 16 & 255), g) &&
           close(static_cast<int>(rgba >> 8 & 255), b) && (rgba & 255) == 255;
}

TEST(Jpeg, DecodesColourGreyAndProgressivePictures) {
    for (bool progressive : {false, true}) {
        const auto colour = decodeJpeg(jpegOf(32, 16, false, progressive));
        ASSERT_TRUE(colour) << progressive;
        EXPECT_EQ(colour->width, 32);
        EXPECT_EQ(colour->height, 16);
        // The samples sit in the middle of each half, at x = 4 and x = 28, away from the edge at x
        // = 16 where compression can blend red and blue.
        EXPECT_TRUE(near(colour->at(4, 8), 220, 20, 20)) << std::hex << colour->at(4, 8);
        EXPECT_TRUE(near(colour->at(28, 8), 20, 20, 220)) << std::hex << colour->at(28, 8);
    }
    const auto grey = decodeJpeg(jpegOf(16, 16, true));
    ASSERT_TRUE(grey);
    EXPECT_TRUE(near(grey->at(2, 2), 40, 40, 40));
    EXPECT_TRUE(near(grey->at(14, 2), 200, 200, 200));
}

TEST(Jpeg, RefusesDamagedCutOffAndOversizedPictures) {
    const std::vector<std::uint8_t> good = jpegOf(64, 64);
    std::vector<std::uint8_t> oversized = good;
    // After the two marker bytes come a two-byte length and one byte of precision, so height
    // starts at i + 5 and width at i + 7, high byte first. The i + 8 bound keeps the four writes
    // inside the buffer.
    for (std::size_t i = 0; i + 8 < oversized.size(); ++i)
        if (oversized[i] == 0xFF && oversized[i + 1] == 0xC0) {  // start of frame: height, width
            oversized[i + 5] = oversized[i + 7] = 0x4E;          // 20000 x 20000 (0x4E20)
            oversized[i + 6] = oversized[i + 8] = 0x20;
            break;
        }
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // libjpeg only warns when data ends early and fills in the rest, so the two cut cases pass
    // only if the decoder treats that warning as a failure.
    std::vector<Case> cases = {
        {"empty", {}},
        {"just the start marker", {0xFF, 0xD8, 0xFF}},
        {"cut in half", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}},
        {"cut before the end marker", {good.begin(), good.end() - 2}},
        {"20000 x 20000", oversized},
        {"a PNG", encodePng(Bitmap::blank(2, 2, 0xFFFFFFFF))},
    };
    for (const Case& c : cases) {
        // A fresh capture per case, so a message from one cannot satisfy the check of the next.
        LogCapture log;
        EXPECT_FALSE(decodeJpeg(c.bytes)) << c.what;
        EXPECT_TRUE(log.contains("JPEG not decoded")) << c.what;
    }
    ASSERT_TRUE(decodeJpeg(good));  // the unchanged base decodes
}

TEST(Jpeg, SurvivesMutatedInput) {
    setConsoleLogLevel(LogLevel::Error);  // thousands of expected warnings
    const std::vector<std::uint8_t> good = jpegOf(24, 24);
    std::srand(7);
    for (int round = 0; round < 1500; ++round) {
        std::vector<std::uint8_t> bytes = good;
        // The limit is drawn again on every pass, so a round overwrites between one and four
        // bytes. Offsets start at 3, which keeps the opening FF D8 FF intact.
        for (int k = 0; k < 1 + std::rand() % 4; ++k)
            bytes[3 + static_cast<std::size_t>(std::rand()) % (bytes.size() - 3)] =
                static_cast<std::uint8_t>(std::rand());
        // A damaged picture may still decode; what must hold then is that the bitmap's size and
        // buffer agree.
        if (const auto result = decodeJpeg(bytes)) {
            EXPECT_TRUE(result->valid());
        }
    }
    setConsoleLogLevel(LogLevel::Debug);
}

TEST(DecodeImage, TellsPngFromJpegByTheirFirstBytes) {
    const auto png = decodeImage(encodePng(Bitmap::blank(3, 2, 0x11223344)));
    ASSERT_TRUE(png);
    // PNG is lossless, so the pixel must come back exactly, including its alpha of 0x44.
    EXPECT_EQ(png->at(2, 1), 0x11223344u);
    const auto jpeg = decodeImage(jpegOf(8, 8));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 8);
    LogCapture log;
    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
    EXPECT_FALSE(decodeImage(gif));
    EXPECT_TRUE(log.contains("neither PNG nor JPEG"));
}

}  // namespace
}  // namespace engine
