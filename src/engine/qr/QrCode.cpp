#include "engine/qr/QrCode.h"

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/core/Log.h"

namespace engine {

std::vector<std::uint32_t> encodeQrPixels(std::string_view text, int width, int height) {
    if (width <= 0 || height <= 0) {
        logf(LogLevel::Warn, "QR code of size {}x{} asked for; nothing drawn", width, height);
        return {};
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                      qrLight);

    // encodeData takes the bytes as they are (8-bit mode, NUL allowed), version 0 lets it pick the size.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> symbol(
        text.empty()
            ? nullptr
            : QRcode_encodeData(static_cast<int>(text.size()),
                                reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_L),
        &QRcode_free);
    if (!symbol) {
        logf(LogLevel::Warn, "QR code not made for a text of {} bytes: {}", text.size(),
             text.empty() ? "empty text" : std::strerror(errno));
        return pixels;
    }

    const int modules = symbol->width;
    const int total = modules + 2 * qrQuietZoneModules;
    for (int y = 0; y < height; ++y) {
        const int my = static_cast<int>(static_cast<std::int64_t>(y) * total / height) - qrQuietZoneModules;
        if (my < 0 || my >= modules) continue;
        for (int x = 0; x < width; ++x) {
            const int mx =
                static_cast<int>(static_cast<std::int64_t>(x) * total / width) - qrQuietZoneModules;
            if (mx < 0 || mx >= modules) continue;
            if (symbol->data[my * modules + mx] & 1)
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] = qrDark;
        }
    }
    return pixels;
}

Bitmap encodeQrBitmap(std::string_view text, int width, int height) {
    const std::vector<std::uint32_t> pixels = encodeQrPixels(text, width, height);
    if (pixels.empty()) return Bitmap{};
    Bitmap bitmap = Bitmap::blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.setAt(x, y,
                         pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x)]);
    return bitmap;
}

}  // namespace engine
