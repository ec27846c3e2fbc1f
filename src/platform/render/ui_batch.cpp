/*
 * Turns UI graphics into triangle lists and draw commands. UiBatcher::Build takes a canvas's
 * graphics in order, has GraphicTriangles produce vertices in the rect's own space with one
 * texture id per vertex, then moves them through the node's matrix and joins neighbours that share
 * texture and clip. The Append helpers add whole triangles to the end of a list, and later steps
 * rely on that grouping by three. Rects have y pointing up, so a rect's minimum is its bottom left
 * corner.
 */
#include "platform/render/ui_batch.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/scene/node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_raycaster.h"

namespace platform {
namespace {

// Maps a point in the rect linearly to the uv range held as (min u, min v, max u, max v). For u
// from 0 to 0.5 and a rect 100 wide, a point 50 from the left gets u = 0.25. The tiny lower bound
// avoids dividing by an empty side.
glm::vec2 UvAt(const glm::vec4& uv, const Rect& rect, glm::vec2 p) {
    const glm::vec2 t((p.x - rect.x) / std::max(rect.width, 1e-6f), (p.y - rect.y) / std::max(rect.height, 1e-6f));
    return {uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y};
}

void AppendTri(std::vector<UiVertex>& out, glm::vec2 a, glm::vec2 b, glm::vec2 c, const Rect& rect,
               const glm::vec4& uv, const Color& color) {
    for (glm::vec2 p : {a, b, c}) out.push_back({glm::vec3(p, 0.f), UvAt(uv, rect, p), color});
}

// Where a ray from `c` at `angle` (radians, counter-clockwise from +x) leaves the rect.
glm::vec2 RayToEdge(const Rect& rect, glm::vec2 c, float angle) {
    // Computes the distance to each side the ray is heading for and keeps the shortest, since that
    // side is met first. In a 100 x 50 rect, a ray from the centre at 45 degrees reaches the right
    // side at 70.7 and the top at 35.4, so it leaves through the top at (75, 50).
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (rect.x + rect.width - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (rect.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (rect.y + rect.height - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (rect.y - c.y) / d.y);
    if (t > 1e29f) t = 0.f;
    // A centre on the edge with a ray pointing outwards gives t = 0, so the point stays on the
    // centre and its triangle collapses.
    return c + d * std::max(t, 0.f);
}

void AppendFan(std::vector<UiVertex>& out, const Rect& rect, glm::vec2 centre, float startDeg, float sweepDeg,
               bool clockwise, const glm::vec4& uv, const Color& color) {
    if (sweepDeg <= 0.f) return;
    // Sample the sweep finely and add the rect's corners, so the fan's outline
    // follows the rect's edges exactly.
    const float dir = clockwise ? -1.f : 1.f;
    // Angles are counted from the start in the direction of the sweep, from 0 to sweepDeg, so both
    // directions share the same sorting and limits.
    std::vector<float> angles;
    // Steps are at most 15 degrees: a sweep of 100 gives 7 steps of about 14.3.
    const int steps = std::max(1, static_cast<int>(std::ceil(sweepDeg / 15.f)));
    for (int i = 0; i <= steps; ++i) angles.push_back(sweepDeg * static_cast<float>(i) / static_cast<float>(steps));
    const glm::vec2 corners[4] = {rect.Min(), {rect.x + rect.width, rect.y}, rect.Max(), {rect.x, rect.y + rect.height}};
    for (const glm::vec2& k : corners) {
        const glm::vec2 v = k - centre;
        // A fan centred on a corner has no direction towards that corner.
        if (glm::length(v) < 1e-5f) continue;
        float a = glm::degrees(std::atan2(v.y, v.x));
        float rel = (a - startDeg) * dir;
        // Brings the angle into 0 to 360 even when negative: -90 becomes 270. One fmod alone would
        // keep the sign.
        rel = std::fmod(std::fmod(rel, 360.f) + 360.f, 360.f);
        // Corners outside the sweep are left out, and those almost on its ends would only add
        // sliver triangles.
        if (rel > 1e-3f && rel < sweepDeg - 1e-3f) angles.push_back(rel);
    }
    std::sort(angles.begin(), angles.end());
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        const glm::vec2 a = RayToEdge(rect, centre, glm::radians(startDeg + dir * angles[i]));
        const glm::vec2 b = RayToEdge(rect, centre, glm::radians(startDeg + dir * angles[i + 1]));
        AppendTri(out, centre, a, b, rect, uv, color);
    }
}

// Clip rectangle (screen pixels) from the masks above a node on an overlay canvas.
bool MaskClip(const Node* node, Rect& clip) {
    bool any = false;
    // The walk starts at the node itself, so a mask beside the graphic clips it too, and goes on
    // to the root to combine nested masks.
    for (const Node* n = node; n; n = n->Parent()) {
        const RectMask* mask = n->GetComponent<RectMask>();
        if (!mask || !mask->IsActiveAndEnabled()) continue;
        const RectTransform* rt = n->GetComponent<RectTransform>();
        if (!rt) continue;
        // The clip is the upright box round the corners, so a rotated mask clips to its bounds and
        // not to its tilted outline.
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (const glm::vec3& c : rt->WorldCorners()) {
            lo = glm::min(lo, glm::vec2(c));
            hi = glm::max(hi, glm::vec2(c));
        }
        Rect r{lo.x, lo.y, std::max(0.f, hi.x - lo.x), std::max(0.f, hi.y - lo.y)};
        if (any) {
            // Intersects with the masks found so far. Ranges 0 to 100 and 150 to 200 do not meet,
            // which gives width 0, and Build then drops the graphic.
            const glm::vec2 a = glm::max(clip.Min(), r.Min()), b = glm::min(clip.Max(), r.Max());
            r = Rect{a.x, a.y, std::max(0.f, b.x - a.x), std::max(0.f, b.y - a.y)};
        }
        clip = r;
        any = true;
    }
    return any;
}

}  // namespace

// The base source knows no sprites, so images drawn with it use the default SpriteInfo.
bool SpriteSource::Find(const std::string&, SpriteInfo&) const { return false; }

// Lays text out as plain blocks in the white texture, one per visible character, each half the
// font size wide. No glyph shapes or font metrics are involved.
void TextQuadSource::Layout(const Text& text, const Rect& rect, std::vector<GlyphQuad>& out) const {
    const std::string plain = text.RichText() ? StripRichText(text.GetText()) : text.GetText();
    if (plain.empty()) return;
    const float size = static_cast<float>(std::max(1, text.ResolvedFontSize()));
    const float advance = size * 0.5f, lineHeight = size * std::max(0.1f, text.LineSpacing());
    const bool wrap = text.HorizontalOverflow() == HorizontalWrapMode::Wrap && rect.width > 0.f;
    // At font size 20 the advance is 10, so a rect 95 wide holds 9 characters. At least one is
    // allowed, or a narrow rect could never place text; without wrapping the limit is out of
    // practical reach.
    const int perLine = wrap ? std::max(1, static_cast<int>(rect.width / advance)) : 1 << 30;
    // Lines of characters (UTF-8 continuation bytes do not advance).
    std::vector<std::vector<bool>> lines(1);
    for (size_t i = 0; i < plain.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(plain[i]);
        if (ch == '\n') {
            lines.emplace_back();
            continue;
        }
        if ((ch & 0xC0) == 0x80) continue;
        // Lines break at the character limit, not between words.
        if (static_cast<int>(lines.back().size()) >= perLine) lines.emplace_back();
        // Blanks are stored as false: they move the pen on but draw no quad.
        lines.back().push_back(ch != ' ' && ch != '\t');
    }
    const int anchor = static_cast<int>(text.Alignment());
    // Relies on the alignment values running row by row, three columns each: 5 gives column 2 and
    // row 1, the middle right.
    const int column = anchor % 3, row = anchor / 3;  // 0 upper, 1 middle, 2 lower
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // Upper alignment starts at the rect's top edge; the other rows move the start so that the
    // whole block is centred or ends at the bottom.
    float top = rect.y + rect.height;
    if (row == 1) top = rect.y + rect.height * 0.5f + blockHeight * 0.5f;
    if (row == 2) top = rect.y + blockHeight;
    for (size_t l = 0; l < lines.size(); ++l) {
        const float lineTop = top - lineHeight * static_cast<float>(l);
        // Drops lines that reach more than half a unit below the rect. The first line is kept even
        // if it does not fit.
        if (text.VerticalOverflow() == VerticalWrapMode::Truncate && rect.height > 0.f &&
            lineTop - lineHeight < rect.y - 0.5f && l > 0)
            break;
        const float width = advance * static_cast<float>(lines[l].size());
        float x = rect.x;
        if (column == 1) x = rect.x + (rect.width - width) * 0.5f;
        if (column == 2) x = rect.x + rect.width - width;
        // The block is 0.6 of the font size tall, so starting 0.3 below the line's middle centres
        // it.
        const float baseY = lineTop - lineHeight * 0.5f - size * 0.3f;
        for (bool visible : lines[l]) {
            if (visible)
                out.push_back({{x + advance * 0.1f, baseY}, {x + advance * 0.9f, baseY + size * 0.6f},
                               {0.f, 0.f, 1.f, 1.f}, kWhiteTexture, text.DrawColor()});
            x += advance;
        }
    }
}

void AppendQuad(std::vector<UiVertex>& out, glm::vec2 min, glm::vec2 max, glm::vec4 uv, const Color& color) {
    const UiVertex a{{min.x, min.y, 0}, {uv.x, uv.y}, color}, b{{max.x, min.y, 0}, {uv.z, uv.y}, color},
        c{{max.x, max.y, 0}, {uv.z, uv.w}, color}, d{{min.x, max.y, 0}, {uv.x, uv.w}, color};
    // Two triangles sharing the diagonal from a to c, both counter-clockwise with y up.
    out.insert(out.end(), {a, b, c, a, c, d});
}

// Cuts the rect into a 3 x 3 grid: corners keep their border size, edges stretch along one axis
// and the middle along both. Borders are ordered left, bottom, right, top. With both `flatCenter`
// and `plainOut` given, the middle goes to `plainOut` as a tinted plain quad.
void AppendSliced(std::vector<UiVertex>& out, const Rect& rect, const glm::vec4& uv, const glm::vec4& border,
                  const glm::vec2& spriteSize, const Color& color, const glm::vec4* flatCenter,
                  std::vector<UiVertex>* plainOut) {
    glm::vec4 b = glm::max(border, glm::vec4(0.f));
    // Borders wider than the rect shrink in proportion (as the image would).
    const float sx = b.x + b.z > rect.width && b.x + b.z > 0 ? rect.width / (b.x + b.z) : 1.f;
    // A rect 30 high with borders of 20 and 20 gives 0.75, so each takes 15 and the middle row
    // vanishes.
    const float sy = b.y + b.w > rect.height && b.y + b.w > 0 ? rect.height / (b.y + b.w) : 1.f;
    const float xs[4] = {rect.x, rect.x + b.x * sx, rect.x + rect.width - b.z * sx, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + b.y * sy, rect.y + rect.height - b.w * sy, rect.y + rect.height};
    // Uv units per sprite pixel: a sprite 64 pixels wide covering u 0 to 0.5 gives 0.0078, so a
    // border of 16 pixels spans 0.125.
    const glm::vec2 px(spriteSize.x > 0 ? (uv.z - uv.x) / spriteSize.x : 0.f,
                       spriteSize.y > 0 ? (uv.w - uv.y) / spriteSize.y : 0.f);
    // The uv lines use the unshrunk border, so a squeezed corner still shows its full piece of the
    // image.
    const float us[4] = {uv.x, uv.x + border.x * px.x, uv.z - border.z * px.x, uv.z};
    const float vs[4] = {uv.y, uv.y + border.y * px.y, uv.w - border.w * px.y, uv.w};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Missing borders and squeezed middles leave empty cells, which need no triangles.
            if (xs[i + 1] - xs[i] <= 0.f || ys[j + 1] - ys[j] <= 0.f) continue;
            if (i == 1 && j == 1 && flatCenter && plainOut) {
                const Color c(color.r * flatCenter->r, color.g * flatCenter->g, color.b * flatCenter->b,
                              color.a * flatCenter->a);
                AppendQuad(*plainOut, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, glm::vec4(0.f, 0.f, 1.f, 1.f), c);
                continue;
            }
            AppendQuad(out, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j], us[i + 1], vs[j + 1]}, color);
        }
}

