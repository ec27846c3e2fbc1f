/*
 * Checks which UI element a screen point hits, and in what order when several overlap. The overlay
 * tests stack images around the canvas centre and ask TopAt for the topmost name, changing one
 * property at a time so that the answer moves to the next layer. The world-space tests add a main
 * camera and a canvas standing in the scene, project world points to pixels with that camera, and
 * cast back through those pixels. Raycasters are built on the spot from the scene, so no hit state
 * carries over between queries.
 */
#include "platform/ui/ui_raycaster.h"

#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"

namespace platform {
namespace {

using ui_testing::UiTest;

class UiRaycasterTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        root = MakeCanvas("UIRoot");
    }
    // Name of the topmost element at a canvas point, "" for none.
    std::string TopAt(glm::vec2 canvasPoint) {
        // Px shifts a point from centre-based canvas units to pixels, (0, 0) becoming (375, 667).
        // That holds for an overlay canvas at scale 1 on the fixture's 750 x 1334 screen, not for
        // a world canvas.
        const auto hit = UiRaycaster(scene()).Raycast(Px(canvasPoint));
        return hit ? hit->node->Name() : "";
    }
    Node* root = nullptr;
};

TEST_F(UiRaycasterTest, LaterSiblingsAndChildrenLieOnTop) {
    Node* back = MakeImage(root, "back", {0, 0}, {200, 200})->GetNode();
    // back covers -100 to 100 both ways, backChild covers x -70 to -30 and y -20 to 20, and front
    // covers x 0 to 100. So (-50, 0) lies in back and its child, (50, 0) in back and front, and
    // (-80, 80) in back alone.
    MakeImage(back, "backChild", {-50, 0}, {40, 40});
    MakeImage(root, "front", {50, 0}, {100, 100});

    EXPECT_EQ(TopAt({-50, 0}), "backChild");  // child drawn after its parent
    EXPECT_EQ(TopAt({50, 0}), "front");       // later sibling over the whole earlier subtree
    EXPECT_EQ(TopAt({-80, 80}), "back");
    EXPECT_EQ(TopAt({300, 0}), "");
    EXPECT_FALSE(UiRaycaster(scene()).IsPointerOverUi(Px({300, 0})));

    const auto all = UiRaycaster(scene()).RaycastAll(Px({50, 0}));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].node->Name(), "front");
    EXPECT_EQ(all[1].node->Name(), "back");
    // localPoint is measured in the hit element's own rect: canvas x 50 less front's centre at 50
    // gives 0.
    EXPECT_NEAR(all[0].localPoint.x, 0.f, 1e-3f);
}

TEST_F(UiRaycasterTest, HigherSortOrderCanvasWinsWhateverTheHierarchyOrder) {
    MakeImage(root, "low", {0, 0}, {100, 100});
    Node* popup = MakeCanvas("Popup", 5);
    MakeImage(popup, "high", {0, 0}, {100, 100});
    Node* later = MakeCanvas("Later", 0);
    MakeImage(later, "sameOrderLater", {0, 0}, {100, 100});

    EXPECT_EQ(TopAt({0, 0}), "high");
    // At -1 the popup drops below the other two canvases, which tie at order 0, so the tie rule
    // decides.
    popup->GetComponent<Canvas>()->SetSortOrder(-1);
    EXPECT_EQ(TopAt({0, 0}), "sameOrderLater");  // ties: later root on top
}

TEST_F(UiRaycasterTest, NestedCanvasOverridingSortingLeavesItsParentsOrder) {
    Node* nested = MakeRect(root, "nested", {0, 0}, {100, 100})->GetNode();
    // A nested canvas does not sort on its own by default. Its image stays in the root's sibling
    // order, where "after" comes later.
    auto* canvas = nested->AddComponent<Canvas>();
    MakeImage(nested, "inNested", {0, 0}, {100, 100});
    MakeImage(root, "after", {0, 0}, {100, 100});

    EXPECT_EQ(TopAt({0, 0}), "after");  // without override it is part of the root's order
    canvas->SetOverrideSorting(true);
    canvas->SetSortOrder(1);
    EXPECT_EQ(TopAt({0, 0}), "inNested");
}

TEST_F(UiRaycasterTest, HiddenDisabledAndNonTargetElementsLetHitsThrough) {
    MakeImage(root, "under", {0, 0}, {100, 100});
    Image* top = MakeImage(root, "top", {0, 0}, {100, 100});
    Node* label = MakeRect(root, "label", {0, 0}, {100, 100})->GetNode();
    auto* text = label->AddComponent<Text>();

    // The three elements cover the same square, and the steps below take away the current top one,
    // so the hit falls to the next layer down.
    EXPECT_EQ(TopAt({0, 0}), "label");
    text->SetRaycastTarget(false);
    EXPECT_EQ(TopAt({0, 0}), "top");
    top->GetNode()->SetActive(false);
    EXPECT_EQ(TopAt({0, 0}), "under");
    // The node is switched back on first, so that the next miss can come from the disabled Image
    // component alone.
    top->GetNode()->SetActive(true);
    top->SetEnabled(false);
    EXPECT_EQ(TopAt({0, 0}), "under");
    root->SetActive(false);
    EXPECT_EQ(TopAt({0, 0}), "");
}

