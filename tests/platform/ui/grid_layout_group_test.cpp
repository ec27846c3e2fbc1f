/*
 * Checks where a grid puts its children, and when it does so. The fixture builds a panel with five
 * small cells, each test changes the grid's settings or its children, and positions are then read
 * as offsets from the panel's top-left corner. Layout is started in three ways: by a direct
 * rebuild, by running frames, and by forcing the canvases to update.
 */
#include "platform/ui/grid_layout_group.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/ui_fixture.h"

namespace platform {
namespace {

using ui_testing::UiTest;
using Corner = GridLayoutGroup::Corner;
using Axis = GridLayoutGroup::Axis;
using Constraint = GridLayoutGroup::Constraint;

// Cells are 100 x 50 with gaps of 10 and 5, so columns step by 110 and rows by 55. Padding of 5 on
// the left and top leaves 295 x 195 of the 300 x 200 panel.
class GridLayoutTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Node* canvas = MakeCanvas("Canvas");
        panel = MakeRect(canvas, "TipPanel", {0, 0}, {300, 200});
        grid = panel->GetNode()->AddComponent<GridLayoutGroup>();
        grid->SetCellSize({100, 50});
        grid->SetSpacing({10, 5});
        grid->SetPadding({5, 0, 5, 0});
        for (int i = 0; i < 5; ++i) {
            // Made 1 x 1 so that a size of 100 x 50 can only have come from the grid.
            RectTransform* cell = MakeRect(panel->GetNode(), "tip", {0, 0}, {1, 1});
            cell->SetPivot({0.5f, 0.5f});
            cells.push_back(cell);
        }
    }
    // A cell's top-left corner from the panel's top-left corner, y downwards.
    glm::vec2 Offset(int i) const {
        // Corner 1 is the top left. World y points up, so the cell is taken from the origin to
        // make offsets grow downwards.
        const glm::vec3 cell = cells[static_cast<size_t>(i)]->WorldCorners()[1];
        const glm::vec3 origin = panel->WorldCorners()[1];
        return {cell.x - origin.x, origin.y - cell.y};
    }
    RectTransform* panel = nullptr;
    GridLayoutGroup* grid = nullptr;
    // In child order, which is the order the grid fills, so an index here is also a slot number
    // while all cells are active.
    std::vector<RectTransform*> cells;
};

// A count of 0 means that the case sets no constraint count. The offset is where the cell with the
// given index must lie.
struct GridCase {
    const char* what;
    Constraint constraint;
    int count;
    Corner corner;
    Axis axis;
    TextAnchor alignment;
    int cell;
    glm::vec2 offset;
};

TEST_F(GridLayoutTest, CellsFollowConstraintCornerAxisAndAlignment) {
    // Flexible fits two columns, as 2 x 100 + 10 = 210 is within 295 but three need 320. Cell 3 is
    // then at 5 + 110 and 5 + 55. From the lower left, five cells make three rows, so cell 0 sits
    // at 5 + 2 x 55 = 115. The centred block is 210 x 160 and starts at 5 + 85 / 2 = 47.5 and 5 +
    // 35 / 2 = 22.5. One row runs past the panel's edge, to 5 + 4 x 110 = 445.
    const GridCase cases[] = {
        {"flexible: two fit across", Constraint::Flexible, 0, Corner::UpperLeft, Axis::Horizontal,
         TextAnchor::UpperLeft, 3, {115, 60}},
        {"first cell inside the padding", Constraint::Flexible, 0, Corner::UpperLeft, Axis::Horizontal,
         TextAnchor::UpperLeft, 0, {5, 5}},
        {"three columns", Constraint::FixedColumnCount, 3, Corner::UpperLeft, Axis::Horizontal,
         TextAnchor::UpperLeft, 4, {115, 60}},
        {"from the upper right", Constraint::Flexible, 0, Corner::UpperRight, Axis::Horizontal,
         TextAnchor::UpperLeft, 0, {115, 5}},
        {"from the lower left", Constraint::FixedColumnCount, 2, Corner::LowerLeft, Axis::Horizontal,
         TextAnchor::UpperLeft, 0, {5, 115}},
        {"column by column", Constraint::Flexible, 0, Corner::UpperLeft, Axis::Vertical, TextAnchor::UpperLeft, 2,
         {5, 115}},
        {"centred block", Constraint::FixedColumnCount, 2, Corner::UpperLeft, Axis::Horizontal,
         TextAnchor::MiddleCenter, 1, {157.5f, 22.5f}},
        {"one row", Constraint::FixedRowCount, 1, Corner::UpperLeft, Axis::Horizontal, TextAnchor::UpperLeft, 4,
         {445, 5}},
    };
    // All cases share one grid, so each sets every option it relies on.
    for (const auto& c : cases) {
        grid->SetConstraint(c.constraint);
        if (c.count > 0) grid->SetConstraintCount(c.count);
        grid->SetStartCorner(c.corner);
        grid->SetStartAxis(c.axis);
        grid->SetChildAlignment(c.alignment);
        grid->Rebuild();
        const glm::vec2 got = Offset(c.cell);
        EXPECT_NEAR(got.x, c.offset.x, 1e-3f) << c.what;
        EXPECT_NEAR(got.y, c.offset.y, 1e-3f) << c.what;
        EXPECT_NEAR(cells[static_cast<size_t>(c.cell)]->Size().x, 100.f, 1e-3f) << c.what;
    }
}

TEST_F(GridLayoutTest, InactiveChildrenLeaveNoGap) {
    grid->SetConstraint(Constraint::FixedColumnCount);
    grid->SetConstraintCount(1);
    cells[1]->GetNode()->SetActive(false);
    grid->Rebuild();
    // Cell 2 moves up into the second slot, 5 + 55 = 60, where a gap would have left it at 115.
    EXPECT_NEAR(Offset(2).y, 60.f, 1e-3f);
}

TEST_F(GridLayoutTest, LaysOutEveryFrameAndBeforeHitTests) {
    grid->SetConstraint(Constraint::FixedColumnCount);
    grid->SetConstraintCount(1);
    // A sixth child, deliberately kept out of the cell list: the grid has to find it by itself.
    RectTransform* added = MakeRect(panel->GetNode(), "tip", {0, 0}, {1, 1});
    Frame(2);  // the grid lays out in LateUpdate
    EXPECT_NEAR(added->Size().y, 50.f, 1e-3f);
    EXPECT_NEAR(Offset(4).y, 5.f + 4 * 55.f, 1e-3f);
    cells[0]->GetNode()->SetActive(false);
    // No frame runs here, so the first slot passes to cell 1 only if the forced update lays out
    // the grid.
    Canvas::ForceUpdateCanvases(scene());
    EXPECT_NEAR(Offset(1).y, 5.f, 1e-3f);
}

}  // namespace
}  // namespace platform
