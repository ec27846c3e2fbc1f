/*
 * Checks how a canvas gets its scale, size and place, and how canvas groups pass alpha and
 * interaction down the tree. The scaler tests call the scaler directly with a screen size, while
 * the fixture tests build nodes and read results back through the canvas, its rects and the
 * camera. Many reads come straight after a change with no frame in between, so they prove that a
 * getter brings stale layout up to date by itself. Others run frames first and then read the root
 * node, because there the frame loop must do the placing. The screen size is shared state, which
 * tests that depend on another size set before they build or read anything.
 */
#include "platform/ui/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "platform/camera/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_fixture.h"

namespace platform {
namespace {

using ui_testing::UiTest;

// One scaler question and its answer. A match of 0 follows the width, 1 follows the height, and
// values between blend the two ratios.
struct ScaleCase {
    glm::vec2 screen;
    float match;
    CanvasScaler::ScreenMatchMode mode;
    float factor;
};

TEST(CanvasScalerTest, ScaleFactorBlendsWidthAndHeightLogarithmically) {
    using M = CanvasScaler::ScreenMatchMode;
    // The scaler keeps its default reference of 750 x 1334. A 1500 x 1334 screen therefore has
    // ratios 2 and 1, which keeps the modes apart: Expand takes the smaller ratio and Shrink the
    // larger, whatever the match says. For 1080 x 1920 matched to the width, 1080 / 750 = 1.44.
    const ScaleCase cases[] = {
        {{750, 1334}, 0.f, M::MatchWidthOrHeight, 1.f},
        {{1080, 1920}, 0.f, M::MatchWidthOrHeight, 1.44f},
        {{1500, 1334}, 0.f, M::MatchWidthOrHeight, 2.f},
        {{1500, 1334}, 1.f, M::MatchWidthOrHeight, 1.f},
        {{1500, 1334}, .5f, M::MatchWidthOrHeight, std::sqrt(2.f)},  // geometric mean of 2 and 1
        {{1500, 1334}, 0.f, M::Expand, 1.f},
        {{1500, 1334}, 0.f, M::Shrink, 2.f},
    };
    for (const auto& c : cases) {
        CanvasScaler scaler;
        scaler.SetMatchWidthOrHeight(c.match);
        scaler.SetScreenMatchMode(c.mode);
        EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.factor, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
    // A match outside 0 to 1 is clamped when set, so 3 reads back as 1.
    CanvasScaler clamped;
    clamped.SetMatchWidthOrHeight(3.f);
    EXPECT_FLOAT_EQ(clamped.MatchWidthOrHeight(), 1.f);
}

// One scaler asked in turn for other screens and settings (and back) must
// answer exactly as a new scaler set up the same way.
TEST(CanvasScalerTest, RepeatedAsksFollowEveryChangeOfScreenOrSettings) {
    using M = CanvasScaler::ScreenMatchMode;
    using S = CanvasScaler::ScaleMode;
    // Everything the factor can depend on in this test, so that two scalers given the same row
    // must agree.
    struct Ask {
        glm::vec2 screen;
        float match;
        M mode;
        S scale;
        float constant;
        glm::vec2 reference;
    };
    const glm::vec2 ref{750, 1334};
    // Neighbouring rows mostly differ in one input, so a remembered answer that overlooks that
    // input shows up as a mismatch. The second row repeats the first to ask for an unchanged
    // answer, and a later row returns to it after many changes. The last two differ only in the
    // sign of a zero width, which compares equal as a float although its bits differ.
    const Ask asks[] = {
        {{1080, 1920}, 0.f, M::MatchWidthOrHeight, S::ScaleWithScreenSize, 1.f, ref},
        {{1080, 1920}, 0.f, M::MatchWidthOrHeight, S::ScaleWithScreenSize, 1.f, ref},
        {{1920, 1080}, 0.f, M::MatchWidthOrHeight, S::ScaleWithScreenSize, 1.f, ref},
        {{1920, 1080}, .5f, M::MatchWidthOrHeight, S::ScaleWithScreenSize, 1.f, ref},
        {{1920, 1080}, .5f, M::Expand, S::ScaleWithScreenSize, 1.f, ref},
        {{1920, 1080}, .5f, M::Shrink, S::ScaleWithScreenSize, 1.f, ref},
        {{1920, 1080}, .5f, M::Shrink, S::ConstantPixelSize, 2.f, ref},
        {{1920, 1080}, .5f, M::Shrink, S::ConstantPixelSize, 3.f, ref},
        {{1920, 1080}, .5f, M::Shrink, S::ScaleWithScreenSize, 3.f, {1000, 1000}},
        {{1080, 1920}, 0.f, M::MatchWidthOrHeight, S::ScaleWithScreenSize, 1.f, ref},
        {{-0.f, 1920}, 0.f, M::MatchWidthOrHeight, S::ScaleWithScreenSize, 1.f, ref},
        {{0.f, 1920}, 0.f, M::MatchWidthOrHeight, S::ScaleWithScreenSize, 1.f, ref},
    };
    auto setUp = [](CanvasScaler& s, const Ask& a) {
        s.SetMatchWidthOrHeight(a.match);
        s.SetScreenMatchMode(a.mode);
        s.SetScaleMode(a.scale);
        s.SetConstantScaleFactor(a.constant);
        s.SetReferenceResolution(a.reference);
    };
    // Lives through all rows and so carries whatever it remembers from one to the next, while the
    // fresh scaler in the loop has nothing to remember.
    CanvasScaler running;
    int i = 0;
    for (const Ask& a : asks) {
        setUp(running, a);
        CanvasScaler fresh;
        setUp(fresh, a);
        const float expected = fresh.ScaleFactorFor(a.screen);
        const float got = running.ScaleFactorFor(a.screen);
        // Compares bits rather than values: a NaN would never equal itself under ==, and 0 and -0
        // would pass as the same.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "ask " << i << ": " << got << " vs " << expected;
        ++i;
    }
}

class CanvasTest : public UiTest {};

TEST_F(CanvasTest, ScreenCanvasCentresOnTheScreenAndFollowsItsSize) {
    Screen::SetSize(1080, 1920);
    Node* root = MakeCanvas("UIRoot");
    auto* canvas = root->GetComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    RectTransform* fill = MakeRect(root, "fill", {0, 0}, {0, 0});
    // Anchors on opposite corners with a zero size delta make the rect exactly as large as the
    // canvas, so its size shows whether layout reached the children.
    fill->SetAnchors({0, 0}, {1, 1});

    EXPECT_NEAR(canvas->Size().x, 750.f, 1e-3f);
    // The width is matched by default, so the factor is 1.44 and the height is 1920 / 1.44, about
    // 1333.3 units.
    EXPECT_NEAR(canvas->Size().y, 1920.f * 750.f / 1080.f, 1e-2f);
    EXPECT_NEAR(fill->Size().y, canvas->Size().y, 1e-2f);
    EXPECT_NEAR(root->Position().x, 540.f, 1e-3f);
    EXPECT_NEAR(root->Position().y, 960.f, 1e-3f);
    // The same mapping the game's screen-to-UI conversion uses.
    const glm::vec2 p = canvas->ScreenToCanvas({100, 200});
    // Canvas coordinates start at the canvas centre, hence the half size taken off: 100 / 1.44 -
    // 375 is about -305.6.
    EXPECT_NEAR(p.x, 100.f * 750.f / 1080.f - 375.f, 1e-3f);
    EXPECT_NEAR(p.y, 200.f * (canvas->Size().y / 1920.f) - canvas->Size().y * 0.5f, 1e-3f);

    // A rotated phone: the next read re-lays the tree out.
    Screen::SetSize(1920, 1080);
    // The factor is now 1920 / 750 = 2.56, which leaves 1080 / 2.56 = 421.875 units of height.
    EXPECT_NEAR(fill->Size().y, 1080.f * 750.f / 1920.f, 1e-2f);
    EXPECT_NEAR(root->Position().x, 960.f, 1e-3f);

    // Switching the scaler to match the height, as wide-screen windows do.
    root->GetComponent<CanvasScaler>()->SetMatchWidthOrHeight(1.f);
    // Matching the height makes the canvas as high as the reference, whatever the screen.
    EXPECT_NEAR(fill->Size().y, 1334.f, 1e-2f);
}

// The canvas remembers its scaler between frames; a scaler added, switched off
// or destroyed after the canvas was first laid out must still count at once.
TEST_F(CanvasTest, ScaleFactorFollowsAScalerAddedOrRemovedLater) {
    // Exactly twice the reference on both axes, so the factor is 2 whichever side is matched.
    Screen::SetSize(1500, 2668);
    Node* root = MakeCanvas("UIRoot");
    auto* canvas = root->GetComponent<Canvas>();
    // Lays the canvas out once without a scaler, so that what it remembers is that there is none.
    Frame();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.f);

    auto* scaler = root->AddComponent<CanvasScaler>();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.f);
    Frame();
    EXPECT_NEAR(canvas->Size().x, 750.f, 1e-3f);
    EXPECT_NEAR(root->LocalScale().x, 2.f, 1e-6f);