TEST_F(UiRaycasterTest, GroupNotBlockingRaycastsPassesHitsThroughItsSubtree) {
    MakeImage(root, "under", {0, 0}, {100, 100});
    Node* fx = MakeImage(root, "fx", {0, 0}, {100, 100})->GetNode();
    MakeImage(fx, "fxChild", {0, 0}, {50, 50});
    // The group sits on fx itself and must let hits through both fx and fxChild, although both are
    // drawn over "under".
    auto* group = fx->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(TopAt({0, 0}), "under");
    group->SetBlocksRaycasts(true);
    EXPECT_EQ(TopAt({0, 0}), "fxChild");
}

TEST_F(UiRaycasterTest, RectMaskClipsItsSubtree) {
    RectTransform* view = MakeRect(root, "view", {0, 0}, {100, 100});
    view->GetNode()->AddComponent<RectMask>();
    MakeImage(view->GetNode(), "row", {0, -80}, {100, 100});  // half below the view
    // The row spans y -130 to -30 and the mask -50 to 50. At -40 the point is inside both. At -60
    // it is inside the row but clipped, and view has no graphic of its own to be hit instead.
    EXPECT_EQ(TopAt({0, -40}), "row");
    EXPECT_EQ(TopAt({0, -60}), "");
}

TEST_F(UiRaycasterTest, RotatedAndScaledElementsAreHitInTheirOwnSpace) {
    Image* bar = MakeImage(root, "bar", {0, 0}, {200, 20});
    bar->GetNode()->SetLocalEulerAngles({0, 0, 90});  // now tall and thin
    // After the quarter turn the 200 x 20 bar covers x -10 to 10 and y -100 to 100, so (0, 80) is
    // inside and (80, 0) is outside.
    EXPECT_EQ(TopAt({0, 80}), "bar");
    EXPECT_EQ(TopAt({80, 0}), "");
    // A zero scale flattens the rect to a point with no inverse transform, and the query must
    // report a miss even at its centre.
    bar->GetNode()->SetLocalScale(0.f);  // a window opening from scale 0
    EXPECT_EQ(TopAt({0, 0}), "");
}

// The camera stands 20 units in front of a 4 x 2 canvas centred at (0, 10, 0). The 2 x 1 button
// covers x -1 to 1 and y 9.5 to 10.5 in world units. The overlay root from the base fixture stays
// empty unless a test fills it.
class WorldCanvasTest : public UiRaycasterTest {
protected:
    void SetUp() override {
        UiRaycasterTest::SetUp();
        Node* camNode = scene().CreateNode("Main Camera");
        camNode->SetPosition({0, 10, -20});
        camera = camNode->AddComponent<Camera>();
        camera->SetMain(true);
        world = scene().CreateNode("TruckUnlockUI");
        world->SetPosition({0, 10, 0});
        auto* canvas = world->AddComponent<Canvas>();
        canvas->SetRenderMode(RenderMode::WorldSpace);
        world->AddComponent<RectTransform>()->SetSizeDelta({4, 2});
        button = MakeImage(world, "Btn_vedio", {0, 0}, {2, 1})->GetNode();
    }
    Camera* camera = nullptr;
    Node* world = nullptr;
    Node* button = nullptr;
};

TEST_F(WorldCanvasTest, WorldCanvasIsHitThroughTheCameraRay) {
    const glm::vec2 onButton(camera->WorldToScreenPoint({0.5f, 10.2f, 0}));
    const auto hit = UiRaycaster(scene()).Raycast(onButton);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node, button);
    // The slanted ray is slightly longer than the straight 20 units, about 20.007 to this point,
    // which the 0.05 tolerance absorbs.
    EXPECT_NEAR(hit->distance, 20.f - camera->NearClip(), 0.05f);  // rays start on the near plane
    EXPECT_NEAR(hit->localPoint.x, 0.5f, 1e-3f);
    // x 1.5 is still on the canvas, whose half width is 2, but off the button, and a canvas
    // without a graphic there gives no hit.
    const glm::vec2 offButton(camera->WorldToScreenPoint({1.5f, 10.f, 0}));
    EXPECT_FALSE(UiRaycaster(scene()).Raycast(offButton));

    // Behind the camera there is nothing to hit.
    camera->GetNode()->SetEulerAngles({0, 180, 0});
    camera->GetNode()->SetPosition({0, 10, -20});
    EXPECT_FALSE(UiRaycaster(scene()).Raycast({375, 667}));
}

TEST_F(WorldCanvasTest, OverlayCanvasesLieOverWorldCanvasesWhateverTheirOrder) {
    world->GetComponent<Canvas>()->SetSortOrder(100);
    // The overlay image fills the screen at order 0, so it covers the button's pixel and must win
    // against the world canvas at 100.
    MakeImage(root, "overlay", {0, 0}, {750, 1334});
    const glm::vec2 onButton(camera->WorldToScreenPoint({0, 10, 0}));
    EXPECT_EQ(UiRaycaster(scene()).Raycast(onButton)->node->Name(), "overlay");
}

TEST_F(WorldCanvasTest, TargetCameraReplacesTheEventCamera) {
    Node* other = scene().CreateNode("other");
    other->SetPosition({100, 10, -20});
    auto* otherCam = other->AddComponent<Camera>();
    UiRaycaster raycaster(scene());
    raycaster.SetTargetCamera(otherCam);
    const glm::vec2 viaMain(camera->WorldToScreenPoint({0, 10, 0}));
    // Through the other camera this pixel is the centre of its view, a ray along x = 100 that
    // passes far from the button. A hit would mean the main camera was still in use.
    EXPECT_FALSE(raycaster.Raycast(viaMain));
    const glm::vec2 viaOther(otherCam->WorldToScreenPoint({0, 10, 0}));
    EXPECT_EQ(raycaster.Raycast(viaOther)->node, button);
}

}  // namespace
}  // namespace platform
