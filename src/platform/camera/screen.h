// The size of the game's screen in pixels, set by the backend (headless: the
// phone portrait 750 x 1334 until someone changes it). Screen points have their
// origin at the bottom-left corner, x to the right, y up.
#pragma once

#include <glm/glm.hpp>

namespace platform {

class Screen {
public:
    static int Width();
    static int Height();
    static glm::vec2 Size();
    // Non-positive sizes are refused (logged) and leave the size unchanged.
    static void SetSize(int width, int height);
    static void Reset();  // back to 750 x 1334 (tests)

    static constexpr int kDefaultWidth = 750;
    static constexpr int kDefaultHeight = 1334;
};

}  // namespace platform
