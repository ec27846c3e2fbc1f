// The island camera on a bare engine: a main camera looking down, the three
// input messages sent as the main window sends them, a tap target on a box.
#include "units/camera_ctrl.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/bus/send.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/input/headless_input_feeder.h"
#include "platform/math/scalar.h"
#include "platform/physics/colliders.h"
#include "platform/scene/node.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

class TapProbe : public platform::Component, public CameraTapTarget {
public:
    void OnCameraTap() override { ++taps; }
    int taps = 0;
};

class CameraCtrlTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::Screen::Reset();
        camNode = scene().CreateNode("Main Camera");
        camNode->SetPosition(CameraCtrl::kDefaultCameraPos);
        camNode->SetEulerAngles(CameraCtrl::kDefaultCameraEuler);
        camNode->AddComponent<platform::Camera>()->SetMain(true);
        cam().Init();
    }
    CameraCtrl& cam() { return CameraCtrl::Instance(); }
    void Down(glm::vec2 p) { Send::SendMsg(SendType::CtrlDown, {p}); }
    void Drag(glm::vec2 p) { Send::SendMsg(SendType::CtrlDrag, {p}); }
    void Up(glm::vec2 p) { Send::SendMsg(SendType::CtrlUp, {p}); }
    // Frames with the manager tick that Launch runs in the game.
    void Tick(int n) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            cam().Update();
        }
    }
    // A tappable box on the ground where the middle of the screen looks.
    TapProbe* PlaceTarget() {
        const platform::Ray ray = camNode->GetComponent<platform::Camera>()->ScreenPointToRay(kCentre);
        const float t = -ray.origin.y / ray.direction.y;
        platform::Node* box = scene().CreateNode("Target");
        box->SetPosition(ray.GetPoint(t));
        box->AddComponent<platform::BoxCollider>()->size = glm::vec3(20.f);
        return box->AddComponent<TapProbe>();
    }

    static constexpr glm::vec2 kCentre{375.f, 667.f};
    platform::Node* camNode = nullptr;
};

TEST_F(CameraCtrlTest, TheViewDirectionComesFromTheCameraAndTheRestPositionStartsAtIt) {
    const glm::vec3 f = camNode->Forward();
    // cameraDir points from the looked-at ground point back up to the camera.
    EXPECT_NEAR(cam().cameraDir.y, CameraCtrl::kDefaultCameraPos.y, 1e-3f);
    const glm::vec3 ground = CameraCtrl::kDefaultCameraPos - cam().cameraDir;
    EXPECT_NEAR(ground.y, 0.f, 1e-3f);
    EXPECT_NEAR(glm::dot(glm::normalize(-cam().cameraDir), f), 1.f, 1e-5f);
    EXPECT_EQ(cam().RestPosition(), CameraCtrl::kDefaultCameraPos);
}

TEST_F(CameraCtrlTest, OnlyAReleaseWithinATenthOfAPixelIsATapAndATapNeverPans) {
    TapProbe* probe = PlaceTarget();
    struct Case {
        glm::vec2 release;
        bool tap;
    };
    const Case cases[] = {{kCentre, true},
                          {kCentre + glm::vec2(0.09f, 0.f), true},
                          {kCentre + glm::vec2(0.f, 0.15f), false},
                          {kCentre + glm::vec2(3.f, 4.f), false}};
    for (const Case& c : cases) {
        const int before = probe->taps;
        const glm::vec3 target = cam().targetPos;
        Down(kCentre);
        Drag(c.release);
        Up(c.release);
        EXPECT_EQ(probe->taps - before, c.tap ? 1 : 0) << c.release.x << "," << c.release.y;
        if (c.tap) EXPECT_EQ(cam().targetPos, target) << "a tap moved the camera";
        else EXPECT_NE(cam().targetPos, target) << "a drag did not pan";
        cam().ToDefault();
    }
}

TEST_F(CameraCtrlTest, ATapOnEmptyGroundOrWithoutADownHitsNothingHarmful) {
    Down({10.f, 1300.f});
    Up({10.f, 1300.f});  // looks at the sky: no collider
    EXPECT_EQ(cam().TapCount(), 0);
    EXPECT_EQ(cam().LastTapNode(), nullptr);
}

