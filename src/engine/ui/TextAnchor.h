#pragma once
// Where content sits inside a rect: text in a label, cells in a grid.
#include "engine/core/Math.h"

namespace engine {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 / 0.5 / 1 across (x, from the left) and up (y, from the bottom).
inline Vec2 anchorFraction(TextAnchor anchor) {
    int index = static_cast<int>(anchor);
    if (index < 0 || index > 8) index = 4;
    return {static_cast<float>(index % 3) * 0.5f, 1.f - static_cast<float>(index / 3) * 0.5f};
}

}  // namespace engine
