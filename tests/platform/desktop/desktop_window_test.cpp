// The window shows the portrait screen letterboxed; window points map back to
// game screen points through the same box (bottom-left origin, logical pixels).
#include "platform/desktop/desktop_window.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DesktopWindowTest, ViewportKeepsTheAspectAndCentres) {
    const glm::ivec2 logical(750, 1334);
    struct Case {
        glm::ivec2 window;
        glm::ivec4 viewport;
    };
    const Case cases[] = {
        {{750, 1334}, {0, 0, 750, 1334}},
        {{375, 667}, {0, 0, 375, 667}},
        {{1000, 1334}, {125, 0, 750, 1334}},   // wider: bars left and right
        {{750, 2000}, {0, 333, 750, 1334}},    // taller: bars above and below
        {{0, 100}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopWindow::FitViewport(c.window, logical), c.viewport)
            << "window " << c.window.x << "x" << c.window.y;
}

TEST(DesktopWindowTest, WindowPointsBecomeScreenPoints) {
    const glm::ivec2 logical(750, 1334);
    struct Case {
        glm::ivec2 window;
        glm::vec2 point;     // window units, top-left origin
        glm::vec2 expected;  // screen pixels, bottom-left origin
    };
    const Case cases[] = {
        {{750, 1334}, {0, 0}, {0, 1334}},
        {{750, 1334}, {750, 1334}, {750, 0}},
        {{375, 667}, {187.5f, 333.5f}, {375, 667}},
        {{1000, 1334}, {125, 1334}, {0, 0}},     // left bar edge is the screen's left edge
        {{750, 2000}, {0, 333}, {0, 1334}},      // top bar edge is the screen's top
        {{750, 2000}, {375, 1000}, {375, 667}},
    };
    for (const Case& c : cases) {
        const glm::vec2 p = DesktopWindow::WindowToScreen(c.point, c.window, logical);
        EXPECT_NEAR(p.x, c.expected.x, 0.01f) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(p.y, c.expected.y, 0.01f) << c.point.x << "," << c.point.y;
    }
}

}  // namespace
}  // namespace platform
