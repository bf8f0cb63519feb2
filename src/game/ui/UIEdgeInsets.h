#pragma once
// Margins of a table's content: before the first row (top or left) and after the last (bottom or
// right). The constructor takes top, left, right, bottom — not the field order — as the game's
// callers always have.
namespace game {

struct UIEdgeInsets {
    float top = 0;
    float bottom = 0;
    float left = 0;
    float right = 0;

    UIEdgeInsets() = default;
    UIEdgeInsets(float topValue, float leftValue, float rightValue, float bottomValue)
        : top(topValue), bottom(bottomValue), left(leftValue), right(rightValue) {}
    static UIEdgeInsets zero() { return {}; }
};

enum class ScrollDirection { Horizontal = 0, Vertical = 1 };

}  // namespace game
