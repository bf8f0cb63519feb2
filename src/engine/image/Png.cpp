#include "engine/image/Png.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::array<std::uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Refuses pictures whose pixels alone would take more than 128 MiB: a few bytes of header must not be
// able to make the game allocate without bound.
constexpr std::uint64_t maxPixels = 32u * 1024 * 1024;
constexpr std::uint32_t maxSide = 16384;

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

void putBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data,
              std::size_t length) {
    putBe32(out, static_cast<std::uint32_t>(length));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (length != 0) out.insert(out.end(), data, data + length);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32_z(crc, out.data() + typeAt, length + 4);
    putBe32(out, static_cast<std::uint32_t>(crc));
}

std::optional<Bitmap> refuse(std::string_view why) {
    logf(LogLevel::Warn, "PNG not decoded: {}", why);
    return std::nullopt;
}

std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    if (pb <= pc) return static_cast<std::uint8_t>(b);
    return static_cast<std::uint8_t>(c);
}

// Reverses the per-row filters in place; false for an unknown filter type.
bool unfilter(std::vector<std::uint8_t>& data, std::size_t stride, std::uint32_t rows, std::size_t bpp) {
    const std::uint8_t* previous = nullptr;
    for (std::uint32_t y = 0; y < rows; ++y) {
        std::uint8_t* row = data.data() + y * (stride + 1);
        const std::uint8_t filter = row[0];
        std::uint8_t* line = row + 1;
        for (std::size_t i = 0; i < stride; ++i) {
            const int left = i >= bpp ? line[i - bpp] : 0;
            const int up = previous ? previous[i] : 0;
            const int upLeft = previous && i >= bpp ? previous[i - bpp] : 0;
            int predicted = 0;
            switch (filter) {
                case 0:
                    predicted = 0;
                    break;
                case 1:
                    predicted = left;
                    break;
                case 2:
                    predicted = up;
                    break;
                case 3:
                    predicted = (left + up) / 2;
                    break;
                case 4:
                    predicted = paeth(left, up, upLeft);
                    break;
                default:
                    return false;
            }
            line[i] = static_cast<std::uint8_t>(line[i] + predicted);
        }
        previous = line;
    }
    return true;
}

