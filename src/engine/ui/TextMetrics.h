#pragma once
// How wide and high a piece of text is at a font size, in canvas units. Labels lay out and report
// their preferred size through the process-wide instance; the headless one is used until a backend
// with real fonts installs its own.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class TextMetrics {
  public:
    virtual ~TextMetrics() = default;
    // One line of plain text (no tags, no line breaks): x = advance width, y = line height.
    virtual Vec2 measure(std::string_view text, float fontSize) const = 0;

    static const TextMetrics& current();
    // nullptr restores the headless metrics.
    static void setCurrent(std::shared_ptr<const TextMetrics> metrics);
    // Changes whenever setCurrent installs other metrics, so cached layouts know to measure again.
    static std::uint64_t generation();
};

}  // namespace engine
