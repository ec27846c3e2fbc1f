// Rotation helpers in the scene's convention: y up, z forward, x right,
// left-handed; Euler angles are degrees applied z, then x, then y, so a yaw of
// +90 turns forward (0,0,1) into right (1,0,0). Read-back angles lie in [0,360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/math/same_bits.h"

namespace platform::math {

inline constexpr glm::vec3 kForward{0.f, 0.f, 1.f};
inline constexpr glm::vec3 kUp{0.f, 1.f, 0.f};
inline constexpr glm::vec3 kRight{1.f, 0.f, 0.f};

// Rotation of `degrees` about `axis` (normalised here). Positive angles turn clockwise
// seen from the tip of the axis (left-hand rule): about up, forward turns towards right.
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
// Euler angles (degrees, x = pitch, y = yaw, z = roll) to a rotation: z first, then x, then y.
glm::quat EulerToQuat(const glm::vec3& eulerDegrees);

// EulerToQuat for angles that stay or change one at a time (a spinning part's
// fixed step, a turn about one axis): the same angles give the last rotation, and
// the turn about each axis is worked out again only when its angle changed.
// Angles are compared bit for bit (-0 and 0 turn with a differently signed zero).
class EulerToQuatCache {
public:
    const glm::quat& Of(const glm::vec3& eulerDegrees) {
        return m_known && SameBits(m_degrees, eulerDegrees) ? m_rotation : Compute(eulerDegrees);
    }

private:
    const glm::quat& Compute(const glm::vec3& eulerDegrees);
    struct Turn {
        bool known = false;
        float degrees = 0.f;
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    };
    static const glm::quat& Get(Turn& turn, float degrees, const glm::vec3& axis) {
        if (!turn.known || !SameBits(turn.degrees, degrees)) Refresh(turn, degrees, axis);
        return turn.rotation;
    }
    static void Refresh(Turn& turn, float degrees, const glm::vec3& axis);
    Turn m_turns[3];  // x, y, z
    bool m_known = false;
    glm::vec3 m_degrees{0.f};
    glm::quat m_rotation{1.f, 0.f, 0.f, 0.f};
};
// The inverse of EulerToQuat, each angle in [0,360); x comes back in [0,90] or [270,360).
glm::vec3 QuatToEuler(const glm::quat& rotation);
// QuatToEuler(q).y alone (the same value, cheaper).
float QuatToYaw(const glm::quat& q);
// Wraps an angle in degrees into [0,360); values a hair below 360 become 0.
float WrapAngle360(float degrees);
// Shortest signed difference from `current` to `target` in degrees, in (-180,180].
float DeltaAngle(float current, float target);

// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
// A zero forward gives the identity; a forward parallel to `up` gives the shortest arc from (0,0,1).
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);
// Shortest-arc rotation taking direction `from` onto direction `to`.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
// Unsigned angle between two directions, degrees in [0,180]; 0 when either is (near) zero.
float Angle(const glm::vec3& from, const glm::vec3& to);
// Angle from `from` to `to`, positive when the turn is clockwise seen from the tip of `axis`
// (about up: from forward towards right). An exactly opposite pair gives +180.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
// Interpolations with t clamped to [0,1]; both return unit quaternions.
glm::quat QuatLerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat QuatSlerp(const glm::quat& a, const glm::quat& b, float t);
// Angle between two rotations in degrees, [0,180].
float Angle(const glm::quat& a, const glm::quat& b);

}  // namespace platform::math
