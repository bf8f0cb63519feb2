/*
 * Sends a picture's bytes to the PNG or JPEG decoder by comparing their leading signature.
 */
#include "engine/image/DecodeImage.h"

#include "engine/core/Log.h"
#include "engine/image/Jpeg.h"
#include "engine/image/Png.h"

namespace engine {

std::optional<Bitmap> decodeImage(std::span<const std::uint8_t> bytes) {
    // Four of the eight signature bytes are compared here; decodePng judges the rest.
    if (bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G')
        return decodePng(bytes);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return decodeJpeg(bytes);
    logWarn("picture not decoded: neither PNG nor JPEG");
    return std::nullopt;
}

}  // namespace engine
