#pragma once
// Bounds on pictures read from outside (downloads, the picture cache, files): a few bytes of header
// must not make the game allocate without bound.
#include <cstdint>

namespace engine {

// Sides above this are refused.
constexpr std::uint32_t kMaxImageSide = 16384;
// Pictures whose RGBA pixels alone would take more than 128 MiB are refused.
constexpr std::uint64_t kMaxImagePixels = 32u * 1024 * 1024;

inline bool imageSizeAllowed(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

}  // namespace engine
