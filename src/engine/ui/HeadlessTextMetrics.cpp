/*
 * Adds up a width for each decoded character, skipping line breaks, so text of several lines is
 * measured as one.
 */
#include "engine/ui/HeadlessTextMetrics.h"

#include "engine/ui/Utf8.h"

namespace engine {

Vec2 HeadlessTextMetrics::measure(std::string_view text, float fontSize) const {
    float width = 0;
    for (char32_t c : Utf8::decode(text)) {
        if (c == U'\n' || c == U'\r') continue;
        width += Utf8::isWide(c) ? fontSize : fontSize * 0.5f;
    }
    return {width, fontSize};
}

}  // namespace engine