// Draws the visible part of a partly filled image. Straight fills crop the rect and its uv
// together, so the picture is uncovered and not squeezed; radial fills are fans that cut the rect
// by angle.
void AppendFilled(std::vector<UiVertex>& out, const Image& image, const Rect& rect, const glm::vec4& uv,
                  const Color& color) {
    const float f = image.FillAmount();
    if (f <= 0.f) return;
    const int origin = image.FillOrigin();
    const bool cw = image.FillClockwise();
    switch (image.GetFillMethod()) {
        case FillMethod::Horizontal: {
            // An amount of 0.25 on a rect 200 wide draws 50 units with a quarter of the u range,
            // held to the right side when the origin is 1.
            const float w = rect.width * f;
            const float x0 = origin == 1 ? rect.x + rect.width - w : rect.x;
            const Rect part{x0, rect.y, w, rect.height};
            AppendQuad(out, part.Min(), part.Max(),
                       {UvAt(uv, rect, part.Min()).x, uv.y, UvAt(uv, rect, part.Max()).x, uv.w}, color);
            return;
        }
        case FillMethod::Vertical: {
            const float h = rect.height * f;
            const float y0 = origin == 1 ? rect.y + rect.height - h : rect.y;
            const Rect part{rect.x, y0, rect.width, h};
            AppendQuad(out, part.Min(), part.Max(),
                       {uv.x, UvAt(uv, rect, part.Min()).y, uv.z, UvAt(uv, rect, part.Max()).y}, color);
            return;
        }
        case FillMethod::Radial360: {
            static constexpr float kStart[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left
            // The double modulo keeps the index within 0 to 3 for negative origins as well: -1
            // becomes 3.
            AppendFan(out, rect, rect.Center(), kStart[((origin % 4) + 4) % 4], 360.f * f, cw, uv, color);
            return;
        }
        case FillMethod::Radial180: {
            // Centre on the origin edge; the fan sweeps the half facing inwards.
            static constexpr float kInward[4] = {90.f, 0.f, -90.f, 180.f};  // bottom, left, top, right
            const int o = ((origin % 4) + 4) % 4;
            const glm::vec2 centres[4] = {{rect.Center().x, rect.y},
                                          {rect.x, rect.Center().y},
                                          {rect.Center().x, rect.y + rect.height},
                                          {rect.x + rect.width, rect.Center().y}};
            // The sweep begins a quarter turn to one side of the inward direction. From the bottom
            // edge, inward is 90 degrees, so a clockwise fill starts at 180 and reaches 0 when
            // full.
            AppendFan(out, rect, centres[o], kInward[o] + (cw ? 90.f : -90.f), 180.f * f, cw, uv, color);
            return;
        }
        case FillMethod::Radial90: {
            static constexpr float kInward[4] = {45.f, -45.f, -135.f, 135.f};  // bl, tl, tr, br
            const int o = ((origin % 4) + 4) % 4;
            const glm::vec2 centres[4] = {rect.Min(), {rect.x, rect.y + rect.height}, rect.Max(),
                                          {rect.x + rect.width, rect.y}};
            // The same with an eighth of a turn: from the bottom left corner a clockwise fill runs
            // from 90 degrees down to 0.
            AppendFan(out, rect, centres[o], kInward[o] + (cw ? 45.f : -45.f), 90.f * f, cw, uv, color);
            return;
        }
    }
}

// Appends one graphic's triangles and keeps `textures` as long as `out`, one id per vertex. Both
// lists must have equal length on entry; Build passes them empty.
void UiBatcher::GraphicTriangles(const Graphic& graphic, const Rect& rect, std::vector<UiVertex>& out,
                                 std::vector<int>& textures) const {
    const Color color = graphic.DrawColor();
    if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        std::vector<GlyphQuad> glyphs;
        m_text->Layout(*text, rect, glyphs);
        for (const GlyphQuad& g : glyphs) {
            AppendQuad(out, g.min, g.max, g.uv, g.color);
            // Resizing fills only the new entries, so earlier glyphs keep their own texture.
            textures.resize(out.size(), g.texture);
        }
        return;
    }
    const auto* image = dynamic_cast<const Image*>(&graphic);
    // Graphics that are neither text nor image draw nothing.
    if (!image) return;
    SpriteInfo sprite;
    const bool hasSprite = !image->Sprite().empty() && m_sprites->Find(image->Sprite(), sprite);
    if (!hasSprite) sprite = SpriteInfo{};
    switch (image->Type()) {
        case ImageType::Filled: AppendFilled(out, *image, rect, sprite.uv, color); break;
        case ImageType::Sliced:
            // Without a sprite or a border there is nothing to slice, and the case falls through
            // to a plain quad.
            if (hasSprite && sprite.border != glm::vec4(0.f)) {
                if (sprite.flatCenter) {
                    // The plain middle first, then the textured frame round it.
                    const size_t start = out.size();
                    std::vector<UiVertex> plain;
                    AppendSliced(out, rect, sprite.uv, sprite.border, sprite.size, color, &sprite.centerColor, &plain);
                    // Inserting the middle before the frame shifts the frame's vertices back, so
                    // the ids are set in two steps: the plain vertices get the white texture here,
                    // and the final resize gives the rest the sprite's.
                    out.insert(out.begin() + static_cast<std::ptrdiff_t>(start), plain.begin(), plain.end());
                    textures.resize(start + plain.size(), kWhiteTexture);
                    break;
                }
                AppendSliced(out, rect, sprite.uv, sprite.border, sprite.size, color);
                break;
            }
            [[fallthrough]];
        default: AppendQuad(out, rect.Min(), rect.Max(), sprite.uv, color); break;
    }
    textures.resize(out.size(), sprite.texture);
}

