/*
 * Tests the PNG decoder against files assembled byte by byte here, and the encoder by round trip.
 * For a fixture, raw rows pass through filtered(), then storedZlib(), and build() wraps the result
 * in checksummed chunks according to a Fixture. Because a Fixture's header fields are independent
 * of its data, a test can make the two disagree on purpose. The later tests cover refusals, 16-bit
 * and interlaced input, and truncated or randomly altered files, where a result may be refused but
 * never be an inconsistent bitmap.
 */
#include "engine/image/Png.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// An independent PNG writer for fixtures: stored (uncompressed) deflate blocks and a hand-rolled CRC,
// so the decoder is checked against bytes its own encoder did not make.
std::uint32_t crc32Of(const std::uint8_t* data, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        // One bit of the reflected CRC-32 per pass. Subtracting the low bit from zero gives a
        // mask: 1 becomes 0xFFFFFFFF and applies the polynomial, 0 becomes 0 and leaves a plain
        // shift.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its integers high byte first: 0x00000103 is written as 0, 0, 1, 3.
void putBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length field counts the data alone, while the checksum covers the type and the data, hence
// the + 4. The start of the type is kept as an index because the inserts may reallocate the vector
// and would invalidate a pointer.
void chunk(std::vector<std::uint8_t>& png, const std::string& type, const std::vector<std::uint8_t>& data) {
    putBe32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type.begin(), type.end());
    png.insert(png.end(), data.begin(), data.end());
    putBe32(png, crc32Of(png.data() + typeAt, data.size() + 4));
}

std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t>& raw) {
    // The two header bytes name deflate with a 32 KB window, and zlib requires them, read as one
    // number, to be a multiple of 31: 0x7801 = 30721 = 31 x 991.
    std::vector<std::uint8_t> out = {0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so empty input still gets the final block that a deflate stream
    // must have.
    do {
        // A stored block has a 16-bit length, so 65535 bytes is the most it can carry.
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        // Bit 0 marks the last block; the zero bits above it select the stored type and pad to a
        // whole byte.
        out.push_back(at + length == raw.size() ? 1 : 0);
        // The length goes low byte first, followed by its complement. Two filtered RGBA rows of 3
        // pixels make 2 x (1 + 12) = 26 bytes, giving 1A 00 E5 FF.
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<long>(at),
                   raw.begin() + static_cast<long>(at + length));
        at += length;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes, with a starting at 1. For the single byte 1 both sums
    // become 2, so the trailer is 0x00020002, written high byte first unlike the block lengths.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBe32(out, (b << 16) | a);
    return out;
}

// Picks whichever neighbour is closest to a + b - c, preferring a, then b, on ties; the decoder
// must break ties the same way. With a = 10, b = 20, c = 10 the estimate is 20, so b is chosen.
std::uint8_t paethPredict(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Rows of raw samples, filtered with `filter` (0-4) the way an encoder would.
std::vector<std::uint8_t> filtered(const std::vector<std::vector<std::uint8_t>>& rows, int filter,
                                   std::size_t bpp) {
    std::vector<std::uint8_t> out;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        // Every row starts with its own filter byte, so a row of n samples becomes n + 1 bytes.
        out.push_back(static_cast<std::uint8_t>(filter));
        const auto& row = rows[y];
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Neighbours come from the unfiltered rows, which is what a decoder has rebuilt by
            // then. Left means the same channel one pixel back, so bpp bytes, and neighbours
            // outside the picture count as 0.
            const int left = i >= bpp ? row[i - bpp] : 0;
            const int up = y > 0 ? rows[y - 1][i] : 0;
            const int upLeft = y > 0 && i >= bpp ? rows[y - 1][i - bpp] : 0;
            // A filter number outside 1 to 4 predicts 0 but is still written into the row, which
            // is how the bad filter case gets its 5. The average is taken in int, so left + up
            // cannot wrap at 255.
            const int predicted = filter == 1   ? left
                                  : filter == 2 ? up
                                  : filter == 3 ? (left + up) / 2
                                  : filter == 4 ? paethPredict(left, up, upLeft)
                                                : 0;
            // The difference wraps modulo 256: a sample of 10 predicted as 20 is stored as 246,
            // and the decoder's addition wraps back to 10.
            out.push_back(static_cast<std::uint8_t>(row[i] - predicted));
        }
    }
    return out;
}

