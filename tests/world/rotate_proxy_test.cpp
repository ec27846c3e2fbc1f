#include "world/rotate_proxy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/math/rotation.h"
#include "platform/scene/node.h"
#include "support/engine_fixture.h"
#include "world/euler_rotation_cache.h"

namespace game {
namespace {

bool SameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof(glm::quat)) == 0; }

TEST(EulerRotationCacheTest, GivesExactlyTheRotationOfTheAnglesAskedFor) {
    // Repeats, changes back and forth, signed zeros and a NaN, in one running cache.
    const glm::vec3 asked[] = {
        {0.f, 6.f, 0.f},  {0.f, 6.f, 0.f},   {0.f, 6.5f, 0.f}, {0.f, 6.f, 0.f},   {-0.f, 6.f, 0.f},
        {0.f, 6.f, 0.f},  {45.f, 35.f, 0.f}, {45.f, 35.f, -0.f}, {0.f, 0.f, 0.f}, {-0.f, -0.f, -0.f},
        {NAN, 1.f, 2.f},  {NAN, 1.f, 2.f},   {1e-30f, 720.f, -90.f},
    };
    EulerRotationCache cache;
    for (const glm::vec3& e : asked)
        EXPECT_TRUE(SameBits(cache.Of(e), platform::math::EulerToQuat(e))) << e.x << " " << e.y << " " << e.z;
}

class RotateProxyTest : public testing_support::EngineTest {};

// The spin must stay bit for bit that of Node::Rotate by speed * deltaTime,
// also when the speed or the frame's length changes between frames.
TEST_F(RotateProxyTest, SpinsExactlyAsRotatingByTheFrameStep) {
    platform::Node* wheel = scene().CreateNode("wheel");
    wheel->SetLocalEulerAngles({10.f, 20.f, 30.f});
    auto* proxy = wheel->AddComponent<RotateProxy>();
    platform::Node* reference = scene().CreateNode("reference");
    reference->SetLocalEulerAngles({10.f, 20.f, 30.f});

    struct Step {
        glm::vec3 speed;
        float dt;
        int frames;
    };
    const Step steps[] = {
        {{0.f, 360.f, 0.f}, 1.f / 60.f, 5},
        {{0.f, 360.f, 0.f}, 1.f / 30.f, 3},
        {{90.f, -45.f, 200.f}, 1.f / 60.f, 4},
        {{0.f, 0.f, 0.f}, 1.f / 60.f, 2},
        {{0.f, 360.f, 0.f}, 1.f / 60.f, 3},
    };
    for (const Step& s : steps) {
        proxy->speed = s.speed;
        for (int i = 0; i < s.frames; ++i) {
            Frames(1, s.dt);
            reference->Rotate(s.speed * engine->Time().deltaTime);
            ASSERT_TRUE(SameBits(wheel->LocalRotation(), reference->LocalRotation()))
                << "speed " << s.speed.x << " " << s.speed.y << " " << s.speed.z << " dt " << s.dt << " frame " << i;
        }
    }
}

}  // namespace
}  // namespace game
