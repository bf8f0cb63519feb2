#pragma once
// Text sizes from the real font, so a label's preferred width and wrapping match what is drawn.
// Measured at a fixed reference size and scaled, the same way the renderer stretches each run to
// the measured width: layout and picture never disagree.
#include <memory>

#include "engine/ui/TextMetrics.h"

namespace engine::sdl {

class Fonts;

class TtfTextMetrics final : public TextMetrics {
  public:
    static constexpr int kReferencePixels = 64;

    explicit TtfTextMetrics(std::shared_ptr<Fonts> fonts) : fonts_(std::move(fonts)) {}
    Vec2 measure(std::string_view text, float fontSize) const override;

  private:
    std::shared_ptr<Fonts> fonts_;
};

}  // namespace engine::sdl