// The defaults describe a 3x2 RGBA picture with 8 bits per sample. idat holds data that is already
// compressed, and nothing checks it against the header fields.
struct Fixture {
    std::uint32_t width = 3, height = 2;
    std::uint8_t depth = 8, colourType = 6, interlace = 0;
    std::vector<std::uint8_t> palette, transparency;
    std::vector<std::uint8_t> idat;
    bool withEnd = true;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> extraChunks;
};

std::vector<std::uint8_t> build(const Fixture& f) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putBe32(header, f.width);
    putBe32(header, f.height);
    // The two zeros are the compression and filter methods, the only values PNG defines for them.
    header.insert(header.end(), {f.depth, f.colourType, 0, 0, f.interlace});
    chunk(png, "IHDR", header);
    for (const auto& [type, data] : f.extraChunks) chunk(png, type, data);
    // The palette has to precede its transparency, and both have to precede the image data.
    if (!f.palette.empty()) chunk(png, "PLTE", f.palette);
    if (!f.transparency.empty()) chunk(png, "tRNS", f.transparency);
    // Split the data over two IDAT chunks: decoders must join them.
    const auto half = static_cast<long>(f.idat.size() / 2);
    chunk(png, "IDAT", {f.idat.begin(), f.idat.begin() + half});
    chunk(png, "IDAT", {f.idat.begin() + half, f.idat.end()});
    if (f.withEnd) chunk(png, "IEND", {});
    return png;
}

// A 3x2 picture with distinct, non-trivial values so every filter has something to predict.
struct ColourCase {
    const char* what;
    std::uint8_t colourType;
    // At 8 bits per sample this is also the number of bytes per pixel, and is passed to filtered()
    // as bpp.
    std::size_t channels;
    std::vector<std::vector<std::uint8_t>> rows;
    // The meaning of transparency depends on the colour type: one 16-bit sample for grey, three
    // for RGB, or one alpha byte per palette entry.
    std::vector<std::uint8_t> palette, transparency;
    std::vector<std::uint32_t> expected;  // 0xRRGGBBAA, row by row
};

// In the keyed cases a matching pixel keeps its colour and loses its alpha: key {0, 128} turns
// grey 128 into 0x80808000. The palette case has three colours but two alpha bytes, so entry 2
// falls back to opaque, 0x46505AFF.
std::vector<ColourCase> colourCases() {
    return {
        {"grey",
         0,
         1,
         {{0, 128, 255}, {10, 200, 77}},
         {},
         {},
         {0x000000FF, 0x808080FF, 0xFFFFFFFF, 0x0A0A0AFF, 0xC8C8C8FF, 0x4D4D4DFF}},
        {"grey keyed",
         0,
         1,
         {{0, 128, 255}, {10, 128, 77}},
         {},
         {0, 128},
         {0x000000FF, 0x80808000, 0xFFFFFFFF, 0x0A0A0AFF, 0x80808000, 0x4D4D4DFF}},
        {"rgb",
         2,
         3,
         {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {1, 2, 3, 250, 128, 7, 9, 9, 9}},
         {},
         {},
         {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0x010203FF, 0xFA8007FF, 0x090909FF}},
        {"rgb keyed",
         2,
         3,
         {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {1, 2, 3, 250, 128, 7, 9, 9, 9}},
         {},
         {0, 0, 0, 255, 0, 0},
         {0xFF0000FF, 0x00FF0000, 0x0000FFFF, 0x010203FF, 0xFA8007FF, 0x090909FF}},
        {"palette",
         3,
         1,
         {{0, 1, 2}, {2, 1, 0}},
         {10, 20, 30, 40, 50, 60, 70, 80, 90},
         {0, 128},
         {0x0A141E00, 0x28323C80, 0x46505AFF, 0x46505AFF, 0x28323C80, 0x0A141E00}},
        {"grey alpha",
         4,
         2,
         {{0, 255, 100, 50, 255, 0}, {30, 30, 60, 60, 90, 90}},
         {},
         {},
         {0x000000FF, 0x64646432, 0xFFFFFF00, 0x1E1E1E1E, 0x3C3C3C3C, 0x5A5A5A5A}},
        {"rgba",
         6,
         4,
         {{1, 2, 3, 4, 250, 251, 252, 253, 0, 128, 255, 64}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 200, 100}},
         {},
         {},
         {0x01020304, 0xFAFBFCFD, 0x0080FF40, 0x09080706, 0x05040302, 0x0100C864}},
    };
}

