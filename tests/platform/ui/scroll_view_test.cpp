/*
 * Checks a scroll view together with a list that shows many rows through a few reused cells. The
 * fixture builds the view, its content and a hidden template card, and records each fill the list
 * asks for, so tests can tell a cell that was refilled from one that was merely kept. Setting the
 * item count sizes the content, and scrolling moves the content, after which the list works out
 * which rows are in view. The later tests drive the scrolling by position or by simulated drags
 * and look at clamping, inertia and spring-back.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/template/component_registry.h"
#include "platform/ui/recycling_list_view.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_fixture.h"

namespace platform {
namespace {

using ui_testing::UiTest;

// A research-style list: "panel" (scroll view, 300 x 300) / "Content" / hidden card "m01" (300 x 100).
class ScrollViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterUiComponents(ComponentRegistry::Global());
        Node* canvas = MakeCanvas("Canvas");
        panel = MakeImage(canvas, "panel", {0, 0}, {300, 300})->GetNode();
        scroll = panel->AddComponent<ScrollRect>();
        // Switched off so that content stays where a drag or a setter leaves it. The inertia test
        // turns it on again.
        scroll->SetInertia(false);
        content = MakeRect(panel, "Content", {0, 0}, {0, 300});
        // Stretched along the view's top edge with the pivot at its own top, so the anchored y is
        // the distance scrolled: 0 at the top, growing as later rows come up.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetAnchoredPosition({0, 0});
        Node* card = MakeImage(content->GetNode(), "m01", {0, 0}, {300, 100})->GetNode();
        MakeRect(card, "txtTittle", {0, 0}, {200, 40})->GetNode()->AddComponent<Text>();
        // Hidden, so that the template itself never shows as a row.
        card->SetActive(false);
        list = panel->AddComponent<RecyclingListView>();
        list->SetCellTemplatePath("Content/m01");
        // Records the cell and id before filling, in call order. The text carries the id, so a
        // test can see that the right cell was filled.
        list->SetFillCallback([this](Node* cell, int id) {
            fills.emplace_back(cell, id);
            cell->Find("txtTittle")->GetComponent<Text>()->SetText("research " + std::to_string(id));
        });
    }
    size_t CellCount() const { return content->GetNode()->ChildCount() - 1; }  // minus the template
    // Keeps the order of the calls and any repeats, so comparing it with a list also catches
    // needless fills.
    std::vector<int> FilledIds() const {
        std::vector<int> ids;
        for (const auto& f : fills) ids.push_back(f.second);
        return ids;
    }

    Node* panel = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    RecyclingListView* list = nullptr;
    // Grows for the whole test. Tests clear it before a step whose fills they want to see alone.
    std::vector<std::pair<Node*, int>> fills;
};

TEST_F(ScrollViewTest, ShowsTheVisibleRowsWithOneBasedIds) {
    list->SetItemCount(20);
    // 20 rows of 100.
    EXPECT_NEAR(content->Size().y, 2000.f, 1e-3f);
    // The view shows 300 units, which is three rows, and one more is kept ready at the lower edge
    // for partly scrolled positions.
    EXPECT_EQ(list->VisibleIds(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(FilledIds(), (std::vector<int>{1, 2, 3, 4}));
    Node* third = list->CellFor(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Find("txtTittle")->GetComponent<Text>()->GetText(), "research 3");
    EXPECT_TRUE(third->ActiveSelf());
    // Third row: its top 200 below the view's top edge (canvas y 150).
    EXPECT_NEAR(third->GetComponent<RectTransform>()->WorldCorners()[1].y, Px({0, -50}).y, 1e-3f);
}

TEST_F(ScrollViewTest, ScrollingReusesCellsForTheRowsComingIntoView) {
    list->SetItemCount(20);
    fills.clear();
    // Now 250 to 550 is in view, which touches rows 3 to 6.
    content->SetAnchoredPosition({0, 250});
    Frame(2);
    EXPECT_EQ(list->VisibleIds(), (std::vector<int>{3, 4, 5, 6}));
    // Rows 3 and 4 stayed in view and keep their cells, so only the two new rows are filled.
    EXPECT_EQ(FilledIds(), (std::vector<int>{5, 6}));
    // Row 1 has scrolled out and no longer owns a cell.
    EXPECT_EQ(list->CellFor(1), nullptr);
    EXPECT_LE(CellCount(), 5u);

    fills.clear();
    // Fills every visible row again although none has moved, for when the data behind them
    // changed.
    list->Refresh();
    EXPECT_EQ(FilledIds(), (std::vector<int>{3, 4, 5, 6}));

    list->ScrollToTop();
    // The jump and the new rows take effect at once, without a frame.
    EXPECT_NEAR(content->AnchoredPosition().y, 0.f, 1e-3f);
    EXPECT_EQ(list->VisibleIds(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ScrollViewTest, FewerItemsHideTheSpareCells) {
    list->SetItemCount(20);
    list->SetItemCount(2);
    EXPECT_EQ(list->VisibleIds(), (std::vector<int>{1, 2}));
    size_t active = 0;
    // Starts at 1 to skip the template, the first child made. Spare cells may remain as children
    // but must be inactive.
    for (size_t i = 1; i < content->GetNode()->ChildCount(); ++i) active += content->GetNode()->Child(i)->ActiveSelf();
    EXPECT_EQ(active, 2u);
    list->SetItemCount(0);
    EXPECT_TRUE(list->VisibleIds().empty());
}

TEST_F(ScrollViewTest, MissingTemplateIsReportedOnce) {
    list->SetCellTemplatePath("Content/nothing");
    list->SetItemCount(3);
    // A second attempt meets the same missing template, yet the error count must stay at 1.
    list->Refresh();
    EXPECT_EQ(Log::Count(LogLevel::Error, "RecyclingListView on 'Canvas/panel' has no cell template"), 1);
    EXPECT_TRUE(list->VisibleIds().empty());
}

TEST_F(ScrollViewTest, NormalizedPositionRunsFromTopOneToBottomZero) {
    list->SetItemCount(20);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.f, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.f);
    // The scroll range is content minus view, 2000 - 300 = 1700, and halfway is 850.
    EXPECT_NEAR(content->AnchoredPosition().y, 1700.f, 1e-2f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->AnchoredPosition().y, 850.f, 1e-2f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5f, 1e-4f);
}

TEST_F(ScrollViewTest, ClampedDragStopsAtTheEnds) {
    list->SetItemCount(20);
    // Unclamped, this would leave the content at -200.
    feeder->Drag(Px({0, 0}), Px({0, -200}), 5);  // pull down at the top
    Frame(8);
    EXPECT_NEAR(content->AnchoredPosition().y, 0.f, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0.f);
    feeder->Drag(Px({0, 0}), Px({0, 400}), 5);  // push up at the bottom
    Frame(8);
    EXPECT_NEAR(content->AnchoredPosition().y, 1700.f, 1e-2f);
}

TEST_F(ScrollViewTest, InertiaCarriesOnAfterReleaseAndStopsInsideTheBounds) {
    list->SetItemCount(20);
    scroll->SetInertia(true);
    // An upward drag, which moves the content towards later rows.
    feeder->Drag(Px({0, -100}), Px({0, 100}), 4);
    Frame(6);
    const float released = content->AnchoredPosition().y;
    EXPECT_GT(scroll->Velocity().y, 0.f);
    Frame(30);
    EXPECT_GT(content->AnchoredPosition().y, released);
    Frame(600);
    // Tested for exactly 0: the movement must end, not just become too slow to see.
    EXPECT_EQ(scroll->Velocity().y, 0.f);
    EXPECT_LE(content->AnchoredPosition().y, 1700.f + 1e-2f);
}

TEST_F(ScrollViewTest, ElasticOvershootSpringsBack) {
    list->SetItemCount(20);
    scroll->SetMovement(ScrollRect::MovementType::Elastic);
    // Pressed and moved without a release, so the overshoot can be measured while the pointer
    // still holds the content.
    feeder->PressPointer(Px({0, 0}));
    feeder->MovePointer(Px({0, -200}), 1);
    Frame(2);
    const float stretched = content->AnchoredPosition().y;
    EXPECT_LT(stretched, 0.f);
    EXPECT_GT(stretched, -200.f);  // less than the finger moved
    feeder->ReleasePointer(Px({0, -200}));
    // Springing back takes time, and a remainder below one unit is accepted.
    Frame(120);
    EXPECT_NEAR(content->AnchoredPosition().y, 0.f, 1.f);
}

TEST_F(ScrollViewTest, ContentMustLieBelowTheScrollView) {
    // A sibling of the scroll view, not a descendant, so it is refused and the current content
    // stays in place.
    Node* elsewhere = MakeRect(panel->Parent(), "elsewhere", {0, 0}, {1, 1})->GetNode();
    EXPECT_FALSE(scroll->SetContent(elsewhere->GetComponent<RectTransform>()));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "ScrollRect on 'Canvas/panel': the content must be a rect below it"));
    EXPECT_EQ(scroll->Content(), content);
}

}  // namespace
}  // namespace platform
