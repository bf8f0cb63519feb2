#pragma once
// JPEG in (libjpeg-turbo): players' avatars and other downloaded photos.
#include <cstdint>
#include <optional>
#include <span>

#include "engine/image/Bitmap.h"

namespace engine {

// Baseline and progressive JPEGs (grey or colour) as opaque 8-bit RGBA. Damaged or cut-off data, CMYK, a
// picture over the size limits or anything that is not a JPEG gives nullopt and a logged warning.
std::optional<Bitmap> decodeJpeg(std::span<const std::uint8_t> bytes);

}  // namespace engine
