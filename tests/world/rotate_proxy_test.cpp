/*
 * Runs a node spun by RotateProxy next to a plain reference node that the test rotates by hand,
 * and compares the two rotations after every frame. Both begin at the same angles and take the
 * same steps, so a difference can come only from how the proxy computes its turn.
 */
#include "world/rotate_proxy.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/rotation.h"
#include "platform/math/same_bits.h"
#include "platform/scene/node.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

using platform::math::SameBits;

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
    // The first change alters just the frame length, the next both values; a zero speed then
    // precedes a return to the first pair. A step remembered from an earlier frame would show up
    // at these joins.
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
            // The engine's own deltaTime is read after the frame has run, so both nodes use the
            // identical float.
            reference->Rotate(s.speed * engine->Time().deltaTime);
            ASSERT_TRUE(SameBits(wheel->LocalRotation(), reference->LocalRotation()))
                << "speed " << s.speed.x << " " << s.speed.y << " " << s.speed.z << " dt " << s.dt << " frame " << i;
        }
    }
}

}  // namespace
}  // namespace game
