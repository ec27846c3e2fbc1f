#include "platform/math/rotation.h"

#include <cmath>

namespace platform::math {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 180.0 / kPi;
constexpr float kTiny = 1e-12f;
}  // namespace

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    const float len2 = glm::dot(axis, axis);
    if (len2 < kTiny) return glm::quat(1.f, 0.f, 0.f, 0.f);
    return glm::angleAxis(glm::radians(degrees), axis / std::sqrt(len2));
}

namespace {
// The axes are unit already: AngleAxis would divide them by sqrt(1) = 1.
glm::quat AxisTurn(float degrees, const glm::vec3& axis) { return glm::angleAxis(glm::radians(degrees), axis); }

// A turn by +0 degrees is exactly (1, +0, +0, +0). Multiplying by it, the product's
// terms against its zeros are signed zeros: they leave every nonzero component as it
// is and only decide the sign of a zero one. Spelled out here, the product rounds
// exactly as glm's full one does, for finite operands (infinity times zero is NaN).
bool IsUnturned(float degrees) { return SameBits(degrees, 0.f); }
float ZeroTimes(float v) { return std::copysign(0.f, v); }

glm::quat TimesUnturned(const glm::quat& p) {
    const float zw = ZeroTimes(p.w), zx = ZeroTimes(p.x), zy = ZeroTimes(p.y), zz = ZeroTimes(p.z);
    return glm::quat(((p.w - zx) - zy) - zz, ((zw + p.x) + zy) - zz, ((zw + p.y) + zz) - zx,
                     ((zw + p.z) + zx) - zy);
}

glm::quat UnturnedTimes(const glm::quat& q) {
    const float zw = ZeroTimes(q.w), zx = ZeroTimes(q.x), zy = ZeroTimes(q.y), zz = ZeroTimes(q.z);
    return glm::quat(((q.w - zx) - zy) - zz, ((q.x + zw) + zz) - zy, ((q.y + zw) + zx) - zz,
                     ((q.z + zw) + zy) - zx);
}

// a * b, where `aOne` / `bOne` say that side is the +0 turn (and the other one is finite).
glm::quat Product(const glm::quat& a, bool aOne, const glm::quat& b, bool bOne) {
    if (aOne) return bOne ? a : UnturnedTimes(b);  // 1 * 1 rounds to 1 exactly
    return bOne ? TimesUnturned(a) : a * b;
}

// normalize(yaw * pitch * roll) for the angles `e` of the three turns. Most turns move
// about one axis, so two of the three are mostly +0 turns.
glm::quat Compose(const glm::vec3& e, const glm::quat& yaw, const glm::quat& pitch, const glm::quat& roll) {
    const bool finite = std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z);
    const bool y1 = finite && IsUnturned(e.y), x1 = finite && IsUnturned(e.x), z1 = finite && IsUnturned(e.z);
    return glm::normalize(Product(Product(yaw, y1, pitch, x1), y1 && x1, roll, z1));
}
}  // namespace

glm::quat EulerToQuat(const glm::vec3& e) {
    return Compose(e, AxisTurn(e.y, kUp), AxisTurn(e.x, kRight), AxisTurn(e.z, kForward));
}

void EulerToQuatCache::Refresh(Turn& turn, float degrees, const glm::vec3& axis) {
    turn.known = true;
    turn.degrees = degrees;
    turn.rotation = AxisTurn(degrees, axis);
}

const glm::quat& EulerToQuatCache::Compute(const glm::vec3& e) {
    m_rotation = Compose(e, Get(m_turns[1], e.y, kUp), Get(m_turns[0], e.x, kRight), Get(m_turns[2], e.z, kForward));
    m_degrees = e;
    m_known = true;
    return m_rotation;
}

namespace {
// fmod(x, 360) without the library call where it is x itself (fmod is exact).
double Mod360(double x) { return std::fabs(x) < 360.0 ? x : std::fmod(x, 360.0); }
}  // namespace

float WrapAngle360(float degrees) {
    double a = Mod360(static_cast<double>(degrees));
    if (a < 0.0) a += 360.0;
    // Round-off just below a full turn reads as 0, so a set of 0 never comes back as 359.99998.
    if (a >= 360.0 - 1e-4) a = 0.0;
    return static_cast<float>(a);
}