    // A disabled scaler counts as no scaler, and the factor falls back to 1.
    scaler->SetEnabled(false);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.f);
    // Switched on again before it is destroyed, so that the destruction, not the disabled state,
    // has to bring the factor back to 1.
    scaler->SetEnabled(true);
    root->DestroyComponent(scaler);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.f);
    Frame();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.f);
    EXPECT_NEAR(root->LocalScale().x, 1.f, 1e-6f);

    // The constant factor has no say until the mode is ConstantPixelSize. With 3 pixels per unit
    // the 1500 pixel screen is 500 units wide.
    root->AddComponent<CanvasScaler>()->SetConstantScaleFactor(3.f);
    root->GetComponent<CanvasScaler>()->SetScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    Frame();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 3.f);
    EXPECT_NEAR(canvas->Size().x, 500.f, 1e-3f);
}

// A world canvas has nothing to do each frame and leaves the frame loop; made a
// screen canvas it must be placed again by the frames alone.
TEST_F(CanvasTest, AWorldCanvasMadeAScreenCanvasIsPlacedByTheNextFrame) {
    Node* root = MakeCanvas("Label");
    auto* canvas = root->GetComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::WorldSpace);
    // A world canvas keeps the position it is given, even over two frames.
    root->SetPosition({1.f, 2.f, 3.f});
    Frame(2);
    EXPECT_EQ(root->Position(), glm::vec3(1.f, 2.f, 3.f));
    canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    Frame();
    // Half of the 750 x 1334 screen: a screen canvas has its node at the screen centre.
    EXPECT_NEAR(root->Position().x, 375.f, 1e-3f);
    EXPECT_NEAR(root->Position().y, 667.f, 1e-3f);
    // A second change proves that the canvas stays in the frame loop after being placed once.
    Screen::SetSize(1000, 2000);
    Frame();
    EXPECT_NEAR(root->Position().x, 500.f, 1e-3f);
}

