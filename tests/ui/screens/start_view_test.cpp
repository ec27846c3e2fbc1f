// The camera's start view on each of the three worlds, with the real camera,
// world and window templates: what the player needs first (the truck park and
// its sign, the sand bay with the conveyor's pile, the shore where the first
// sand goes) lies on screen between the top bar and the bottom panel, and the
// start position is inside the world's pan area, so the first drag does not jump.
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_space.h"
#include "screens_fixture.h"
#include "units/camera_ctrl.h"
#include "world/land_point.h"
#include "world/next_world_flow.h"
#include "world/sand_island.h"

namespace game {
namespace {

using screens_testing::ScreensTest;

class StartViewTest : public ScreensTest {
protected:
    // Screen pixels (origin bottom left) of the band the island shows through.
    struct Band {
        float bottom, top, width;
    };
    Band VisibleBand() {
        const auto* panel = Ui("Root/win")->GetComponent<platform::RectTransform>();
        const auto* slider = Ui("Root/slider")->GetComponent<platform::RectTransform>();
        const platform::Rect p = platform::ScreenRect(*panel);
        const platform::Rect s = platform::ScreenRect(*slider);
        return {p.y + p.height, s.y, p.width};
    }
    void ExpectInView(const char* what, const glm::vec3& world) {
        platform::Camera* camera = CameraCtrl::Instance().GetCamera();
        ASSERT_NE(camera, nullptr);
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        const Band band = VisibleBand();
        EXPECT_GT(s.z, 0.f) << what;
        EXPECT_GE(s.x, 0.f) << what << " at x " << s.x;
        EXPECT_LE(s.x, band.width) << what << " at x " << s.x;
        EXPECT_GT(s.y, band.bottom) << what << " under the bottom panel (y " << s.y << ")";
        EXPECT_LT(s.y, band.top) << what << " under the top bar (y " << s.y << ")";
    }
    glm::vec3 Part(const char* path) {
        platform::Node* node = island->GetNode()->Find(path);
        EXPECT_NE(node, nullptr) << path;
        return node ? node->Position() : glm::vec3(0.f);
    }
    void CheckStartView(int world) {
        SCOPED_TRACE("world " + std::to_string(world));
        const CameraCtrl& cam = CameraCtrl::Instance();
        const glm::vec3 p = cam.GetCamera()->GetNode()->Position();
        EXPECT_EQ(p, cam.defaultPos);
        EXPECT_GE(p.x, cam.LIMIT_POS_LEFT);
        EXPECT_LE(p.x, cam.LIMIT_POS_RIGHT);
        EXPECT_GE(p.z, cam.LIMIT_POS_DOWN);
        EXPECT_LE(p.z, cam.LIMIT_POS_UP);
        ExpectInView("the first park slot", Part("Ground/ParkSlots/Row0/Slot0"));
        ExpectInView("the park's sign", Part("carbox/UnLockUI_Sand"));
        ExpectInView("the bay entry", Part("EnterSandPoint"));
        ExpectInView("the bay exit", Part("LeaveSandPoint"));
        ExpectInView("the conveyor's pile", Part("roadLine/roadLine/plane"));
        // The points are kept in fill order: the first loads go here.
        const auto& points = island->sandIsland->landPoints;
        ASSERT_GE(points.size(), 3u);
        for (size_t i = 0; i < 3; ++i) ExpectInView("an early sand point", points[i]->pos);
    }
};

TEST_F(StartViewTest, EveryWorldStartsWithTheParkTheBayAndTheShoreBetweenTheBars) {
    EXPECT_EQ(CameraCtrl::Instance().defaultPos, CameraCtrl::kDefaultCameraPos)
        << "the camera template and the camera's own default agree";
    CheckStartView(1);
    for (int world = 2; world <= 3; ++world) {
        CameraCtrl::Instance().SetCameraLookPos(glm::vec3(0.f, 0.f, 100.f), nullptr);  // panned away
        RunSeconds(1.5f);
        NextWorldFlow::Run();
        ASSERT_TRUE(RunUntil([] { return !NextWorldFlow::Running(); }, 2.f));
        island = IslandViewMgr::Instance().curIsland;
        ASSERT_NE(island, nullptr);
        CheckStartView(world);
    }
}

// The park's sign buys a truck with a tap anywhere on its button, the price label and the
// coin icon included, and it is big enough on screen to hit.
TEST_F(StartViewTest, TheParkSignInTheStartViewBuysATruckWithATapOnItsPriceOrIcon) {
    RunSeconds(1.f);
    platform::Node* button = island->GetNode()->Find("carbox/UnLockUI_Sand/Canvas/Root/Btn_Unlock");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->ActiveInHierarchy());
    const platform::Rect rect = platform::ScreenRect(*button->GetComponent<platform::RectTransform>());
    EXPECT_GE(rect.width, 90.f);
    EXPECT_GE(rect.height, 36.f);
    platform::Node* icon = button->Find("icon");
    ASSERT_NE(icon, nullptr);
    CurrencyMgr::Instance().AddCoin(1e6);
    auto centreOf = [](platform::Node* n) { return platform::ScreenRect(*n->GetComponent<platform::RectTransform>()).Center(); };
    for (platform::Node* target : {button, icon}) {
        if (WindowMgr::Instance().IsOpen("RateWindow")) Tap({375.f, 1000.f});
        const int level = Upgrade(UpgradeType::SandTruckNumber).Level();
        const glm::vec2 p = centreOf(target);
        Tap(p);
        EXPECT_EQ(Upgrade(UpgradeType::SandTruckNumber).Level(), level + 1) << target->Name() << " at " << p.x << "," << p.y;
        // The new truck drew the camera away (the first one it follows); back to the start view.
        CameraCtrl::Instance().targetTr = nullptr;
        CameraCtrl::Instance().ToDefault();
        RunSeconds(0.2f);
    }
}

}  // namespace
}  // namespace game
