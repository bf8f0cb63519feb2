#pragma once
// Text metrics without fonts: every wide (CJK, full-width) character is fontSize wide, every other
// character half of that, and a line is fontSize high. Predictable enough to test layouts against.
#include "engine/ui/TextMetrics.h"

namespace engine {

class HeadlessTextMetrics final : public TextMetrics {
  public:
    Vec2 measure(std::string_view text, float fontSize) const override;
};

}  // namespace engine
