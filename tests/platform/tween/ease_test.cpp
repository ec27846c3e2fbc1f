/*
 * Compares the easing function with independent closed formulas, at both ends, between them and
 * outside the range. One table pairs each curve with its formula and serves two of the tests, so a
 * curve added there is checked for both accuracy and clamping.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/ease.h"

namespace platform {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct EaseCase {
    const char* name;
    Ease ease;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    double (*closedForm)(double);
};

const EaseCase kCases[] = {
    {"Linear", Ease::Linear, [](double t) { return t; }},
    {"OutQuad", Ease::OutQuad, [](double t) { return -t * (t - 2.0); }},
    {"InSine", Ease::InSine, [](double t) { return -std::cos(t * kPi / 2.0) + 1.0; }},
    {"OutSine", Ease::OutSine, [](double t) { return std::sin(t * kPi / 2.0); }},
    {"InOutQuad", Ease::InOutQuad,
     [](double t) { return t < 0.5 ? 2.0 * t * t : -0.5 * ((2.0 * t - 1.0) * (2.0 * t - 3.0) - 1.0); }},
    {"Default is OutQuad", Ease::Default, [](double t) { return -t * (t - 2.0); }},
};

TEST(TweenEase, EndsAreExactAndInsideFollowsClosedForm) {
    for (const auto& c : kCases) {
        // The ends are compared exactly, so that a finished tween can land on its target without a
        // rounding error.
        EXPECT_EQ(EaseValue(c.ease, 0.f), 0.f) << c.name;
        EXPECT_EQ(EaseValue(c.ease, 1.f), 1.f) << c.name;
        for (float t : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f})
            EXPECT_NEAR(EaseValue(c.ease, t), c.closedForm(t), 1e-6) << c.name << " at " << t;
    }
}

TEST(TweenEase, MidpointsMatchKnownValues) {
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::InOutQuad, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::InOutQuad, 0.25f), 0.125f);
    // From the second half of the formula: 2t - 1 is 0.5 and 2t - 3 is -1.5, so -0.5 * (-0.75 - 1)
    // gives 0.875.
    EXPECT_FLOAT_EQ(EaseValue(Ease::InOutQuad, 0.75f), 0.875f);
    EXPECT_NEAR(EaseValue(Ease::InSine, 0.5f), 1.0 - std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(EaseValue(Ease::OutSine, 0.5f), std::sqrt(0.5), 1e-6);
}

TEST(TweenEase, OutOfRangeInputIsClamped) {
    for (const auto& c : kCases) {
        EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.f) << c.name;
        EXPECT_EQ(EaseValue(c.ease, 1.5f), 1.f) << c.name;
    }
}

}  // namespace
}  // namespace platform
