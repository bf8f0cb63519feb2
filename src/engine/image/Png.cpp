#include "engine/image/Png.h"

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/image/ImageLimits.h"

namespace engine {
namespace {

// Chunks other than the image data are small in any picture the game reads or writes.
constexpr std::size_t kMaxChunkBytes = 1u << 20;
constexpr std::size_t kMaxChunkCacheBytes = 8u << 20;

struct ContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

// The end chunk (empty, with its fixed checksum), which a whole file carries.
constexpr std::uint8_t kEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

bool endsWhole(std::span<const std::uint8_t> bytes) {
    return std::search(bytes.begin(), bytes.end(), std::begin(kEnd), std::end(kEnd)) != bytes.end();
}

std::optional<Bitmap> refuse(std::string_view why) {
    logf(LogLevel::Warn, "PNG not decoded: {}", why);
    return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Bitmap& bitmap) {
    if (!bitmap.valid() || bitmap.width <= 0 || bitmap.height <= 0) {
        logf(LogLevel::Warn, "PNG not encoded: a {} x {} bitmap with {} bytes", bitmap.width, bitmap.height,
             bitmap.rgba.size());
        return {};
    }
    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return {};
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(bitmap.width);
    ihdr.height = static_cast<std::uint32_t>(bitmap.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    int error = spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (!error) error = spng_set_ihdr(ctx.get(), &ihdr);
    if (!error)
        error = spng_encode_image(ctx.get(), bitmap.rgba.data(), bitmap.rgba.size(), SPNG_FMT_PNG,
                                  SPNG_ENCODE_FINALIZE);
    std::size_t length = 0;
    void* buffer = error ? nullptr : spng_get_png_buffer(ctx.get(), &length, &error);
    if (!buffer) {
        logf(LogLevel::Warn, "PNG not encoded: {}", spng_strerror(error));
        return {};
    }
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    std::vector<std::uint8_t> out(bytes, bytes + length);
    std::free(buffer);
    return out;
}

std::optional<Bitmap> decodePng(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return refuse("no bytes");
    Context ctx(spng_ctx_new(0));
    if (!ctx) return refuse("no decoder");
    spng_set_image_limits(ctx.get(), kMaxImageSide, kMaxImageSide);
    spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkCacheBytes);
    // Checksums are checked on every chunk, the ancillary ones as well: a damaged file is refused whole.
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    int error = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    if (!error) error = spng_get_ihdr(ctx.get(), &ihdr);
    if (error) return refuse(spng_strerror(error));
    if (!imageSizeAllowed(ihdr.width, ihdr.height))
        return refuse(fmt::format("{} x {} is over the size limits", ihdr.width, ihdr.height));
    std::size_t size = 0;
    error = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
    if (error) return refuse(spng_strerror(error));
    Bitmap bitmap{static_cast<int>(ihdr.width), static_cast<int>(ihdr.height), {}};
    bitmap.rgba.resize(size);
    error = spng_decode_image(ctx.get(), bitmap.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    // The chunks after the image, up to the end chunk: a file cut short is refused.
    if (!error) error = spng_decode_chunks(ctx.get());
    if (error) return refuse(spng_strerror(error));
    if (!endsWhole(bytes)) return refuse("no end chunk");
    if (!bitmap.valid()) return refuse("unexpected decoded size");
    return bitmap;
}

}  // namespace engine
