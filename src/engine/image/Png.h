#pragma once
// PNG in and out (libspng), for screenshots, the share card and the picture cache.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/image/Bitmap.h"

namespace engine {

// An RGBA PNG of the bitmap; empty (with a logged warning) for an empty or inconsistent bitmap.
std::vector<std::uint8_t> encodePng(const Bitmap& bitmap);

// Every standard PNG (all colour types and depths, interlaced or not, transparency chunks applied)
// as 8-bit RGBA. A damaged file (bad checksum, missing end, short data), a picture over the size
// limits or anything that is not a PNG gives nullopt and a logged warning.
std::optional<Bitmap> decodePng(std::span<const std::uint8_t> bytes);

}  // namespace engine