bool inflateExactly(const std::vector<std::uint8_t>& compressed, std::vector<std::uint8_t>& out) {
    if (compressed.size() > std::numeric_limits<uInt>::max()) return false;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const bool complete = result == Z_STREAM_END && stream.avail_out == 0;
    inflateEnd(&stream);
    return complete;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Bitmap& bitmap) {
    if (!bitmap.valid() || bitmap.width == 0 || bitmap.height == 0) {
        logf(LogLevel::Warn, "PNG not encoded: bitmap {}x{} with {} bytes", bitmap.width, bitmap.height,
             bitmap.rgba.size());
        return {};
    }
    const std::size_t stride = static_cast<std::size_t>(bitmap.width) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * static_cast<std::size_t>(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y) {
        raw.push_back(0);  // no filter: simple, and screenshots compress well enough without
        const auto* row = bitmap.rgba.data() + static_cast<std::size_t>(y) * stride;
        raw.insert(raw.end(), row, row + stride);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        logWarn("PNG not encoded: compression failed");
        return {};
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> png(signature.begin(), signature.end());
    std::vector<std::uint8_t> header;
    putBe32(header, static_cast<std::uint32_t>(bitmap.width));
    putBe32(header, static_cast<std::uint32_t>(bitmap.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, standard filters, no interlace
    putChunk(png, "IHDR", header.data(), header.size());
    putChunk(png, "IDAT", packed.data(), packed.size());
    putChunk(png, "IEND", nullptr, 0);
    return png;
}

std::optional<Bitmap> decodePng(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < signature.size() || !std::equal(signature.begin(), signature.end(), bytes.begin()))
        return refuse("no PNG signature");

    std::uint32_t width = 0, height = 0;
    std::uint8_t colourType = 0;
    bool haveHeader = false, haveEnd = false;
    std::vector<std::array<std::uint8_t, 4>> palette;
    std::vector<std::uint8_t> transparency;
    std::vector<std::uint8_t> compressed;

    std::size_t at = signature.size();
    while (!haveEnd) {
        if (bytes.size() - at < 12) return refuse("cut off inside a chunk");
        const std::uint32_t length = be32(&bytes[at]);
        if (length > bytes.size() - at - 12) return refuse("chunk runs past the end");
        const std::uint8_t* type = &bytes[at + 4];
        const std::uint8_t* data = type + 4;
        const std::uint32_t storedCrc = be32(data + length);
        if (static_cast<std::uint32_t>(crc32_z(crc32(0L, Z_NULL, 0), type, length + 4)) != storedCrc)
            return refuse("chunk checksum mismatch");
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        at += 12 + length;

        if (!haveHeader && name != "IHDR") return refuse("first chunk is not IHDR");
        if (name == "IHDR") {
            if (haveHeader || length != 13) return refuse("bad IHDR");
            haveHeader = true;
            width = be32(data);
            height = be32(data + 4);
            const std::uint8_t depth = data[8];
            colourType = data[9];
            if (width == 0 || height == 0 || width > maxSide || height > maxSide ||
                std::uint64_t{width} * height > maxPixels)
                return refuse("unsupported size");
            if (depth != 8) return refuse("only 8-bit channels are supported");
            if (colourType != 0 && colourType != 2 && colourType != 3 && colourType != 4 && colourType != 6)
                return refuse("unknown colour type");
            if (data[10] != 0 || data[11] != 0) return refuse("unknown compression or filter method");
            if (data[12] != 0) return refuse("interlaced PNGs are not supported");
        } else if (name == "PLTE") {
            if (length % 3 != 0 || length == 0 || length > 256 * 3) return refuse("bad palette");
            palette.clear();
            for (std::uint32_t i = 0; i < length; i += 3)
                palette.push_back({data[i], data[i + 1], data[i + 2], 255});
        } else if (name == "tRNS") {
            transparency.assign(data, data + length);
        } else if (name == "IDAT") {
            compressed.insert(compressed.end(), data, data + length);
        } else if (name == "IEND") {
            haveEnd = true;
        } else if ((type[0] & 0x20) == 0) {
            return refuse("unknown critical chunk " + std::string(name));
        }
    }
    if (compressed.empty()) return refuse("no image data");

    static constexpr std::size_t channelsOf[] = {1, 0, 3, 1, 2, 0, 4};
    const std::size_t channels = channelsOf[colourType];
    const std::size_t stride = std::size_t{width} * channels;
    std::vector<std::uint8_t> raw((stride + 1) * height);
    if (!inflateExactly(compressed, raw)) return refuse("image data is damaged or has the wrong length");
    if (!unfilter(raw, stride, height, channels)) return refuse("unknown row filter");

    if (colourType == 3) {
        if (palette.empty()) return refuse("palette image without a palette");
        for (std::size_t i = 0; i < transparency.size() && i < palette.size(); ++i)
            palette[i][3] = transparency[i];
    }
    // A tRNS colour key marks one grey level or one RGB value as fully transparent.
    const bool keyed =
        (colourType == 0 && transparency.size() == 2) || (colourType == 2 && transparency.size() == 6);
    auto keyAt = [&](std::size_t i) { return static_cast<std::uint8_t>(transparency[i * 2 + 1]); };
    const bool keyIsEightBit = keyed && [&] {
        for (std::size_t i = 0; i < transparency.size(); i += 2)
            if (transparency[i] != 0) return false;
        return true;
    }();

    Bitmap bitmap;
    bitmap.width = static_cast<int>(width);
    bitmap.height = static_cast<int>(height);
    bitmap.rgba.resize(std::size_t{width} * height * 4);
    std::uint8_t* out = bitmap.rgba.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* line = raw.data() + y * (stride + 1) + 1;
        for (std::uint32_t x = 0; x < width; ++x, out += 4) {
            const std::uint8_t* p = line + std::size_t{x} * channels;
            switch (colourType) {
                case 0:
                    out[0] = out[1] = out[2] = p[0];
                    out[3] = keyIsEightBit && p[0] == keyAt(0) ? 0 : 255;
                    break;
                case 2:
                    std::memcpy(out, p, 3);
                    out[3] =
                        keyIsEightBit && p[0] == keyAt(0) && p[1] == keyAt(1) && p[2] == keyAt(2) ? 0 : 255;
                    break;
                case 3:
                    if (p[0] >= palette.size()) return refuse("palette index out of range");
                    std::memcpy(out, palette[p[0]].data(), 4);
                    break;
                case 4:
                    out[0] = out[1] = out[2] = p[0];
                    out[3] = p[1];
                    break;
                default:
                    std::memcpy(out, p, 4);
                    break;
            }
        }
    }
    return bitmap;
}

}  // namespace engine