// A screen canvas left as the last frame placed it is not placed again; any
// change by hand to its node or rect must still be undone by the next frame.
TEST_F(CanvasTest, AScreenCanvasChangedByHandIsPlacedAgainByTheNextFrame) {
    Node* root = MakeCanvas("UIRoot");
    auto* rt = root->GetComponent<RectTransform>();
    RectTransform* fill = MakeRect(root, "fill", {0, 0}, {0, 0});
    fill->SetAnchors({0, 0}, {1, 1});
    // Lets the canvas settle, so that each change below starts from a placed state.
    Frame(2);
    // The first three go through the node and the last two through the rect, since either can
    // disturb the placement.
    const std::function<void()> changes[] = {
        [&] { root->SetPosition({1.f, 2.f, 3.f}); },
        [&] { root->SetLocalScale(2.f); },
        [&] { root->SetEulerAngles({0.f, 0.f, 30.f}); },
        [&] { rt->SetSizeDelta({10.f, 10.f}); },
        [&] { rt->SetPivot({0.f, 0.f}); },
    };
    int i = 0;
    for (const auto& change : changes) {
        // Changes are not undone by hand. The frame after each one must restore everything, or the
        // next round starts wrong as well.
        change();
        Frame();
        EXPECT_NEAR(root->Position().x, 375.f, 1e-3f) << "change " << i;
        EXPECT_NEAR(root->LocalScale().x, 1.f, 1e-6f) << "change " << i;
        EXPECT_NEAR(root->EulerAngles().z, 0.f, 1e-3f) << "change " << i;
        EXPECT_EQ(rt->Size(), glm::vec2(750.f, 1334.f)) << "change " << i;
        // The child is checked too, as it must be laid out again once the root has its size back.
        EXPECT_EQ(fill->Size(), glm::vec2(750.f, 1334.f)) << "change " << i;
        ++i;
    }
}

