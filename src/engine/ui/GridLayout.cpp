/*
 * Arranges a node's children in equal cells by rewriting their rect layouts. Each pass collects
 * the children that take part, derives columns and rows from their number, aligns the whole block
 * inside the padded rect, then turns each child's index into a cell. The size queries share the
 * same counting step, so they agree with what a layout pass would produce at that moment. Prefab
 * values are repaired in awake(), before layout relies on them.
 */
#include "engine/ui/GridLayout.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/UiFieldCodecs.h"

namespace engine {

// The codec specialisations have to stand above reflect(), which uses them: C++ requires an
// explicit specialisation to be declared before its first use.
template <>
struct FieldCodec<GridCorner> {
    static void read(const nlohmann::json& v, GridCorner& out, InstantiateContext& ctx,
                     const std::string& f) {
        static constexpr std::array<std::pair<const char*, GridCorner>, 4> names{
            {{"upperLeft", GridCorner::UpperLeft},
             {"upperRight", GridCorner::UpperRight},
             {"lowerLeft", GridCorner::LowerLeft},
             {"lowerRight", GridCorner::LowerRight}}};
        readNamedEnum(v, out, ctx, f, names);
    }
};

template <>
struct FieldCodec<GridAxis> {
    static void read(const nlohmann::json& v, GridAxis& out, InstantiateContext& ctx, const std::string& f) {
        static constexpr std::array<std::pair<const char*, GridAxis>, 2> names{
            {{"horizontal", GridAxis::Horizontal}, {"vertical", GridAxis::Vertical}}};
        readNamedEnum(v, out, ctx, f, names);
    }
};

template <>
struct FieldCodec<GridConstraint> {
    static void read(const nlohmann::json& v, GridConstraint& out, InstantiateContext& ctx,
                     const std::string& f) {
        static constexpr std::array<std::pair<const char*, GridConstraint>, 3> names{
            {{"flexible", GridConstraint::Flexible},
             {"fixedColumnCount", GridConstraint::FixedColumnCount},
             {"fixedRowCount", GridConstraint::FixedRowCount}}};
        readNamedEnum(v, out, ctx, f, names);
    }
};

// The strings are the keys prefabs are written with, so renaming one breaks existing data while
// renaming the member does not.
void GridLayout::reflect(Reflect<GridLayout>& r) {
    r.field("cellSize", &GridLayout::cellSize_)
        .field("spacing", &GridLayout::spacing_)
        .field("padding", &GridLayout::padding_)
        .field("startCorner", &GridLayout::startCorner_)
        .field("startAxis", &GridLayout::startAxis_)
        .field("childAlignment", &GridLayout::childAlignment_)
        .field("constraint", &GridLayout::constraint_)
        .field("constraintCount", &GridLayout::constraintCount_)
        .method("layoutNow", &GridLayout::layoutNow);
}

void GridLayout::awake() {
    auto finite = [](Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); };
    if (!finite(cellSize_) || cellSize_.x < 0.f || cellSize_.y < 0.f) {
        logError(fmt::format("GridLayout on {}: cellSize {} x {} is not usable; using 100 x 100",
                             node().path(), cellSize_.x, cellSize_.y));
        cellSize_ = {100, 100};
    }
    if (!finite(spacing_)) {
        logError(fmt::format("GridLayout on {}: spacing is not a number; using 0", node().path()));
        spacing_ = {0, 0};
    }
    // One sum tests all four sides, since a NaN or infinity in any of them leaves the total
    // non-finite.
    if (!std::isfinite(padding_.left + padding_.right + padding_.top + padding_.bottom)) {
        logError(fmt::format("GridLayout on {}: padding is not a number; using 0", node().path()));
        padding_ = {};
    }
    if (constraint_ != GridConstraint::Flexible && constraintCount_ < 1) {
        logError(fmt::format("GridLayout on {}: constraintCount {} is not usable; using 1", node().path(),
                             constraintCount_));
        constraintCount_ = 1;
    }
}

// Places the children at once, without waiting for the first lateUpdate().
void GridLayout::onEnable() {
    layoutNow();
}

// Repeating the layout here is why the setters only store their value: a change shows on the next
// pass.
void GridLayout::lateUpdate() {
    layoutNow();
}

// Hidden children and those waiting to be destroyed take no cell, so the ones after them move up.
// The order of the list is the order in which cells are filled.
std::vector<Node*> GridLayout::layoutChildren() const {
    std::vector<Node*> out;
    for (Node* child : node().children())
        if (child->activeSelf() && !child->destroyPending()) out.push_back(child);
    return out;
}