TEST_F(CameraCtrlTest, DragPansFromThePressTurnedWithTheViewAndGlidesThere) {
    // The island's area, as every world gives it, holds the start position.
    platform::Node* lo = scene().CreateNode("Min");
    platform::Node* hi = scene().CreateNode("Max");
    lo->SetPosition(CameraCtrl::kDefaultCameraPos - glm::vec3(100.f));
    hi->SetPosition(CameraCtrl::kDefaultCameraPos + glm::vec3(100.f));
    cam().SetArea(lo, hi);
    Down(kCentre);
    Drag(kCentre + glm::vec2(0.f, 100.f));  // finger up: the camera backs off along its screen-up
    const glm::vec3 d = cam().targetPos - CameraCtrl::kDefaultCameraPos;
    EXPECT_FLOAT_EQ(d.y, 0.f);
    const float len = 100.f * 100.f / 1334.f;
    EXPECT_NEAR(glm::length(d), len, 1e-3f);
    // Screen-up of a camera turned 35 degrees to the right is (sin 35, 0, cos 35).
    EXPECT_NEAR(d.x / len, -std::sin(glm::radians(35.f)), 1e-4f);
    EXPECT_NEAR(d.z / len, -std::cos(glm::radians(35.f)), 1e-4f);
    // Drags measure from the press, not from the previous drag.
    Drag(kCentre + glm::vec2(0.f, 100.f));
    EXPECT_NEAR(glm::length(cam().targetPos - CameraCtrl::kDefaultCameraPos), len, 1e-3f);
    Tick(120);
    EXPECT_NEAR(glm::distance(camNode->Position(), cam().targetPos), 0.f, 0.05f);
}

TEST_F(CameraCtrlTest, ZoomStopsAtItsBoundsAndNarrowsThePanRange) {
    for (int i = 0; i < 40; ++i) cam().ChangeOrthSize(true);
    EXPECT_FLOAT_EQ(cam().viewScaleOffset, 112.f);
    for (int i = 0; i < 40; ++i) cam().ChangeOrthSize(false);
    EXPECT_FLOAT_EQ(cam().viewScaleOffset, -15.f);

    platform::Node* lo = scene().CreateNode("Min");
    platform::Node* hi = scene().CreateNode("Max");
    lo->SetPosition({-300.f, 0.f, -300.f});
    hi->SetPosition({300.f, 0.f, 300.f});
    cam().SetArea(lo, hi);
    struct Case {
        float offset;
        float dragUp;  // screen pixels; far enough to hit the limits
        float x, z;
    };
    // A finger moving up pans towards -x and -z (the view is turned 35 degrees).
    const Case cases[] = {{0.f, 100000.f, -300.f, -300.f},
                          {50.f, 100000.f, -300.f + 5.f, -300.f + 20.f},
                          {50.f, -100000.f, 300.f - 5.f, 300.f - 10.f},
                          {-15.f, -100000.f, 300.f + 1.5f, 300.f + 3.f}};
    for (const Case& c : cases) {
        cam().viewScaleOffset = c.offset;
        cam().targetPos = glm::vec3(0.f, 160.f, 0.f);
        Down(kCentre);
        Drag(kCentre + glm::vec2(0.f, c.dragUp));
        EXPECT_NEAR(cam().targetPos.x, c.x, 1e-3f) << c.offset;
        EXPECT_NEAR(cam().targetPos.z, c.z, 1e-3f) << c.offset;
    }
    // Zooming out at the edge pulls the target back inside the narrower range.
    cam().viewScaleOffset = 0.f;
    cam().targetPos = glm::vec3(-300.f, 160.f, -300.f);
    cam().ChangeOrthSize(true);
    EXPECT_FLOAT_EQ(cam().targetPos.x, -299.5f);
    EXPECT_FLOAT_EQ(cam().targetPos.z, -298.f);
}

TEST_F(CameraCtrlTest, APinchZoomsOneStepPerFrameAfterTheFrameTheFingersLand) {
    platform::HeadlessInputFeeder* feeder = engine->HeadlessInput();
    ASSERT_NE(feeder, nullptr);
    feeder->BeginTouch(1, {275.f, 667.f});
    feeder->BeginTouch(2, {475.f, 667.f});
    feeder->MoveTouch(1, {325.f, 667.f}, 1);  // closer together: zoom out
    feeder->MoveTouch(2, {425.f, 667.f}, 1);
    Tick(1);
    EXPECT_FLOAT_EQ(cam().viewScaleOffset, 0.f) << "the landing frame only records the pair";
    Tick(1);
    EXPECT_FLOAT_EQ(cam().viewScaleOffset, 5.f);
    Tick(2);  // held apart less than at the start: one step out per frame
    EXPECT_FLOAT_EQ(cam().viewScaleOffset, 15.f);
    // A drag message with two fingers down is no pan.
    const glm::vec3 target = cam().targetPos;
    Down(kCentre);
    Drag(kCentre + glm::vec2(200.f, 0.f));
    EXPECT_EQ(cam().targetPos, target);
}

