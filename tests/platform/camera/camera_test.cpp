/*
 * Checks how a camera turns world points into screen points, viewport points and rays, and how the
 * main camera is chosen. The fixture fixes the screen at 750 by 1334 and adds one camera to a
 * node; each test then moves that node or changes the camera and compares the results. Several
 * checks send a point out through one conversion and back through another, so two conversions have
 * to agree with each other. The screen size is static state shared by the whole process, which is
 * why it is set before each test and reset after it.
 */
#include "platform/camera/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/screen.h"
#include "support/engine_fixture.h"

namespace platform {
namespace {

using testing_support::EngineTest;

class CameraTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(750, 1334);
        node = scene().CreateNode("Main Camera");
        camera = node->AddComponent<Camera>();
    }
    // Undoes SetUp in reverse order: the screen goes back to its default first, so a size set by
    // one test can't leak into the next, and the engine fixture closes last.
    void TearDown() override {
        Screen::Reset();
        EngineTest::TearDown();
    }
    // Plain pointers to objects made through the scene; the fixture never deletes them.
    Node* node = nullptr;
    Camera* camera = nullptr;
};

// Takes away the part of v that runs along the ray and measures what is left. This holds only for
// a unit direction. With origin 0, direction +z and p = (3, 4, 10), the remainder is (3, 4, 0) and
// the distance 5.
float DistanceToRay(const Ray& ray, const glm::vec3& p) {
    const glm::vec3 v = p - ray.origin;
    return glm::length(v - ray.direction * glm::dot(v, ray.direction));
}

struct PoseCase {
    glm::vec3 position;
    glm::vec3 euler;
    float fov;
    glm::vec3 point;
};

TEST_F(CameraTest, WorldToScreenThenScreenRayPassesThroughThePoint) {
    const PoseCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 60, {1, 2, 10}},
        {{0, 60, -80}, {45, 35, 0}, 60, {20, 0, 10}},     // the island camera: looking down and right
        {{5, -3, 2}, {-20, 200, 15}, 40, {-30, 10, -40}},
        {{0, 10, 0}, {90, 0, 0}, 75, {3, 0, -4}},          // straight down
    };
    for (const auto& c : cases) {
        node->SetPosition(c.position);
        node->SetEulerAngles(c.euler);
        camera->SetFieldOfView(c.fov);
        const glm::vec3 s = camera->WorldToScreenPoint(c.point);
        EXPECT_GT(s.z, 0.f);
        const Ray ray = camera->ScreenPointToRay(glm::vec2(s));
        // The tolerance grows with the distance from the camera, as float error does: for the
        // first case the point is about 10.25 away, which allows about 0.0103.
        EXPECT_LT(DistanceToRay(ray, c.point), 1e-3f * glm::length(c.point - c.position) + 1e-4f);
        // DistanceToRay measures to the endless line, so a ray pointing the opposite way would
        // pass it; the positive dot product rules that out.
        EXPECT_GT(glm::dot(c.point - ray.origin, ray.direction), 0.f);
        EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
        // s.z carries the depth, so the way back must give the point itself and not just some
        // point on the ray.
        const glm::vec3 back = camera->ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::length(back - c.point), 0.f, 1e-3f);
    }
}

TEST_F(CameraTest, ScreenOriginIsBottomLeftAndTheCentreLooksForward) {
    node->SetPosition({0, 0, 0});
    const Ray centre = camera->ScreenPointToRay({375, 667});
    EXPECT_NEAR(centre.direction.z, 1.f, 1e-6f);
    // The ray starts on the near plane, not at the camera's position.
    EXPECT_NEAR(centre.origin.z, camera->NearClip(), 1e-6f);
    const float half = std::tan(glm::radians(30.f));  // 60 degrees, vertical
    // At depth 10 half the visible height is tan(30°) * 10, about 5.77, and half the width is that
    // times 750/1334, about 3.25. The test never sets a field of view, so it also pins the default
    // of 60 degrees.
    const glm::vec3 topRight = camera->WorldToScreenPoint({half * 750.f / 1334.f * 10.f, half * 10.f, 10.f});
    EXPECT_NEAR(topRight.x, 750.f, 1e-2f);
    EXPECT_NEAR(topRight.y, 1334.f, 1e-2f);
    const glm::vec3 bottomLeft = camera->WorldToScreenPoint({-half * 750.f / 1334.f * 10.f, -half * 10.f, 10.f});
    EXPECT_NEAR(bottomLeft.x, 0.f, 1e-2f);
    EXPECT_NEAR(bottomLeft.y, 0.f, 1e-2f);
    EXPECT_LT(camera->WorldToScreenPoint({0, 0, -5}).z, 0.f);  // behind: negative depth

    // Right on screen is the camera's right: yaw 90 looks along +x, and +z then lies to the left.
    node->SetEulerAngles({0, 90, 0});
    EXPECT_LT(camera->WorldToScreenPoint({10, 0, 3}).x, 375.f);
    EXPECT_GT(camera->WorldToScreenPoint({10, 0, -3}).x, 375.f);
}

