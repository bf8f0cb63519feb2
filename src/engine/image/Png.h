#pragma once
// PNG in and out without a graphics library, for screenshots, the share card and the picture cache.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/image/Bitmap.h"

namespace engine {

// An RGBA PNG of the bitmap; empty (with a logged warning) for an empty or inconsistent bitmap.
std::vector<std::uint8_t> encodePng(const Bitmap& bitmap);

// Reads 8-bit, non-interlaced PNGs of every colour type (grey, RGB, palette, grey+alpha, RGBA), with
// transparency chunks. Anything else, and any damage, gives nullopt and a logged warning.
std::optional<Bitmap> decodePng(std::span<const std::uint8_t> bytes);

}  // namespace engine