TEST(Png, DecodesEveryColourTypeWithEveryFilter) {
    for (const auto& c : colourCases()) {
        // Filtering must not show in the result, so all five filters share one list of expected
        // pixels.
        for (int filter = 0; filter <= 4; ++filter) {
            Fixture f;
            f.colourType = c.colourType;
            f.palette = c.palette;
            f.transparency = c.transparency;
            f.idat = storedZlib(filtered(c.rows, filter, c.channels));
            const auto bitmap = decodePng(build(f));
            ASSERT_TRUE(bitmap) << c.what << " filter " << filter;
            ASSERT_EQ(bitmap->width, 3);
            ASSERT_EQ(bitmap->height, 2);
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(bitmap->at(i % 3, i / 3), c.expected[static_cast<size_t>(i)])
                    << c.what << " filter " << filter << " pixel " << i;
        }
    }
}

TEST(Png, MixedFiltersPerRowAndUnknownAncillaryChunks) {
    // Rows with different filters, and a chunk the decoder does not know but may skip.
    const std::vector<std::vector<std::uint8_t>> rows = {{10, 20, 30, 40, 50, 60, 70, 80, 90},
                                                         {90, 80, 70, 60, 50, 40, 30, 20, 10},
                                                         {5, 5, 5, 200, 200, 200, 7, 8, 9}};
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < 3; ++y) {
        // Each row is filtered together with the row above it, using filter 4, 3 and 2 for rows 0,
        // 1 and 2. The output is 2 x (1 + 9) = 20 bytes, and skipping the first 10 drops the upper
        // row again.
        const auto one = filtered({y > 0 ? rows[static_cast<size_t>(y) - 1] : std::vector<std::uint8_t>(9, 0),
                                   rows[static_cast<size_t>(y)]},
                                  4 - y, 3);
        raw.insert(raw.end(), one.begin() + 10, one.end());
    }
    // Row 0 was filtered against a zero row, which is exactly what "no previous row" means.
    Fixture f;
    f.height = 3;
    f.colourType = 2;
    f.idat = storedZlib(raw);
    // The lower-case first letter marks a chunk as ancillary, which lets a decoder skip it.
    f.extraChunks = {{"tEXt", {'a', 0, 'b'}}};
    const auto bitmap = decodePng(build(f));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->at(0, 0), 0x0A141EFFu);
    EXPECT_EQ(bitmap->at(2, 1), 0x1E140AFFu);
    EXPECT_EQ(bitmap->at(1, 2), 0xC8C8C8FFu);
}

TEST(Png, RefusesWhatItDoesNotSupportOrWhatIsDamaged) {
    const auto rgba = [] {
        Fixture f;
        f.idat =
            storedZlib(filtered({std::vector<std::uint8_t>(12, 1), std::vector<std::uint8_t>(12, 2)}, 0, 4));
        return f;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Each case starts from a fresh copy of the valid base and changes one thing, so a refusal can
    // be traced to that change.
    auto with = [&](const char* what, auto change) {
        Fixture f = rgba();
        change(f);
        cases.push_back({what, build(f)});
    };
    // The header now promises 2 x (1 + 24) = 50 bytes, but the data holds 26.
    with("16-bit, data of 8-bit", [](Fixture& f) { f.depth = 16; });
    // Adam7 splits 3x2 into passes of 1, 1, 1 and 3 pixels, each row with its own filter byte: 5 +
    // 5 + 5 + 13 = 28 bytes, two more than the data has.
    with("interlaced, data of non-interlaced", [](Fixture& f) { f.interlace = 1; });
    with("colour type 5", [](Fixture& f) { f.colourType = 5; });
    with("zero width", [](Fixture& f) { f.width = 0; });
    with("huge", [](Fixture& f) { f.width = f.height = 16000; });
    with("no end", [](Fixture& f) { f.withEnd = false; });
    // Three rows need 39 bytes; the data still holds two rows, 26 bytes.
    with("short data", [](Fixture& f) { f.height = 3; });
    with("bad filter", [](Fixture& f) {
        f.idat =
            storedZlib(filtered({std::vector<std::uint8_t>(12, 1), std::vector<std::uint8_t>(12, 2)}, 5, 4));
    });
    // An upper-case first letter marks the chunk as critical, so a decoder that does not know it
    // must refuse the file.
    with("unknown critical chunk", [](Fixture& f) { f.extraChunks = {{"ZZZZ", {1}}}; });
    with("palette image, no palette", [](Fixture& f) {
        f.colourType = 3;
        f.idat = storedZlib(filtered({{0, 0, 0}, {0, 0, 0}}, 0, 1));
    });
    // build() still computes correct chunk checksums here, so the fault lies in the compressed
    // stream alone.
    with("not zlib", [](Fixture& f) { f.idat = {1, 2, 3, 4, 5, 6}; });
    std::vector<std::uint8_t> badCrc = build(rgba());
    badCrc[30] ^= 0x01;  // inside IHDR's data
    cases.push_back({"bad checksum", badCrc});
    cases.push_back({"empty", {}});
    cases.push_back({"just a signature", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}});
    cases.push_back({"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}});

    ASSERT_TRUE(decodePng(build(rgba())));  // the unchanged base decodes
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(decodePng(c.bytes)) << c.what;
        EXPECT_TRUE(log.contains("PNG not decoded")) << c.what;
    }
}

TEST(Png, DecodesSixteenBitAndInterlacedPictures) {
    Fixture deep;  // 16-bit RGBA: the high byte of each sample is kept
    deep.width = 2;
    deep.height = 1;
    deep.depth = 16;
    // Four samples of two bytes make bpp 8, so the left neighbour is the same byte of the previous
    // pixel's sample.
    deep.idat = storedZlib(filtered({{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF,  //
                                      0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x80, 0x00}},
                                    1, 8));
    const auto wide = decodePng(build(deep));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->at(0, 0), 0x12569AFFu);
    EXPECT_EQ(wide->at(1, 0), 0x01020380u);

    Fixture interlaced;  // a 1x1 Adam7 picture has its one pixel in the first pass
    interlaced.width = interlaced.height = 1;
    interlaced.interlace = 1;
    // The other six passes are empty and contribute no bytes, not even a filter byte.
    interlaced.idat = storedZlib(filtered({{10, 20, 30, 40}}, 0, 4));
    const auto single = decodePng(build(interlaced));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->at(0, 0), 0x0A141E28u);
}

