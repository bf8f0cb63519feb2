/*
 * Converts between bitmaps and PNG bytes in memory, through a libspng opened on first use.
 * encodePng and decodePng both get the function table from spng() and hold their context in a
 * Context, which frees it on every return path. Library calls yield an error code, 0 for success,
 * and the first failure ends the work with a logged warning and an empty result. Decoding sets its
 * limits first, then reads the header, checks the size, and only then allocates and decodes.
 */
#include "engine/image/Png.h"

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RuntimeLibrary.h"
#include "engine/image/ImageLimits.h"

namespace engine {
namespace {

// libspng opened at run time: nothing before the first frame reads or writes a PNG, and the loader
// would otherwise map it (and relocate it) before main().
struct Spng : RuntimeLoaded<Spng> {
    // The types come from spng.h through decltype, so a changed signature there carries over
    // without a link to the library.
    decltype(&spng_ctx_new) ctx_new = nullptr;
    decltype(&spng_ctx_free) ctx_free = nullptr;
    decltype(&spng_set_option) set_option = nullptr;
    decltype(&spng_set_ihdr) set_ihdr = nullptr;
    decltype(&spng_encode_image) encode_image = nullptr;
    decltype(&spng_get_png_buffer) get_png_buffer = nullptr;
    decltype(&spng_strerror) strerror = nullptr;
    decltype(&spng_set_image_limits) set_image_limits = nullptr;
    decltype(&spng_set_chunk_limits) set_chunk_limits = nullptr;
    decltype(&spng_set_crc_action) set_crc_action = nullptr;
    decltype(&spng_set_png_buffer) set_png_buffer = nullptr;
    decltype(&spng_get_ihdr) get_ihdr = nullptr;
    decltype(&spng_decoded_image_size) decoded_image_size = nullptr;
    decltype(&spng_decode_image) decode_image = nullptr;
    decltype(&spng_decode_chunks) decode_chunks = nullptr;

