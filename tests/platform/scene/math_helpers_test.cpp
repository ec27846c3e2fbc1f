// The math helpers live in platform/math; their tests sit with the transform
// tests because the scene conventions are what they encode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/math/rotation.h"
#include "platform/math/scalar.h"

namespace platform::math {
namespace {

TEST(MathHelpers, SignedAngleAboutUpFromForward) {
    struct Case {
        glm::vec3 to;
        float expected;
    } cases[] = {
        {{1, 0, 0}, 90.f},   {{-1, 0, 0}, -90.f}, {{0, 0, 1}, 0.f},  {{0, 0, -1}, 180.f},
        {{1, 0, 1}, 45.f},   {{-3, 0, -3}, -135.f},
        {{0, 0, 0}, 0.f},
    };
    for (const auto& c : cases) EXPECT_NEAR(SignedAngle(kForward, c.to, kUp), c.expected, 1e-3f) << c.to.x;
    // The truck turn: yaw a + 180 from this angle makes the back face the target.
    const glm::vec3 toTarget{-5, 0, 5};
    const float a = SignedAngle(kForward, toTarget, kUp);
    const glm::vec3 back = -(EulerToQuat({0, a + 180.f, 0}) * kForward);
    EXPECT_NEAR(glm::dot(back, glm::normalize(toTarget)), 1.f, 1e-5f);
    // It agrees with the yaw convention: yaw by the signed angle turns forward onto the target.
    EXPECT_NEAR(glm::dot(EulerToQuat({0, a, 0}) * kForward, glm::normalize(toTarget)), 1.f, 1e-5f);
}

TEST(MathHelpers, LookRotationBuildsTheExpectedBasis) {
    const glm::quat q = LookRotation({1, 0, 0});
    EXPECT_NEAR(QuatToEuler(q).y, 90.f, 1e-3f);
    const glm::quat tilted = LookRotation({0, -1, 1}, kUp);
    EXPECT_NEAR(QuatToEuler(tilted).x, 45.f, 1e-3f);
    EXPECT_NEAR(glm::length(tilted * kRight - kRight), 0.f, 1e-5f);
    // Forward along up: forward is still honoured.
    EXPECT_NEAR(glm::length(LookRotation(kUp) * kForward - kUp), 0.f, 1e-5f);
    EXPECT_NEAR(glm::length(LookRotation({0, 0, 0}) * kForward - kForward), 0.f, 1e-6f);
    // A custom up rolls the rotation.
    const glm::quat rolled = LookRotation(kForward, {1, 0, 0});
    EXPECT_NEAR(glm::length(rolled * kUp - glm::vec3(1, 0, 0)), 0.f, 1e-5f);
}

TEST(MathHelpers, QuatInterpolationClampsAndTakesTheShortWay) {
    const glm::quat a = EulerToQuat({0, 10, 0});
    const glm::quat b = EulerToQuat({0, 350, 0});
    for (auto lerp : {&QuatLerp, &QuatSlerp}) {
        EXPECT_NEAR(DeltaAngle(0.f, QuatToEuler(lerp(a, b, 0.5f)).y), 0.f, 1e-3f);
        EXPECT_LT(Angle(lerp(a, b, 2.f), b), 1e-2f);
        EXPECT_LT(Angle(lerp(a, b, -1.f), a), 1e-2f);
    }
    EXPECT_NEAR(Angle(a, b), 20.f, 1e-3f);
}

TEST(MathHelpers, AnglesWrap) {
    EXPECT_FLOAT_EQ(WrapAngle360(-90.f), 270.f);
    EXPECT_FLOAT_EQ(WrapAngle360(720.f), 0.f);
    EXPECT_FLOAT_EQ(WrapAngle360(-1e-6f), 0.f);
    EXPECT_FLOAT_EQ(DeltaAngle(350.f, 10.f), 20.f);
    EXPECT_FLOAT_EQ(DeltaAngle(10.f, 350.f), -20.f);
    EXPECT_FLOAT_EQ(DeltaAngle(0.f, 180.f), 180.f);
}

// The reference formulas the fast versions must reproduce bit for bit.
float WrapByFmod(float degrees) {
    double a = std::fmod(static_cast<double>(degrees), 360.0);
    if (a < 0.0) a += 360.0;
    if (a >= 360.0 - 1e-4) a = 0.0;
    return static_cast<float>(a);
}

float DeltaByFmod(float current, float target) {
    double d = std::fmod(static_cast<double>(target) - current, 360.0);
    if (d <= -180.0) d += 360.0;
    if (d > 180.0) d -= 360.0;
    return static_cast<float>(d);
}

TEST(MathHelpers, AngleWrappingMatchesTheRemainderFormulaExactly) {
    const float angles[] = {0.f,     -0.f,     1e-7f,    -1e-7f,  90.f,     179.99998f, 180.f,     -180.f,
                            359.99f, 359.9999f, 360.f,   -360.f,  359.99997f, -359.99997f, 720.25f, -725.5f,
                            1e7f,    -3.3e6f,  123.456f, 1e-30f};
    for (float x : angles) {
        EXPECT_TRUE(SameBits(WrapAngle360(x), WrapByFmod(x))) << x;
        for (float y : angles) EXPECT_TRUE(SameBits(DeltaAngle(x, y), DeltaByFmod(x, y))) << x << " -> " << y;
    }
    EXPECT_TRUE(std::isnan(WrapAngle360(std::nanf(""))));
}

TEST(MathHelpers, EulerToQuatIsTheProductOfTheThreeAxisTurns) {
    for (float x = -400.f; x <= 400.f; x += 37.3f)
        for (float y = -400.f; y <= 400.f; y += 41.9f)
            for (float z : {0.f, -0.f, 15.5f, -170.f, 359.f}) {
                const glm::quat reference =
                    glm::normalize(AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward));
                const glm::quat q = EulerToQuat({x, y, z});
                EXPECT_EQ(std::memcmp(&q, &reference, sizeof q), 0) << x << " " << y << " " << z;
            }
}

// Turns about one or two axes leave the others at exactly 0: those products are
// taken by a shortcut that must round as the full product does, signed zeros of
// the result included (negative halves of the turns make them).
TEST(MathHelpers, EulerToQuatMatchesTheFullProductWithZeroAngles) {
    const float angles[] = {0.f,   -0.f,   30.f,    -30.f, 180.f,  -180.f, 360.f,     -360.f,   720.f,
                            540.f, 90.f,   -270.f,  1e-7f, -1e-7f, 1e-40f, -1e-40f,   359.99f,  1e30f,
                            INFINITY, NAN};
    EulerToQuatCache cache;
    for (float x : angles)
        for (float y : angles)
            for (float z : angles) {
                const glm::quat reference =
                    glm::normalize(AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward));
                const glm::vec3 e{x, y, z};
                EXPECT_TRUE(SameBits(EulerToQuat(e), reference)) << x << " " << y << " " << z;
                EXPECT_TRUE(SameBits(cache.Of(e), reference)) << x << " " << y << " " << z;
            }
}