// Rects remember the canvas on their node until the node's components change.
TEST_F(CanvasTest, ACanvasAddedToALaidOutRectTakesItsLayoutOver) {
    Node* node = scene().CreateNode("late");
    auto* rt = node->AddComponent<RectTransform>();
    rt->SetSizeDelta({10.f, 20.f});
    // This read matters: it makes the rect find no canvas on its node, an answer that adding the
    // canvas must overturn without a frame.
    EXPECT_EQ(rt->Size(), glm::vec2(10.f, 20.f));
    node->AddComponent<Canvas>();
    EXPECT_EQ(rt->Size(), glm::vec2(750.f, 1334.f));
    EXPECT_NEAR(node->Position().x, 375.f, 1e-3f);
}

TEST_F(CanvasTest, CameraCanvasFillsTheCameraViewAtItsPlaneDistance) {
    Node* camNode = scene().CreateNode("cam");
    camNode->SetPosition({5, 20, -30});
    // A turned and moved camera shows that the canvas follows its orientation as well as its
    // position.
    camNode->SetEulerAngles({30, 20, 0});
    auto* cam = camNode->AddComponent<Camera>();
    Node* root = MakeCanvas("UIRoot");
    auto* canvas = root->GetComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    canvas->SetPlaneDistance(10);
    RectTransform* corner = MakeRect(root, "corner", {0, 0}, {10, 10});
    // Anchor, pivot and a zero offset at the upper right put this rect's own top-right corner on
    // the corner of the canvas.
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    corner->SetAnchoredPosition({0, 0});

    const glm::vec3 topRight = corner->WorldCorners()[2];
    // Projected back, that corner must land on the last pixel corner, 750 x 1334, at a depth equal
    // to the plane distance.
    const glm::vec3 s = cam->WorldToScreenPoint(topRight);
    EXPECT_NEAR(s.x, 750.f, 0.05f);
    EXPECT_NEAR(s.y, 1334.f, 0.05f);
    EXPECT_NEAR(s.z, 10.f, 1e-3f);
    EXPECT_FALSE(canvas->IsOverlay());
    EXPECT_EQ(canvas->EventCamera(), cam);
}

TEST_F(CanvasTest, GroupAlphaMultipliesDownTheTreeUntilAGroupIgnoresItsParents) {
    Node* root = MakeCanvas("UIRoot");
    Node* window = MakeRect(root, "window", {0, 0}, {10, 10})->GetNode();
    Node* panel = MakeRect(window, "panel", {0, 0}, {10, 10})->GetNode();
    Image* icon = MakeImage(panel, "icon", {0, 0}, {10, 10});
    icon->SetColor({1, 1, 1, 0.5f});
    window->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto* inner = panel->AddComponent<CanvasGroup>();
    inner->SetAlpha(0.4f);

    // 0.5 from the window times 0.4 from the panel. The icon's own colour alpha of 0.5 comes on
    // top only in the draw colour, giving 0.1.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(icon->GetNode()), 0.2f);
    EXPECT_FLOAT_EQ(icon->DrawColor().a, 0.1f);
    inner->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(icon->GetNode()), 0.4f);
    inner->SetIgnoreParentGroups(false);
    // A disabled group drops out as if it were absent, leaving the window's 0.5.
    inner->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(icon->GetNode()), 0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(window), 0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(root), 1.f);

    // Alpha below 0 is clamped when set.
    window->GetComponent<CanvasGroup>()->SetAlpha(-1.f);
    EXPECT_FLOAT_EQ(window->GetComponent<CanvasGroup>()->Alpha(), 0.f);
}

TEST_F(CanvasTest, GroupInteractionStopsAtAGroupIgnoringItsParents) {
    Node* root = MakeCanvas("UIRoot");
    Node* window = MakeRect(root, "window", {0, 0}, {10, 10})->GetNode();
    Node* panel = MakeRect(window, "panel", {0, 0}, {10, 10})->GetNode();
    window->AddComponent<CanvasGroup>()->SetInteractable(false);
    // The panel has no group yet, so the answer comes from its parent.
    EXPECT_FALSE(CanvasGroup::GroupsAllowInteraction(panel));
    // The new group is interactable by default and ends the walk upwards at the panel, while the
    // window itself stays blocked.
    panel->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
    EXPECT_TRUE(CanvasGroup::GroupsAllowInteraction(panel));
    EXPECT_FALSE(CanvasGroup::GroupsAllowInteraction(window));
}

}  // namespace
}  // namespace platform
