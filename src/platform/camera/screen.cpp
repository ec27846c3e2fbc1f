/*
 * Holds one process-wide pixel size that Width, Height and Size read; SetSize replaces both sides
 * together, or logs an error and keeps the old pair when either side is zero or negative.
 */
#include "platform/camera/screen.h"

#include <fmt/format.h>

#include "platform/log.h"

namespace platform {
namespace {
int g_width = Screen::kDefaultWidth;
int g_height = Screen::kDefaultHeight;
}  // namespace

int Screen::Width() { return g_width; }
int Screen::Height() { return g_height; }
glm::vec2 Screen::Size() { return {static_cast<float>(g_width), static_cast<float>(g_height)}; }

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error(fmt::format("Screen size {}x{} refused: both sides must be positive", width, height));
        return;
    }
    g_width = width;
    g_height = height;
}

void Screen::Reset() {
    g_width = kDefaultWidth;
    g_height = kDefaultHeight;
}

}  // namespace platform