// A cache reused along a sweep that moves one angle, then another, then jumps
// (and flips the sign of a zero) must answer exactly what EulerToQuat does.
TEST(MathHelpers, EulerToQuatCacheMatchesEulerToQuatBitForBit) {
    EulerToQuatCache cache;
    std::vector<glm::vec3> sweep;
    for (float y = -200.f; y <= 400.f; y += 13.7f) sweep.push_back({30.f, y, 0.f});
    for (float x = 90.f; x >= -90.f; x -= 7.1f) sweep.push_back({x, 45.f, 0.f});
    sweep.insert(sweep.end(), {{0.f, 0.f, -0.f}, {-0.f, 0.f, 0.f}, {-0.f, -0.f, -0.f}, {1e-30f, 720.f, -359.f},
                               {1e-30f, 720.f, -359.f}, {30.f, -200.f, 0.f}});
    for (const glm::vec3& e : sweep) {
        const glm::quat expected = EulerToQuat(e);
        const glm::quat got = cache.Of(e);
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << e.x << " " << e.y << " " << e.z;
    }
}

// Repeats, changes back and forth, signed zeros and a NaN, in one running cache.
TEST(MathHelpers, EulerToQuatCacheGivesExactlyTheRotationOfTheAnglesAskedFor) {
    const glm::vec3 asked[] = {
        {0.f, 6.f, 0.f},  {0.f, 6.f, 0.f},   {0.f, 6.5f, 0.f}, {0.f, 6.f, 0.f},   {-0.f, 6.f, 0.f},
        {0.f, 6.f, 0.f},  {45.f, 35.f, 0.f}, {45.f, 35.f, -0.f}, {0.f, 0.f, 0.f}, {-0.f, -0.f, -0.f},
        {NAN, 1.f, 2.f},  {NAN, 1.f, 2.f},   {1e-30f, 720.f, -90.f},
    };
    EulerToQuatCache cache;
    for (const glm::vec3& e : asked)
        EXPECT_TRUE(SameBits(cache.Of(e), EulerToQuat(e))) << e.x << " " << e.y << " " << e.z;
}