TEST_F(CameraTest, ScreenSizeComesFromTheScreenUnlessSetOnTheCamera) {
    Screen::SetSize(1080, 1920);
    // The camera was added while the screen was 750 wide, yet the centre is now 1080 / 2 = 540:
    // the size is looked up at use, not kept from creation.
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 5}).x, 540.f, 1e-3f);
    camera->SetScreenSize(glm::vec2(200, 100));
    EXPECT_NEAR(camera->Aspect(), 2.f, 1e-6f);
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 5}).y, 50.f, 1e-3f);
    // A size with a zero side is logged and dropped whole, so the width stays at 1080.
    Screen::SetSize(0, 10);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Screen size 0x10 refused"));
    EXPECT_EQ(Screen::Width(), 1080);
}

TEST_F(CameraTest, MatricesAgreeWithTheProjection) {
    node->SetPosition({3, 4, -5});
    node->SetEulerAngles({20, 30, 0});
    const glm::vec3 p{1, 2, 8};
    // The view matrix applies first, then the projection. Dividing by w gives -1 to 1, which (ndc
    // + 1) / 2 brings to the viewport's 0 to 1; w itself is the depth that the viewport point
    // reports as z.
    const glm::vec4 clip = camera->ProjectionMatrix() * camera->ViewMatrix() * glm::vec4(p, 1.f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec3 vp = camera->WorldToViewportPoint(p);
    EXPECT_NEAR((ndc.x + 1.f) * 0.5f, vp.x, 1e-4f);
    EXPECT_NEAR((ndc.y + 1.f) * 0.5f, vp.y, 1e-4f);
    EXPECT_NEAR(clip.w, vp.z, 1e-4f);
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCameraMarkedMain) {
    // A camera exists already, but none is marked main yet.
    EXPECT_EQ(Camera::Main(), nullptr);
    Node* houseNode = scene().CreateNode("Camera");
    auto* house = houseNode->AddComponent<Camera>();
    house->SetMain(true);
    camera->SetMain(true);
    // house was marked first, yet the fixture's camera wins because it was created first: the
    // order of the SetMain calls doesn't count.
    EXPECT_EQ(Camera::Main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), house);
    camera->SetEnabled(true);
    node->SetActive(false);
    EXPECT_EQ(Camera::Main(), house);
    // The remaining camera is still marked main, but its node is inactive, so there is no main
    // camera. It still counts as alive, unlike the destroyed one.
    scene().DestroyImmediate(houseNode);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_FALSE(Camera::IsAlive(house));
    EXPECT_TRUE(Camera::IsAlive(camera));
}

TEST_F(CameraTest, ClipPlanesAndFieldOfViewStayUsable) {
    // Negative and in the wrong order. Only the relations 0 < near < far are checked, not the
    // values chosen instead.
    camera->SetClipPlanes(-1.f, -5.f);
    EXPECT_GT(camera->NearClip(), 0.f);
    EXPECT_GT(camera->FarClip(), camera->NearClip());
    camera->SetFieldOfView(0.f);
    EXPECT_GE(camera->FieldOfView(), 1.f);
    camera->SetFieldOfView(500.f);
    EXPECT_LE(camera->FieldOfView(), 179.f);
}

}  // namespace
}  // namespace platform
