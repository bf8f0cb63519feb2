#pragma once
// Places the active children of its node in a grid of equal cells, every frame (and at once through
// layoutNow()), so rows added, removed or hidden by game code fall into place.
#include "engine/scene/Component.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

template <class T>
class Reflect;

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridAxis { Horizontal = 0, Vertical = 1 };
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayout : public Component {
  public:
    Vec2 cellSize() const { return cellSize_; }
    void setCellSize(Vec2 size) { cellSize_ = size; }
    Vec2 spacing() const { return spacing_; }
    void setSpacing(Vec2 spacing) { spacing_ = spacing; }
    const RectOffset& padding() const { return padding_; }
    void setPadding(RectOffset padding) { padding_ = padding; }
    GridCorner startCorner() const { return startCorner_; }
    void setStartCorner(GridCorner corner) { startCorner_ = corner; }
    GridAxis startAxis() const { return startAxis_; }
    void setStartAxis(GridAxis axis) { startAxis_ = axis; }
    TextAnchor childAlignment() const { return childAlignment_; }
    void setChildAlignment(TextAnchor alignment) { childAlignment_ = alignment; }
    GridConstraint constraint() const { return constraint_; }
    void setConstraint(GridConstraint constraint) { constraint_ = constraint; }
    int constraintCount() const { return constraintCount_; }
    void setConstraintCount(int count) { constraintCount_ = count; }

    // Columns and rows the active children take now.
    int columns() const;
    int rows() const;
    // The size the grid needs for its children, padding included.
    Vec2 preferredSize() const;

    void layoutNow();

    void awake() override;
    void onEnable() override;
    void lateUpdate() override;
    static void reflect(Reflect<GridLayout>& r);

  private:
    std::vector<Node*> layoutChildren() const;
    void cellCounts(int childCount, int& columns, int& rows) const;

    Vec2 cellSize_{100, 100};
    Vec2 spacing_{0, 0};
    RectOffset padding_;
    GridCorner startCorner_ = GridCorner::UpperLeft;
    GridAxis startAxis_ = GridAxis::Horizontal;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    GridConstraint constraint_ = GridConstraint::Flexible;
    int constraintCount_ = 2;
};

}  // namespace engine
