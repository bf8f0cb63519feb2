/*
 * Holds one process-wide pixel size, 750 x 1334 until setSize accepts another.
 */
#include "engine/ui/Screen.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
Vec2 screenPixels{750, 1334};
}

Vec2 Screen::size() {
    return screenPixels;
}

bool Screen::setSize(Vec2 pixels) {
    // NaN compares false with everything, so the range tests alone would let it through.
    if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y) || pixels.x < 1.f || pixels.y < 1.f) {
        logError(fmt::format("screen size {} x {} refused; keeping {} x {}", pixels.x, pixels.y,
                             screenPixels.x, screenPixels.y));
        return false;
    }
    screenPixels = pixels;
    return true;
}

}  // namespace engine
