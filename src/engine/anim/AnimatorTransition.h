#pragma once
// A move between states, checked every frame: from a named state (or "Any" state but the target),
// when every listed boolean parameter has the listed value and, with an exit time, once the pass
// has reached that normalised time.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct AnimatorTransition {
    static constexpr const char* kAnyState = "Any";

    std::string from = kAnyState;
    std::string to;
    std::vector<std::pair<std::string, bool>> when;
    std::optional<float> exitTime;
};

}  // namespace engine
