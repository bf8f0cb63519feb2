/*
 * Sums character advances at one reference size and scales the total.
 */
#include "engine/backend/sdl/TtfTextMetrics.h"

#include <cmath>

#include "engine/backend/sdl/Fonts.h"
#include "engine/ui/Utf8.h"

namespace engine::sdl {

Vec2 TtfTextMetrics::measure(std::string_view text, float fontSize) const {
    if (!std::isfinite(fontSize) || fontSize <= 0.f) return {0, 0};
    // At fontSize 32 the scale is 32 / 64 = 0.5, so advances adding up to 100 give width 50.
    float scale = fontSize / static_cast<float>(kReferencePixels);
    float width = 0;
    for (char32_t cp : Utf8::decode(text)) width += fonts_->advance(cp, kReferencePixels);
    return {width * scale, fonts_->height(kReferencePixels) * scale};
}

}  // namespace engine::sdl
