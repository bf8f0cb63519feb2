/*
 * Draws a text as a QR symbol scaled to a requested pixel size, using a libqrencode opened on
 * first use. encodeQrPixels starts from an all-light picture, has the library build the symbol,
 * then maps every pixel back to a module and darkens those that land on a dark one. encodeQrBitmap
 * repacks that result as a Bitmap.
 */
#include "engine/qr/QrCode.h"

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RuntimeLibrary.h"

namespace engine {

namespace {
// libqrencode opened at run time, by the first QR code (a share card): not before main() in every start.
struct QrEncode : RuntimeLoaded<QrEncode> {
    decltype(&QRcode_encodeData) encodeData = nullptr;
    decltype(&QRcode_free) free = nullptr;

    static const char* name() { return "libqrencode"; }
    static const std::vector<std::string>& defaultNames() {
        static const std::vector<std::string> names = {"libqrencode.so.4", "libqrencode.so"};
        return names;
    }
    static bool bind(void* handle, QrEncode& lib, std::string& error) {
        bool all = bindSymbol(handle, name(), "QRcode_encodeData", lib.encodeData, error);
        all &= bindSymbol(handle, name(), "QRcode_free", lib.free, error);
        return all;
    }
};
}  // namespace

std::vector<std::uint32_t> encodeQrPixels(std::string_view text, int width, int height) {
    if (width <= 0 || height <= 0) {
        logf(LogLevel::Warn, "QR code of size {}x{} asked for; nothing drawn", width, height);
        return {};
    }
    // Light from the start, so the failure paths can return it as it is and the loops write only
    // dark pixels.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                      qrLight);

    // Empty text never opens the library; it falls through to the warning below with a null
    // symbol.
    const QrEncode* lib = text.empty() ? nullptr : QrEncode::get();
    if (!text.empty() && !lib) {
        logf(LogLevel::Warn, "QR code not made: {}", QrEncode::loadError());
        return pixels;
    }
    // encodeData takes the bytes as they are (8-bit mode, NUL allowed), version 0 lets it pick the size.
    auto release = [lib](QRcode* code) { lib->free(code); };
    // The symbol belongs to the library and goes back through its own free; a null symbol is not
    // passed to it.
    std::unique_ptr<QRcode, decltype(release)> symbol(
        text.empty() ? nullptr
                     : lib->encodeData(static_cast<int>(text.size()),
                                       reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_L),
        release);
    if (!symbol) {
        logf(LogLevel::Warn, "QR code not made for a text of {} bytes: {}", text.size(),
             text.empty() ? "empty text" : std::strerror(errno));
        return pixels;
    }

    // The symbol's width leaves out the quiet zone, so 21 modules make a total of 29.
    const int modules = symbol->width;
    const int total = modules + 2 * qrQuietZoneModules;
    for (int y = 0; y < height; ++y) {
        // With a total of 29 and a height of 290, y = 39 gives 3 - 4 = -1, quiet zone, and y = 40
        // gives module row 0. The product is taken in 64 bits so that large sizes do not overflow.
        const int my = static_cast<int>(static_cast<std::int64_t>(y) * total / height) - qrQuietZoneModules;
        if (my < 0 || my >= modules) continue;
        for (int x = 0; x < width; ++x) {
            const int mx =
                static_cast<int>(static_cast<std::int64_t>(x) * total / width) - qrQuietZoneModules;
            if (mx < 0 || mx >= modules) continue;
            // Only the lowest bit tells dark from light; the others describe the module's role.
            if (symbol->data[my * modules + mx] & 1)
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] = qrDark;
        }
    }
    return pixels;
}

Bitmap encodeQrBitmap(std::string_view text, int width, int height) {
    const std::vector<std::uint32_t> pixels = encodeQrPixels(text, width, height);
    // Pixels are empty only for a size of 0 or less, so past this line there are exactly width *
    // height of them.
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
