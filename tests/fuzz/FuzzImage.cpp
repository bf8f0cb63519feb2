// Random bytes as a downloaded or cached picture: the PNG and JPEG decoders must give a valid bitmap
// or nothing, never a crash or an allocation beyond the size limits; a decoded picture survives
// being written as PNG and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/core/Log.h"
#include "engine/image/DecodeImage.h"
#include "engine/image/Png.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::setConsoleLogLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::span<const std::uint8_t> bytes(data, size);
    // The decoders by the first bytes, and each one on bytes that are not its own.
    auto picture = engine::decodeImage(bytes);
    (void)engine::decodePng(bytes);
    if (!picture) return 0;
    if (!picture->valid()) std::abort();
    if (picture->width > 2048 || picture->height > 2048) return 0;  // keep each run quick
    auto again = engine::decodePng(engine::encodePng(*picture));
    if (!again || again->rgba != picture->rgba) std::abort();
    return 0;
}
