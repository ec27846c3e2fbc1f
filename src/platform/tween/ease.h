// Easing curves for tweens: map the elapsed fraction of a tween (0..1) to the
// fraction of the change applied. Ease::Default stands for OutQuad, the curve
// every tween gets when the caller names none.
#pragma once

#include <cmath>

namespace platform {

enum class Ease {
    Default,  // OutQuad
    Linear,
    OutQuad,
    InSine,
    OutSine,
    InOutQuad,
};

// `t` is clamped to [0,1]; every curve gives exactly 0 at 0 and 1 at 1.
// Inline: every running tween asks it once a frame.
inline float EaseValue(Ease ease, float t) {
    constexpr double kHalfPi = 1.57079632679489661923;
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    const double x = t;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::Default:
        case Ease::OutQuad: return static_cast<float>(x * (2.0 - x));
        case Ease::InSine: return static_cast<float>(1.0 - std::cos(x * kHalfPi));
        case Ease::OutSine: return static_cast<float>(std::sin(x * kHalfPi));
        case Ease::InOutQuad: {
            if (x < 0.5) return static_cast<float>(2.0 * x * x);
            const double r = 1.0 - x;
            return static_cast<float>(1.0 - 2.0 * r * r);
        }
    }
    return t;
}

}  // namespace platform
