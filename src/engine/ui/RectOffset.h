#pragma once
// Margins inside a rect (a grid's padding, the border of a sliced picture), in canvas units.
namespace engine {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    constexpr float horizontal() const { return left + right; }
    constexpr float vertical() const { return top + bottom; }
    constexpr bool operator==(const RectOffset&) const = default;
};

}  // namespace engine
