#pragma once
// The market's configuration values outside their sane range are clamped before the market uses them,
// each with a log line naming the member: an interval below 1 (absent reads as 0) would bring a
// passer-by or thief with every arrival, and a bound below its partner an empty draw.
#include "protocol/records/GameConfig.h"

namespace game {

class MarketConfigLimits {
  public:
    // Clamps in place; true when anything changed.
    static bool clamp(protocol::GameConfig& config);

    MarketConfigLimits() = delete;
};

}  // namespace game