TEST(Png, EncodeRoundTrips) {
    std::mt19937 random(5);
    // The 256x256 picture has 262144 bytes of pixels, more than a 16-bit length can count.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {17, 5}, {256, 256}}) {
        Bitmap bitmap = Bitmap::blank(w, h);
        for (auto& byte : bitmap.rgba) byte = static_cast<std::uint8_t>(random());
        const auto png = encodePng(bitmap);
        ASSERT_GT(png.size(), 8u);
        const auto back = decodePng(png);
        ASSERT_TRUE(back) << w << "x" << h;
        EXPECT_EQ(back->width, w);
        EXPECT_EQ(back->height, h);
        EXPECT_EQ(back->rgba, bitmap.rgba);
    }
    LogCapture log;
    EXPECT_TRUE(encodePng(Bitmap{}).empty());
    // A 2x2 picture needs 16 bytes and this one has 3, so the encoder returns nothing and logs it.
    EXPECT_TRUE(encodePng(Bitmap{2, 2, std::vector<std::uint8_t>(3)}).empty());
    EXPECT_TRUE(log.contains("PNG not encoded"));
}

TEST(Png, SurvivesTruncatedAndMutatedInput) {
    setConsoleLogLevel(LogLevel::Error);  // thousands of expected warnings
    Bitmap bitmap = Bitmap::blank(9, 7, 0x336699FF);
    bitmap.setAt(4, 3, 0xFF000080);
    const auto png = encodePng(bitmap);
    // Every proper prefix must be refused, even one missing only the last byte of the end chunk's
    // checksum.
    for (std::size_t length = 0; length < png.size(); ++length)
        EXPECT_FALSE(decodePng(std::span(png.data(), length))) << length;

    // Mutations with the checksum repaired reach the header checks, inflate and the filters.
    std::mt19937 random(11);
    int decoded = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes = png;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < flips; ++k)
            bytes[8 + random() % (bytes.size() - 8)] = static_cast<std::uint8_t>(random());
        // Walks the chunks after the 8-byte signature. The 12 bytes are length, type and checksum,
        // the size of a chunk without data.
        for (std::size_t at = 8; at + 12 <= bytes.size();) {
            const std::uint32_t length = std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
                                         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
            // The length may itself have been overwritten. The loop condition keeps this
            // subtraction from wrapping, and a length that runs past the end stops the repair.
            if (length > bytes.size() - at - 12) break;
            const std::uint32_t crc = crc32Of(&bytes[at + 4], length + 4);
            for (int i = 0; i < 4; ++i)
                bytes[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
            at += 12 + length;
        }
        if (const auto result = decodePng(bytes)) {
            ++decoded;
            EXPECT_TRUE(result->valid());
        }
    }
    setConsoleLogLevel(LogLevel::Debug);
    // If every altered file decoded, the mutations would not be reaching the decoder's checks.
    EXPECT_LT(decoded, 3000);
}

}  // namespace
}  // namespace engine