UiLayer UiBatcher::Build(const UiCanvasBatch& batch) const {
    UiLayer layer;
    // Overlay canvases, and batches without a canvas, count as screen space; only those layers use
    // mask clips.
    layer.worldSpace = batch.canvas && !batch.canvas->IsOverlay();
    std::vector<UiVertex> local;
    std::vector<int> textures;
    for (const Graphic* g : batch.graphics) {
        if (!g || !g->GetNode()) continue;
        const RectTransform* rt = g->Rect();
        if (!rt) continue;
        const Rect rect = rt->GetRect();
        local.clear();
        textures.clear();
        // A shadow or outline draws first, offset and tinted.
        if (const Shadow* shadow = g->GetNode()->GetComponent<Shadow>(); shadow && shadow->IsActiveAndEnabled()) {
            std::vector<UiVertex> base;
            std::vector<int> baseTex;
            // The graphic's triangles are made once and then copied for each offset, ahead of the
            // graphic itself so that it covers them.
            GraphicTriangles(*g, rect, base, baseTex);
            Color tint = shadow->EffectColor();
            // The shadow fades with its graphic: a tint alpha of 0.5 on a half transparent graphic
            // gives 0.25.
            if (shadow->UseGraphicAlpha()) tint.a *= g->DrawColor().a;
            const glm::vec2 d = shadow->EffectDistance();
            std::vector<glm::vec2> offsets{d};
            // An outline is four copies on the diagonals: a distance of (1, -1) adds (-1, -1), (1,
            // 1) and (-1, 1).
            if (shadow->GetStyle() == Shadow::Style::Outline) offsets = {d, {-d.x, d.y}, {d.x, -d.y}, -d};
            for (const glm::vec2& o : offsets)
                for (size_t i = 0; i < base.size(); ++i) {
                    UiVertex v = base[i];
                    v.position += glm::vec3(o, 0.f);
                    // The tint replaces the vertex colour, so a coloured graphic does not stain
                    // its shadow.
                    v.color = tint;
                    local.push_back(v);
                    textures.push_back(baseTex[i]);
                }
        }
        GraphicTriangles(*g, rect, local, textures);
        if (local.empty()) continue;
        UiDrawCommand cmd;
        if (!layer.worldSpace) cmd.clip = MaskClip(g->GetNode(), cmd.clipRect);
        // A graphic masked away completely is dropped before its vertices are transformed.
        if (cmd.clip && (cmd.clipRect.width <= 0.f || cmd.clipRect.height <= 0.f)) continue;
        const glm::mat4& m = g->GetNode()->LocalToWorldMatrix();
        for (size_t i = 0; i < local.size(); ++i) {
            // A triangle with no alpha anywhere blends to nothing: raycast blockers and faded-out
            // images would still cost a full pass of the screen in fill rate.
            if (i % 3 == 0 && i + 2 < local.size() && local[i].color.a <= 0.f && local[i + 1].color.a <= 0.f &&
                local[i + 2].color.a <= 0.f) {
                // Together with the loop's own step this passes over three vertices, so `i` stays
                // on a triangle boundary.
                i += 2;
                continue;
            }
            UiVertex v = local[i];
            v.position = glm::vec3(m * glm::vec4(v.position, 1.f));
            cmd.texture = textures[i];
            UiDrawCommand* last = layer.commands.empty() ? nullptr : &layer.commands.back();
            // Only the latest command can be extended. Joining with an earlier one would save a
            // draw but change which graphic lies on top. The clip rects are compared only when
            // clipping is on.
            if (!last || last->texture != cmd.texture || last->clip != cmd.clip ||
                (cmd.clip && !(last->clipRect == cmd.clipRect))) {
                cmd.firstVertex = layer.vertices.size();
                cmd.vertexCount = 0;
                layer.commands.push_back(cmd);
                // Adding a command may move the list in memory, so the pointer is taken again.
                last = &layer.commands.back();
            }
            layer.vertices.push_back(v);
            ++last->vertexCount;
        }
    }
    return layer;
}

}  // namespace platform