    static const char* name() { return "libspng"; }
    static const std::vector<std::string>& defaultNames() {
        static const std::vector<std::string> names = {"libspng.so.0", "libspng.so"};
        return names;
    }
    // Using &= instead of && runs each lookup even after one has failed; one failure is enough to
    // make the result false.
    static bool bind(void* handle, Spng& lib, std::string& error) {
        bool all = bindSymbol(handle, name(), "spng_ctx_new", lib.ctx_new, error);
        all &= bindSymbol(handle, name(), "spng_ctx_free", lib.ctx_free, error);
        all &= bindSymbol(handle, name(), "spng_set_option", lib.set_option, error);
        all &= bindSymbol(handle, name(), "spng_set_ihdr", lib.set_ihdr, error);
        all &= bindSymbol(handle, name(), "spng_encode_image", lib.encode_image, error);
        all &= bindSymbol(handle, name(), "spng_get_png_buffer", lib.get_png_buffer, error);
        all &= bindSymbol(handle, name(), "spng_strerror", lib.strerror, error);
        all &= bindSymbol(handle, name(), "spng_set_image_limits", lib.set_image_limits, error);
        all &= bindSymbol(handle, name(), "spng_set_chunk_limits", lib.set_chunk_limits, error);
        all &= bindSymbol(handle, name(), "spng_set_crc_action", lib.set_crc_action, error);
        all &= bindSymbol(handle, name(), "spng_set_png_buffer", lib.set_png_buffer, error);
        all &= bindSymbol(handle, name(), "spng_get_ihdr", lib.get_ihdr, error);
        all &= bindSymbol(handle, name(), "spng_decoded_image_size", lib.decoded_image_size, error);
        all &= bindSymbol(handle, name(), "spng_decode_image", lib.decode_image, error);
        all &= bindSymbol(handle, name(), "spng_decode_chunks", lib.decode_chunks, error);
        return all;
    }
};

// The library, or nullptr (logged) when it cannot be had.
const Spng* spng(const char* what) {
    // The argument completes the log line: "encoded" gives "PNG not encoded:" followed by the load
    // error.
    const Spng* lib = Spng::get();
    if (!lib) logf(LogLevel::Warn, "PNG not {}: {}", what, Spng::loadError());
    return lib;
}

// Chunks other than the image data are small in any picture the game reads or writes.
constexpr std::size_t kMaxChunkBytes = 1u << 20;
// What the stored chunks of one picture may take together: 8 MiB, against 1 MiB for a single
// chunk.
constexpr std::size_t kMaxChunkCacheBytes = 8u << 20;

// A context has to be freed by the library that made it, so the deleter carries the function
// table. unique_ptr does not call it for a null context.
struct ContextFree {
    const Spng* lib;
    void operator()(spng_ctx* ctx) const { lib->ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

// The end chunk (empty, with its fixed checksum), which a whole file carries.
constexpr std::uint8_t kEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

// Searches the whole input instead of comparing its tail, so extra bytes after the end chunk do
// not get a picture refused.
bool endsWhole(std::span<const std::uint8_t> bytes) {
    return std::search(bytes.begin(), bytes.end(), std::begin(kEnd), std::end(kEnd)) != bytes.end();
}

// Returns the empty result itself, so that decodePng can log and leave in one statement.
std::optional<Bitmap> refuse(std::string_view why) {
    logf(LogLevel::Warn, "PNG not decoded: {}", why);
    return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Bitmap& bitmap) {
    // valid() accepts a 0 x 0 bitmap with no bytes, so empty sides are tested separately.
    if (!bitmap.valid() || bitmap.width <= 0 || bitmap.height <= 0) {
        logf(LogLevel::Warn, "PNG not encoded: a {} x {} bitmap with {} bytes", bitmap.width, bitmap.height,
             bitmap.rgba.size());
        return {};
    }
    const Spng* lib = spng("encoded");
    if (!lib) return {};
    Context ctx(lib->ctx_new(SPNG_CTX_ENCODER), ContextFree{lib});
    if (!ctx) return {};
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(bitmap.width);
    ihdr.height = static_cast<std::uint32_t>(bitmap.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    // Output to memory has to be chosen before encoding starts. Each later step runs only while
    // error is 0, so the code logged below belongs to the first failure.
    int error = lib->set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (!error) error = lib->set_ihdr(ctx.get(), &ihdr);
    if (!error)
        error = lib->encode_image(ctx.get(), bitmap.rgba.data(), bitmap.rgba.size(), SPNG_FMT_PNG,
                                  SPNG_ENCODE_FINALIZE);
    std::size_t length = 0;
    // The library gives up ownership of this malloc'd block, hence the copy into a vector and the
    // std::free below.
    void* buffer = error ? nullptr : lib->get_png_buffer(ctx.get(), &length, &error);
    if (!buffer) {
        logf(LogLevel::Warn, "PNG not encoded: {}", lib->strerror(error));
        return {};
    }
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    std::vector<std::uint8_t> out(bytes, bytes + length);
    std::free(buffer);
    return out;
}

std::optional<Bitmap> decodePng(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return refuse("no bytes");
    const Spng* lib = spng("decoded");
    if (!lib) return std::nullopt;
    Context ctx(lib->ctx_new(0), ContextFree{lib});
    if (!ctx) return refuse("no decoder");
    // The limits go in before the buffer, so they already apply when the header is read.
    lib->set_image_limits(ctx.get(), kMaxImageSide, kMaxImageSide);
    lib->set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkCacheBytes);
    // Checksums are checked on every chunk, the ancillary ones as well: a damaged file is refused whole.
    lib->set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    // The library reads from this memory without copying it; bytes must stay alive until decoding
    // is done.
    int error = lib->set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    if (!error) error = lib->get_ihdr(ctx.get(), &ihdr);
    if (error) return refuse(lib->strerror(error));
    // The side limit alone would admit 16384 x 16384, which is 1 GiB of RGBA, so the pixel count
    // is checked as well, before the resize. Passing also means that the casts to int below cannot
    // overflow.
    if (!imageSizeAllowed(ihdr.width, ihdr.height))
        return refuse(fmt::format("{} x {} is over the size limits", ihdr.width, ihdr.height));
    std::size_t size = 0;
    error = lib->decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
    if (error) return refuse(lib->strerror(error));
    Bitmap bitmap{static_cast<int>(ihdr.width), static_cast<int>(ihdr.height), {}};
    bitmap.rgba.resize(size);
    // SPNG_DECODE_TRNS applies the transparency chunk; without it, pixels made transparent that
    // way would come out opaque.
    error = lib->decode_image(ctx.get(), bitmap.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    // The chunks after the image, up to the end chunk: a file cut short is refused.
    if (!error) error = lib->decode_chunks(ctx.get());
    if (error) return refuse(lib->strerror(error));
    if (!endsWhole(bytes)) return refuse("no end chunk");
    // Bitmap's accessors index by width and height, so the size the library reported must equal
    // width * height * 4.
    if (!bitmap.valid()) return refuse("unexpected decoded size");
    return bitmap;
}

}  // namespace engine
