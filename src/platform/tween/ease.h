// Easing curves for tweens: map the elapsed fraction of a tween (0..1) to the
// fraction of the change applied. Ease::Default stands for OutQuad, the curve
// every tween gets when the caller names none.
#pragma once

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
float EaseValue(Ease ease, float t);

}  // namespace platform