TEST(MathHelpers, LerpClampAndInverseLerp) {
    EXPECT_FLOAT_EQ(Lerp(0.02f, 0.95f, 0.f), 0.02f);
    EXPECT_FLOAT_EQ(Lerp(0.02f, 0.95f, 1.5f), 0.95f);
    EXPECT_FLOAT_EQ(Lerp(0.f, 10.f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(LerpUnclamped(0.f, 10.f, 1.5f), 15.f);
    EXPECT_FLOAT_EQ(Clamp(5.f, -1.f, 1.f), 1.f);
    EXPECT_EQ(Clamp(-5, 1, 7), 1);
    EXPECT_FLOAT_EQ(InverseLerp(2.f, 4.f, 3.f), 0.5f);
    EXPECT_FLOAT_EQ(InverseLerp(2.f, 2.f, 3.f), 0.f);
    EXPECT_FLOAT_EQ(MoveTowards(0.f, 1.f, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(MoveTowards(0.f, 1.f, 3.f), 1.f);
}

TEST(MathHelpers, SmoothDampConvergesWithoutOvershoot) {
    glm::vec3 pos{0, 0, 0}, vel{0, 0, 0};
    const glm::vec3 target{10, 0, -5};
    float prevDist = glm::length(target - pos);
    float t = 0.f;
    while (t < 3.f) {
        pos = SmoothDamp(pos, target, vel, 0.3f, 1.f / 60.f);
        const float d = glm::length(target - pos);
        EXPECT_LE(d, prevDist + 1e-5f) << "never moves away from the target";
        EXPECT_GE(glm::dot(target - pos, target), -1e-4f) << "never passes the target";
        prevDist = d;
        t += 1.f / 60.f;
    }
    EXPECT_LT(prevDist, 1e-2f);
    // After about smoothTime the spring has covered most of the way.
    glm::vec3 p2{0, 0, 0}, v2{0, 0, 0};
    for (int i = 0; i < 18; ++i) p2 = SmoothDamp(p2, target, v2, 0.3f, 1.f / 60.f);
    EXPECT_GT(glm::length(p2), 0.5f * glm::length(target));
    // Speed cap.
    glm::vec3 p3{0, 0, 0}, v3{0, 0, 0};
    p3 = SmoothDamp(p3, glm::vec3(1000, 0, 0), v3, 0.1f, 0.1f, 5.f);
    EXPECT_LE(p3.x, 5.f * 0.1f + 1e-3f);
    // Zero delta changes nothing; the scalar form matches.
    float x = 0.f, vx = 0.f;
    EXPECT_FLOAT_EQ(SmoothDamp(x, 1.f, vx, 0.3f, 0.f), 0.f);
    for (int i = 0; i < 600; ++i) x = SmoothDamp(x, 1.f, vx, 0.3f, 1.f / 60.f);
    EXPECT_NEAR(x, 1.f, 1e-4f);
}

}  // namespace
}  // namespace platform::math