float DeltaAngle(float current, float target) {
    double d = Mod360(static_cast<double>(target) - current);
    if (d <= -180.0) d += 360.0;
    if (d > 180.0) d -= 360.0;
    return static_cast<float>(d);
}

glm::vec3 QuatToEuler(const glm::quat& rotation) {
    // Rotation matrix R = Ry * Rx * Rz, computed in double for the gimbal test.
    const glm::dquat q = glm::normalize(glm::dquat(rotation));
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    const double r02 = 2 * (x * z + w * y);
    const double r10 = 2 * (x * y + w * z);
    const double r11 = 1 - 2 * (x * x + z * z);
    const double r12 = 2 * (y * z - w * x);
    const double r22 = 1 - 2 * (x * x + y * y);
    const double r00 = 1 - 2 * (y * y + z * z);
    const double r20 = 2 * (x * z - w * y);
    const double cosX = std::sqrt(r10 * r10 + r11 * r11);
    double ex, ey, ez;
    ex = std::atan2(-r12, cosX);
    if (cosX > 1e-5) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: yaw and roll share one axis, put it all in yaw.
        ez = 0.0;
        ey = std::atan2(-r20, r00);
    }
    return {WrapAngle360(static_cast<float>(ex * kDeg)), WrapAngle360(static_cast<float>(ey * kDeg)),
            WrapAngle360(static_cast<float>(ez * kDeg))};
}

float QuatToYaw(const glm::quat& rotation) {
    // The y of QuatToEuler, by the same steps, without the other two angles.
    const glm::dquat q = glm::normalize(glm::dquat(rotation));
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    const double r02 = 2 * (x * z + w * y);
    const double r10 = 2 * (x * y + w * z);
    const double r11 = 1 - 2 * (x * x + z * z);
    const double r22 = 1 - 2 * (x * x + y * y);
    const double r00 = 1 - 2 * (y * y + z * z);
    const double r20 = 2 * (x * z - w * y);
    const double cosX = std::sqrt(r10 * r10 + r11 * r11);
    const double ey = cosX > 1e-5 ? std::atan2(r02, r22) : std::atan2(-r20, r00);
    return WrapAngle360(static_cast<float>(ey * kDeg));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-6f || lt < 1e-6f) return glm::quat(1.f, 0.f, 0.f, 0.f);
    const glm::vec3 a = from / lf, b = to / lt;
    const float d = glm::dot(a, b);
    if (d > 1.f - 1e-6f) return glm::quat(1.f, 0.f, 0.f, 0.f);
    if (d < -1.f + 1e-6f) {
        // Half turn about any axis perpendicular to `a`.
        glm::vec3 axis = glm::cross(kRight, a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(kUp, a);
        return glm::angleAxis(static_cast<float>(kPi), glm::normalize(axis));
    }
    const glm::vec3 c = glm::cross(a, b);
    return glm::normalize(glm::quat(1.f + d, c.x, c.y, c.z));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float lf = glm::length(forward);
    if (lf < 1e-6f) return glm::quat(1.f, 0.f, 0.f, 0.f);
    const glm::vec3 f = forward / lf;
    glm::vec3 right = glm::cross(up, f);
    const float lr = glm::length(right);
    if (lr < 1e-6f) return FromToRotation(kForward, f);
    right /= lr;
    const glm::vec3 u = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, u, f)));
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.f;
    const float c = glm::clamp(glm::dot(from, to) / denom, -1.f, 1.f);
    return static_cast<float>(std::acos(c) * kDeg);
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    const float unsignedAngle = Angle(from, to);
    const float s = glm::dot(axis, glm::cross(from, to));
    return s < 0.f ? -unsignedAngle : unsignedAngle;
}

glm::quat QuatLerp(const glm::quat& a, const glm::quat& b, float t) {
    t = glm::clamp(t, 0.f, 1.f);
    // Take the short way round.
    const glm::quat bb = glm::dot(a, b) < 0.f ? -b : b;
    return glm::normalize(glm::quat(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                                    a.z + (bb.z - a.z) * t));
}

glm::quat QuatSlerp(const glm::quat& a, const glm::quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, glm::clamp(t, 0.f, 1.f)));
}

float Angle(const glm::quat& a, const glm::quat& b) {
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    if (d >= 1.f - 1e-7f) return 0.f;
    return static_cast<float>(2.0 * std::acos(glm::clamp(d, 0.f, 1.f)) * kDeg);
}

}  // namespace platform::math
