/*
 * Checks where a grid layout puts five equal cells inside a 400 x 300 panel. SetUp builds the
 * panel with its cells, and each test changes settings or hides a cell, triggers the layout
 * directly or by running a frame, and compares cell centres in the panel's local space. All cells
 * are 100 x 100 with gaps of 10, so neighbours are 110 apart.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/GridLayout.h"

using namespace engine;

namespace {

class GridLayoutTest : public uitest::UiFixture {
  protected:
    void SetUp() override {
        Node* panel = makeRect(&makeCanvas("Canvas")->node(), "Grid", {400, 300});
        grid = panel->addComponent<GridLayout>();
        grid->setCellSize({100, 100});
        grid->setSpacing({10, 10});
        grid->setPadding({5, 0, 5, 0});
        for (int i = 0; i < 5; ++i) cells.push_back(panel->createChild("Cell" + std::to_string(i)));
    }
    // Centre of cell i in the grid node's local space (its rect spans -200..200 x -150..150).
    Vec2 centre(int i) const { return cells[static_cast<std::size_t>(i)]->localPosition().xy(); }

    GridLayout* grid = nullptr;
    std::vector<Node*> cells;
};

TEST_F(GridLayoutTest, PlacesActiveChildrenRowByRowFromTheStartCorner) {
    grid->layoutNow();
    EXPECT_EQ(grid->columns(), 3);  // (400 - 5 + 10) / 110
    EXPECT_EQ(grid->rows(), 2);
    // Left edge -200 + padding 5 + half a cell 50 = -145; top edge 150 - 5 - 50 = 95. Cell 4 is in
    // the second row and second column, one step of 110 away on both axes.
    EXPECT_EQ(centre(0), (Vec2{-145, 95}));
    EXPECT_EQ(centre(2), (Vec2{75, 95}));
    EXPECT_EQ(centre(4), (Vec2{-35, -15}));
    EXPECT_EQ(cells[4]->rectSize(), (Vec2{100, 100}));
    // Three columns take 3 * 100 + 2 * 10 = 320 and two rows 2 * 100 + 10 = 210, each plus the
    // padding.
    EXPECT_EQ(grid->preferredSize(), (Vec2{5 + 320, 5 + 210}));

    // A hidden child leaves no gap; the layout follows at the end of the frame.
    cells[1]->setActive(false);
    frame();
    // Cell 2 moves up into the second place and cell 4 into the fourth, which is the start of the
    // second row.
    EXPECT_EQ(centre(2), (Vec2{-35, 95}));
    EXPECT_EQ(centre(4), (Vec2{-145, -15}));
}

TEST_F(GridLayoutTest, ConstraintsCornersAxisAndAlignment) {
    struct Case {
        const char* name;
        GridConstraint constraint;
        int count;
        GridCorner corner;
        GridAxis axis;
        TextAnchor alignment;
        Vec2 first, last;  // centres of cell 0 and cell 4
    };
    // With two columns, cell 4 opens the third row: 95 - 220 = -125. From the lower right, the
    // filling order turns round but the block of cells stays at the upper left. Centring halves
    // the space left inside the padding, (395 - 320) / 2 = 37.5 and (295 - 210) / 2 = 42.5, and
    // shifts the cells by that much.
    const Case cases[] = {
        {"two columns",
         GridConstraint::FixedColumnCount,
         2,
         GridCorner::UpperLeft,
         GridAxis::Horizontal,
         TextAnchor::UpperLeft,
         {-145, 95},
         {-145, -125}},
        {"two rows, vertical first",
         GridConstraint::FixedRowCount,
         2,
         GridCorner::UpperLeft,
         GridAxis::Vertical,
         TextAnchor::UpperLeft,
         {-145, 95},
         {75, 95}},
        {"from the lower right",
         GridConstraint::FixedColumnCount,
         3,
         GridCorner::LowerRight,
         GridAxis::Horizontal,
         TextAnchor::UpperLeft,
         {75, -15},
         {-35, 95}},
        {"centred",
         GridConstraint::FixedColumnCount,
         3,
         GridCorner::UpperLeft,
         GridAxis::Horizontal,
         TextAnchor::MiddleCenter,
         {-107.5f, 52.5f},
         {2.5f, -57.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets all five properties, so none depends on what the case before it left
        // behind.
        grid->setConstraint(c.constraint);
        grid->setConstraintCount(c.count);
        grid->setStartCorner(c.corner);
        grid->setStartAxis(c.axis);
        grid->setChildAlignment(c.alignment);
        grid->layoutNow();
        EXPECT_EQ(centre(0), c.first);
        EXPECT_EQ(centre(4), c.last);
    }
}

}  // namespace
