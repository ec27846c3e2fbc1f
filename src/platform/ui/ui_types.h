// Small value types shared by the UI toolkit: rectangles, colours, the nine
// alignment anchors and layout padding.
#pragma once

#include <glm/glm.hpp>

namespace platform {

// RGBA, each 0..1.
using Color = glm::vec4;

struct Rect {
    float x = 0.f;  // minimum corner
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside.
    bool Contains(const glm::vec2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

// Row-major from the top: UpperLeft = 0 ... LowerRight = 8.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };

struct Padding {
    float left = 0.f;
    float right = 0.f;
    float top = 0.f;
    float bottom = 0.f;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
};

}  // namespace platform
