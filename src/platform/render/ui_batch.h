// Turns the UI model into textured, coloured triangles for the renderer: one
// vertex list per sorting canvas, split into draw commands only where the
// texture or the clip rectangle changes. Images become quads (simple,
// 9-slice, horizontal / vertical fill, radial fans), texts become glyph quads
// from the TextQuadSource, shadows a tinted copy underneath. Vertices are in
// world space: screen pixels for overlay canvases, scene units for world ones.
//   UiBatcher b(sprites, text);
//   for (const UiCanvasBatch& c : CollectUiDrawOrder(scene)) layers.push_back(b.Build(c));
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/ui_types.h"

namespace platform {

class Canvas;
class Graphic;
class Image;
class Text;
struct UiCanvasBatch;

// Texture 0 is the renderer's plain white texel.
constexpr int kWhiteTexture = 0;

struct SpriteInfo {
    int texture = kWhiteTexture;
    glm::vec4 uv{0.f, 0.f, 1.f, 1.f};  // u0, v0, u1, v1
    glm::vec4 border{0.f};             // 9-slice borders in pixels: left, bottom, right, top
    glm::vec2 size{0.f};               // pixels
    // The texel colour when the middle of a 9-slice sprite (and the texel
    // ring round it) is one colour: that part is then drawn without the texture,
    // which spares the software rasteriser a texture fetch over the largest areas.
    bool flatCenter = false;
    glm::vec4 centerColor{1.f};
};

// Where sprite names ("Atlas/UI/money2") are found; the default knows none
// (images then draw as rectangles of their colour).
class SpriteSource {
public:
    virtual ~SpriteSource() = default;
    virtual bool Find(const std::string& name, SpriteInfo& info) const;
};

struct GlyphQuad {
    glm::vec2 min{0.f}, max{0.f};  // in the label's rect space
    glm::vec4 uv{0.f, 0.f, 1.f, 1.f};
    int texture = kWhiteTexture;
    Color color{1.f};
};

// Lays a label out into glyph quads. The default draws every visible
// character as a box of the text's colour, on lines broken like the headless
// measurer breaks them (a stand-in until real fonts are installed).
class TextQuadSource {
public:
    virtual ~TextQuadSource() = default;
    virtual void Layout(const Text& text, const Rect& rect, std::vector<GlyphQuad>& out) const;
};

struct UiVertex {
    glm::vec3 position{0.f};
    glm::vec2 uv{0.f};
    Color color{1.f};
};

struct UiDrawCommand {
    int texture = kWhiteTexture;
    size_t firstVertex = 0;
    size_t vertexCount = 0;
    bool clip = false;
    Rect clipRect;  // screen pixels (overlay canvases only)
};

struct UiLayer {
    bool worldSpace = false;  // drawn with the scene camera; otherwise in screen pixels
    std::vector<UiVertex> vertices;  // three per triangle
    std::vector<UiDrawCommand> commands;
};

class UiBatcher {
public:
    UiBatcher(const SpriteSource& sprites, const TextQuadSource& text) : m_sprites(&sprites), m_text(&text) {}

    UiLayer Build(const UiCanvasBatch& canvas) const;
    // The triangles of one graphic in its node's rect space (before the node's matrix).
    void GraphicTriangles(const Graphic& graphic, const Rect& rect, std::vector<UiVertex>& out,
                          std::vector<int>& textures) const;

private:
    const SpriteSource* m_sprites;
    const TextQuadSource* m_text;
};

// Building blocks, in rect space (exposed for tests).
void AppendQuad(std::vector<UiVertex>& out, glm::vec2 min, glm::vec2 max, glm::vec4 uv, const Color& color);
// 9-slice: `border` (left, bottom, right, top) in rect units, shrunk evenly when the rect is smaller.
// With `flatCenter` and `plainOut`, the middle goes to `plainOut` as a plain quad tinted by that colour.
void AppendSliced(std::vector<UiVertex>& out, const Rect& rect, const glm::vec4& uv, const glm::vec4& border,
                  const glm::vec2& spriteSize, const Color& color, const glm::vec4* flatCenter = nullptr,
                  std::vector<UiVertex>* plainOut = nullptr);
// A filled image: Horizontal / Vertical cut the rect, radial fills sweep a fan
// from the origin edge / corner (0 = bottom, 1 = right, 2 = top, 3 = left for
// Radial360; corners / edges counted the same way for Radial90 / Radial180).
void AppendFilled(std::vector<UiVertex>& out, const Image& image, const Rect& rect, const glm::vec4& uv,
                  const Color& color);

}  // namespace platform
