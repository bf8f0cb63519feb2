#pragma once
// QR code pictures for the share card: a standard symbol of the text's bytes (version chosen to fit,
// error correction level L, 8-bit mode) with the usual quiet zone, scaled to the requested size.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/image/Bitmap.h"

namespace engine {

inline constexpr std::uint32_t qrDark = 0x000000FF;  // 0xRRGGBBAA
inline constexpr std::uint32_t qrLight = 0xFFFFFFFF;
inline constexpr int qrQuietZoneModules = 4;

// width × height pixels, row by row, each 0xRRGGBBAA. Text that cannot be encoded (empty, or too long
// for any version) gives an all-light picture and a logged warning; a size of 0 or less gives no pixels.
std::vector<std::uint32_t> encodeQrPixels(std::string_view text, int width, int height);

Bitmap encodeQrBitmap(std::string_view text, int width, int height);

}  // namespace engine