// Yields 0 x 0 for no children, otherwise at least 1 x 1 with columns x rows no smaller than
// count, so that every index has a cell.
void GridLayout::cellCounts(int count, int& columns, int& rows) const {
    columns = rows = 1;
    if (count <= 0) {
        columns = rows = 0;
        return;
    }
    // setConstraintCount() can store a value below 1 after awake(); the floor keeps the divisions
    // below from dividing by zero.
    int fixed = std::max(constraintCount_, 1);
    if (constraint_ == GridConstraint::FixedColumnCount) {
        columns = std::min(fixed, count);
        // Integer division rounded up: 7 children in 3 columns need (7 + 3 - 1) / 3 = 3 rows. With
        // fewer children than the fixed count, the grid shrinks to them and has one row.
        rows = (count + fixed - 1) / fixed;
        return;
    }
    if (constraint_ == GridConstraint::FixedRowCount) {
        rows = std::min(fixed, count);
        columns = (count + fixed - 1) / fixed;
        return;
    }
    Vec2 size = node().rectSize();
    float stepX = cellSize_.x + spacing_.x, stepY = cellSize_.y + spacing_.y;
    auto fit = [](float available, float step) {
        // A step of zero or less, as negative spacing can give, would never fill the rect. The
        // huge number stands for no limit and is cut to count by the callers.
        if (step <= 0.f) return 1 << 20;
        return std::max(1, static_cast<int>(std::floor((available + 0.001f) / step)));
    };
    if (startAxis_ == GridAxis::Horizontal) {
        // One spacing is added to the free width because n cells have only n - 1 gaps: 320 wide
        // with cells of 100 and spacing 10 gives 330 / 110 = 3 columns. The 0.001 in fit() stops
        // rounding error from losing a column that fits exactly, and a rect too narrow for one
        // cell still gets one.
        columns = std::min(fit(size.x - padding_.horizontal() + spacing_.x, stepX), count);
        rows = (count + columns - 1) / columns;
    } else {
        rows = std::min(fit(size.y - padding_.vertical() + spacing_.y, stepY), count);
        columns = (count + rows - 1) / rows;
    }
}

int GridLayout::columns() const {
    int c = 0, r = 0;
    cellCounts(static_cast<int>(layoutChildren().size()), c, r);
    return c;
}

int GridLayout::rows() const {
    int c = 0, r = 0;
    cellCounts(static_cast<int>(layoutChildren().size()), c, r);
    return r;
}

// Without children this is the padding alone. Under the flexible constraint the counts come from
// the node's current rect, so the result changes when the node is resized.
Vec2 GridLayout::preferredSize() const {
    int c = 0, r = 0;
    cellCounts(static_cast<int>(layoutChildren().size()), c, r);
    auto span = [](int n, float cell, float gap) {
        return n > 0 ? static_cast<float>(n) * cell + static_cast<float>(n - 1) * gap : 0.f;
    };
    return {padding_.horizontal() + span(c, cellSize_.x, spacing_.x),
            padding_.vertical() + span(r, cellSize_.y, spacing_.y)};
}

void GridLayout::layoutNow() {
    auto children = layoutChildren();
    int columns = 0, rows = 0;
    cellCounts(static_cast<int>(children.size()), columns, rows);
    // Leaves before the divisions by columns and rows below, both zero when there are no children.
    if (columns == 0) return;
    Vec2 size = node().rectSize();
    Vec2 required{static_cast<float>(columns) * cellSize_.x + static_cast<float>(columns - 1) * spacing_.x,
                  static_cast<float>(rows) * cellSize_.y + static_cast<float>(rows - 1) * spacing_.y};
    Vec2 align = anchorFraction(childAlignment_);
    // Offsets from the parent's top-left corner, x to the right and y downwards.
    float startX = padding_.left + (size.x - padding_.horizontal() - required.x) * align.x;
    // Because y runs downwards here, the vertical fraction is flipped: align.y of 1 keeps the
    // block at the top padding, 0 puts all free space above it. A block larger than the rect makes
    // the free space negative and sticks out according to the same fraction.
    float startY = padding_.top + (size.y - padding_.vertical() - required.y) * (1.f - align.y);
    bool fromRight = startCorner_ == GridCorner::UpperRight || startCorner_ == GridCorner::LowerRight;
    bool fromBottom = startCorner_ == GridCorner::LowerLeft || startCorner_ == GridCorner::LowerRight;
    for (std::size_t i = 0; i < children.size(); ++i) {
        int index = static_cast<int>(i);
        // The start axis is filled first. With 3 columns, index 4 goes to column 1, row 1 when
        // horizontal; with 2 rows, it goes to column 2, row 0 when vertical.
        int column = startAxis_ == GridAxis::Horizontal ? index % columns : index / rows;
        int row = startAxis_ == GridAxis::Horizontal ? index / columns : index % rows;
        // Mirroring uses the full grid size, so an incomplete last line still begins at the start
        // corner's side: the first of 3 columns becomes column 2.
        if (fromRight) column = columns - 1 - column;
        if (fromBottom) row = rows - 1 - row;
        float x = startX + static_cast<float>(column) * (cellSize_.x + spacing_.x);
        float y = startY + static_cast<float>(row) * (cellSize_.y + spacing_.y);
        Node* child = children[i];
        RectLayout layout = child->hasRect() ? child->rectLayout() : RectLayout{};
        // Both anchors sit on the parent's top-left corner, which makes sizeDelta the actual size
        // and anchoredPosition the pivot's offset from that corner, y negative downwards. The
        // child keeps its own pivot: with 0.5, 0.5 and a 100 x 100 cell at x 110, y 0, the
        // position is 160, -50.
        layout.anchorMin = layout.anchorMax = {0, 1};
        layout.sizeDelta = cellSize_;
        layout.anchoredPosition = {x + cellSize_.x * layout.pivot.x,
                                   -y - cellSize_.y * (1.f - layout.pivot.y)};
        child->setRectLayout(layout);
    }
}

}  // namespace engine