TEST_F(CameraCtrlTest, AFlightTakesOneSecondOrATenthForAShortHopAndHoldsOffTheGlideAndDrags) {
    struct Case {
        glm::vec3 look;
        float seconds;
    };
    const glm::vec3 here = CameraCtrl::kDefaultCameraPos - cam().cameraDir;
    const Case cases[] = {{here + glm::vec3(50.f, 0.f, 0.f), 1.f}, {here + glm::vec3(0.5f, 0.f, 0.f), 0.1f}};
    for (const Case& c : cases) {
        cam().ToDefault();
        bool done = false;
        cam().SetCameraLookPos(c.look, [&done] { done = true; });
        ASSERT_TRUE(cam().InFlight());
        EXPECT_FLOAT_EQ(cam().tweener.Duration(), c.seconds);
        const glm::vec3 target = cam().targetPos;
        Down(kCentre);
        Drag(kCentre + glm::vec2(300.f, 0.f));
        EXPECT_EQ(cam().targetPos, target) << "a drag during a flight";
        Tick(static_cast<int>(c.seconds * 60.f) + 2);
        EXPECT_TRUE(done);
        EXPECT_FALSE(cam().InFlight());
        EXPECT_NEAR(glm::distance(camNode->Position(), c.look + cam().cameraDir), 0.f, 1e-2f);
    }
}

TEST_F(CameraCtrlTest, FollowKeepsTheTargetOverTheNodeAndToDefaultJumpsHome) {
    platform::Node* truck = scene().CreateNode("Truck");
    truck->SetPosition({10.f, 0.f, 20.f});
    cam().targetTr = truck;
    Tick(1);
    EXPECT_EQ(cam().targetPos, truck->Position() + cam().cameraDir);
    truck->SetPosition({40.f, 0.f, 20.f});
    Tick(90);
    EXPECT_NEAR(glm::distance(camNode->Position(), truck->Position() + cam().cameraDir), 0.f, 0.05f);
    cam().targetTr = nullptr;
    cam().ToDefault();
    EXPECT_EQ(camNode->Position(), CameraCtrl::kDefaultCameraPos);
    EXPECT_EQ(cam().targetPos, CameraCtrl::kDefaultCameraPos);
}

TEST_F(CameraCtrlTest, AFollowedNodePutBackInThePoolReleasesTheViewToTheFinger) {
    platform::Node* truck = scene().CreateNode("Truck");
    truck->SetPosition({10.f, 0.f, 20.f});
    cam().targetTr = truck;
    Tick(2);
    truck->SetActive(false);  // the pool hides what it takes back
    Tick(2);
    EXPECT_EQ(cam().targetTr, nullptr);
    const glm::vec3 before = cam().targetPos;
    Down(kCentre);
    Drag(kCentre + glm::vec2(200.f, 0.f));
    Tick(1);
    EXPECT_GT(glm::distance(cam().targetPos, before), 1.f) << "the drag pans again";
}

// Frames whose step would change nothing are skipped once the glide settles;
// every frame must still land bit for bit where a plain step would have.
TEST_F(CameraCtrlTest, TheGlideMatchesAPlainStepEveryFrameThroughSettlingAndNewGoals) {
    glm::vec3 p = camNode->Position();
    glm::vec3 v = cam().velocity;
    auto same = [](const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // Returns how many of the last frames left the camera where it was.
    auto follow = [&](int frames, const char* phase) {
        int still = 0;
        for (int i = 0; i < frames; ++i) {
            const glm::vec3 before = p;
            Tick(1);
            p = platform::math::SmoothDamp(p, cam().RestPosition(), v, cam().smoothTime, engine->Time().deltaTime);
            const glm::vec3 got = camNode->Position();
            if (!same(got, p) || !same(cam().velocity, v)) {
                ADD_FAILURE() << phase << ", frame " << i << ": at " << got.x << " " << got.z << ", a plain step "
                              << p.x << " " << p.z;
                return still;
            }
            still = same(before, p) ? still + 1 : 0;
        }
        return still;
    };
    cam().targetPos += glm::vec3(30.f, 0.f, -20.f);
    EXPECT_GT(follow(3000, "settling"), 100) << "the glide comes to rest";
    cam().targetPos += glm::vec3(-5.f, 0.f, 5.f);
    EXPECT_GT(follow(3000, "a new goal"), 100);
    camNode->SetPosition(camNode->Position() + glm::vec3(1.f, 0.f, 0.f));
    p = camNode->Position();
    EXPECT_GT(follow(3000, "moved by hand"), 100);
    cam().velocity = glm::vec3(0.f, 0.f, 3.f);
    v = cam().velocity;
    follow(600, "pushed");
    EXPECT_FALSE(same(camNode->Position(), CameraCtrl::kDefaultCameraPos));
}

TEST_F(CameraCtrlTest, AGameWithoutACameraGetsTheDefaultOneLookingDown) {
    camNode->GetComponent<platform::Camera>()->SetMain(false);
    cam().Init();
    platform::Camera* made = platform::Camera::Main();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetNode(), camNode);
    EXPECT_LT(made->GetNode()->Forward().y, 0.f);
    EXPECT_EQ(cam().GetCamera(), made);
}

}  // namespace
}  // namespace game
