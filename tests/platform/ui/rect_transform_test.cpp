/*
 * Checks how a rect gets its size and position from its parent, and how changes flow between the
 * rect and its node. The placement arithmetic is tested alone with plain numbers, then the same
 * rules are tested on live nodes below a canvas. Control runs both ways: layout moves the node,
 * and a node moved directly gives the rect a new anchored position. Layout happens on reading, so
 * several tests depend on which value is read first.
 */
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_fixture.h"

namespace platform {
namespace {

using ui_testing::UiTest;

::testing::AssertionResult Near(glm::vec2 a, glm::vec2 b, float eps = 1e-3f) {
    // Both components must lie within the tolerance, and a NaN fails because it compares false.
    if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec2(eps)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") != (" << b.x << ", " << b.y << ")";
}

// The expected rect is relative to the child's own pivot, while the pivot position is in the
// parent's space.
struct PlaceCase {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Rect rect;
    glm::vec2 pivotPosition;
};

TEST(RectPlacement, AnchorsPivotAndSizeDeltaPlaceTheChildInTheParentRect) {
    const Rect parent{-100.f, -50.f, 200.f, 100.f};
    // The size is the anchor span plus the size delta, and the rect starts at minus pivot times
    // size. The pivot position is the point at the pivot's fraction of the anchor span, plus the
    // anchored offset. For the top-left stretch the size is 200 - 10 by 100 - 10 = 190 x 90 and
    // the rect starts at (0, -90). Its pivot is at (-100, 50) + (5, -5) = (-95, 45).
    const PlaceCase cases[] = {
        {"centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {40, 20}, {-20, -10, 40, 20}, {0, 0}},
        {"centre, pivot bottom-left", {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 5}, {40, 20}, {0, 0, 40, 20}, {10, 5}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -5}, {40, 20}, {0, -20, 40, 20}, {-90, 45}},
        {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {30, 30}, {-30, 0, 30, 30}, {90, -40}},
        {"full stretch", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {-100, -50, 200, 100}, {0, 0}},
        {"stretch with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -10}, {-90, -45, 180, 90}, {0, 0}},
        {"stretch, pivot top-left", {0, 0}, {1, 1}, {0, 1}, {5, -5}, {-10, -10}, {0, -90, 190, 90}, {-95, 45}},
        {"horizontal stretch", {0, .5f}, {1, .5f}, {.5f, .5f}, {0, 10}, {-40, 30}, {-80, -15, 160, 30}, {0, 10}},
        {"partial span", {.25f, 0}, {.75f, .5f}, {.5f, 0}, {0, 0}, {0, 0}, {-50, 0, 100, 50}, {0, -50}},
    };
    for (const auto& c : cases) {
        const auto p = RectTransform::Place(parent, c.anchorMin, c.anchorMax, c.pivot, c.anchored, c.sizeDelta);
        EXPECT_TRUE(Near(p.rect.Min(), c.rect.Min())) << c.what;
        EXPECT_TRUE(Near(p.rect.Size(), c.rect.Size())) << c.what;
        EXPECT_TRUE(Near(p.pivotPosition, c.pivotPosition)) << c.what;
    }
}

// The panel is centred on the canvas, so in its own space it spans -100 to 100 across and -50 to
// 50 up.
class RectTransformTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas("Canvas");
        panel = MakeRect(canvas, "Panel", {0, 0}, {200, 100});
    }
    // Ties one corner of a rect to the same corner of its parent, with the offset as the distance
    // between them. The anchored position is given again at the end, once the anchors and pivot it
    // is measured from are final.
    RectTransform* Corner(Node* parent, glm::vec2 anchor, glm::vec2 anchored, glm::vec2 size) {
        RectTransform* rt = MakeRect(parent, "corner", anchored, size);
        rt->SetAnchors(anchor, anchor);
        rt->SetPivot(anchor);
        rt->SetAnchoredPosition(anchored);
        return rt;
    }
    Node* canvas = nullptr;
    RectTransform* panel = nullptr;
};

TEST_F(RectTransformTest, OverlayCanvasWorldCornersAreScreenPixels) {
    RectTransform* rt = Corner(canvas, {0, 1}, {10, -20}, {100, 50});
    const auto corners = rt->WorldCorners();
    EXPECT_TRUE(Near(glm::vec2(corners[1]), {10, 1314}));   // top-left
    EXPECT_TRUE(Near(glm::vec2(corners[3]), {110, 1264}));  // bottom-right
}

TEST_F(RectTransformTest, ScaledCanvasMapsReferenceUnitsToPixels) {
    Screen::SetSize(1080, 1920);
    canvas->AddComponent<CanvasScaler>();  // match width: 1.44 pixels per unit
    RectTransform* rt = Corner(canvas, {0, 1}, {10, -20}, {100, 50});
    const auto corners = rt->WorldCorners();
    // The offset of 10 and 20 units becomes 14.4 and 28.8 pixels, and the 100 unit width becomes
    // 144.
    EXPECT_TRUE(Near(glm::vec2(corners[1]), {14.4f, 1920.f - 28.8f}));
    EXPECT_TRUE(Near(glm::vec2(corners[2]) - glm::vec2(corners[1]), {144.f, 0.f}));
}

TEST_F(RectTransformTest, ResizingTheParentMovesAnchoredChildrenAndStretchesStretchedOnes) {
    RectTransform* topRight = Corner(panel->GetNode(), {1, 1}, {0, 0}, {20, 20});
    // With stretched anchors the negative size delta is a margin, 5 units on each side.
    RectTransform* fill = MakeRect(panel->GetNode(), "fill", {0, 0}, {-10, -10});
    fill->SetAnchors({0, 0}, {1, 1});

    panel->SetSizeDelta({400, 300});

    // No frame has run: reading the corners must notice the parent's new size.
    EXPECT_TRUE(Near(glm::vec2(topRight->WorldCorners()[2]), glm::vec2(panel->WorldCorners()[2])));
    // 400 - 10 and 300 - 10.
    EXPECT_TRUE(Near(fill->Size(), {390, 290}));
    EXPECT_TRUE(Near(glm::vec2(fill->GetNode()->Position()), Px({0, 0})));
}

TEST_F(RectTransformTest, MovingTheNodeItselfBecomesTheAnchoredPosition) {
    RectTransform* rt = Corner(panel->GetNode(), {0, 0}, {5, 5}, {20, 20});
    // A tween or a world-placing re-parent moves the node directly.
    rt->GetNode()->SetLocalPosition({-60, -10, 3});
    EXPECT_TRUE(Near(rt->AnchoredPosition(), {40, 40}));  // from the panel's bottom-left (-100, -50)
    panel->SetSizeDelta({300, 100});
    // The stored offset of 40 is kept, and the parent's left edge is now at -150, giving -110.
    EXPECT_TRUE(Near(glm::vec2(rt->GetNode()->LocalPosition()), {-110, -10}));
    // Layout writes only x and y, so the depth set by hand survives.
    EXPECT_FLOAT_EQ(rt->GetNode()->LocalPosition().z, 3.f);
}

TEST_F(RectTransformTest, ReparentingKeepingWorldPlacementKeepsTheScreenPosition) {
    RectTransform* other = MakeRect(canvas, "Other", {200, 300}, {50, 50});
    RectTransform* rt = MakeRect(panel->GetNode(), "item", {30, 10}, {10, 10});
    const glm::vec3 world = rt->GetNode()->Position();
    rt->GetNode()->SetParent(other->GetNode(), true);
    EXPECT_TRUE(Near(glm::vec2(rt->GetNode()->Position()), glm::vec2(world)));
    // The item stays at (30, 10) from the canvas centre, so measured from a parent at (200, 300)
    // its offset becomes (-170, -290).
    EXPECT_TRUE(Near(rt->AnchoredPosition(), {30 - 200, 10 - 300}));
}

TEST_F(RectTransformTest, ReparentingKeepingLocalValuesKeepsTheAnchoredPosition) {
    RectTransform* big = MakeRect(canvas, "Big", {0, 0}, {600, 600});
    RectTransform* rt = Corner(panel->GetNode(), {1, 1}, {-5, -5}, {10, 10});
    rt->GetNode()->SetParent(big->GetNode(), false);
    EXPECT_TRUE(Near(rt->AnchoredPosition(), {-5, -5}));
    // The anchored offset is kept, so the rect moves on screen. The new parent's corner is at 300,
    // and 5 less is 295.
    EXPECT_TRUE(Near(glm::vec2(rt->WorldCorners()[2]), Px({295, 295})));
}

TEST_F(RectTransformTest, FieldsSetBeforeTheFirstReadApplyInAnyOrder) {
    // Like a template copy: built under a hidden node, fields set before anything wakes.
    Node* hidden = scene().CreateNode("hidden", panel->GetNode());
    auto* hiddenRect = hidden->AddComponent<RectTransform>();
    // Stretched over the panel with no margin, so offsets below it are measured against the
    // panel's own 200 x 100.
    hiddenRect->SetAnchors({0, 0}, {1, 1});
    hiddenRect->SetSizeDelta({0, 0});
    hidden->SetActive(false);
    Node* a = scene().CreateNode("a", hidden);
    // Must lose to the anchored position set below, since an explicit one outranks the node's
    // place.
    a->SetLocalPosition({7, 8, 0});
    auto* positioned = a->AddComponent<RectTransform>();
    // Set before its anchors and pivot on purpose: placing at once would measure it from the wrong
    // point.
    positioned->SetAnchoredPosition({10, -10});
    positioned->SetAnchors({0, 1}, {0, 1});
    positioned->SetPivot({0, 1});
    Node* b = scene().CreateNode("b", hidden);
    // This rect never gets an anchored position, so it has to be worked out from here: (-90, 45) -
    // (-100, 50) = (10, -5).
    b->SetLocalPosition({-90, 45, 0});
    auto* unpositioned = b->AddComponent<RectTransform>();
    unpositioned->SetAnchors({0, 1}, {0, 1});

    // Reads the node, not the rect, and has to come first, because the rect read after it triggers
    // the placing.
    EXPECT_TRUE(Near(glm::vec2(a->LocalPosition()), {7, 8}));  // nothing is placed before a read
    EXPECT_TRUE(Near(positioned->AnchoredPosition(), {10, -10}));
    EXPECT_TRUE(Near(glm::vec2(a->LocalPosition()), {-90, 40}));  // panel top-left (-100, 50) + (10, -10)
    EXPECT_TRUE(Near(unpositioned->AnchoredPosition(), {10, -5}));  // taken from the node, final anchors
    EXPECT_TRUE(Near(glm::vec2(b->LocalPosition()), {-90, 45}));
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsIgnoresTheAnchorSpan) {
    RectTransform* bar = MakeRect(panel->GetNode(), "bar", {0, 0}, {0, 10});
    bar->SetAnchors({0, .5f}, {1, .5f});
    // The anchors span the panel's 200 units, so a width of 50 needs a size delta of 50 - 200 =
    // -150. Vertically the anchors coincide, and the delta is simply 30.
    bar->SetWidth(50);
    bar->SetHeight(30);
    EXPECT_TRUE(Near(bar->Size(), {50, 30}));
    EXPECT_TRUE(Near(bar->SizeDelta(), {-150, 30}));
}

}  // namespace
}  // namespace platform
