// UI batching: the triangles images and labels become (fills, 9-slice,
// shadows, glyph boxes), where they land on screen, and how they are split
// into draw commands by texture and clip rectangle.
#include "platform/render/ui_batch.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/text.h"
#include "platform/ui/ui_raycaster.h"
#include "platform/ui/ui_fixture.h"

namespace platform {
namespace {

using ui_testing::UiTest;

float Area(const std::vector<UiVertex>& v, size_t first = 0, size_t count = SIZE_MAX) {
    float a = 0.f;
    const size_t end = count == SIZE_MAX ? v.size() : std::min(v.size(), first + count);
    for (size_t i = first; i + 3 <= end; i += 3) {
        const glm::vec2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
        a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

void Bounds(const std::vector<UiVertex>& v, glm::vec2& lo, glm::vec2& hi) {
    lo = glm::vec2(1e9f);
    hi = glm::vec2(-1e9f);
    for (const UiVertex& x : v) {
        lo = glm::min(lo, glm::vec2(x.position));
        hi = glm::max(hi, glm::vec2(x.position));
    }
}

class UiBatchTest : public UiTest {};

TEST_F(UiBatchTest, FilledImagesCoverTheirShareOfTheRect) {
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        glm::vec2 lo, hi;  // bounds of the filled part in a 100 x 60 rect at the origin
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, 0.25f, {0, 0}, {25, 60}},
        {FillMethod::Horizontal, 1, true, 0.25f, {75, 0}, {100, 60}},
        {FillMethod::Vertical, 0, true, 0.5f, {0, 0}, {100, 30}},
        {FillMethod::Vertical, 1, true, 0.5f, {0, 30}, {100, 60}},
        // From the bottom, a quarter turn clockwise covers the bottom-left quarter.
        {FillMethod::Radial360, 0, true, 0.25f, {0, 0}, {50, 30}},
        {FillMethod::Radial360, 0, false, 0.25f, {50, 0}, {100, 30}},
        {FillMethod::Radial360, 2, true, 0.5f, {50, 0}, {100, 60}},
        {FillMethod::Radial360, 0, true, 1.f, {0, 0}, {100, 60}},
        {FillMethod::Radial180, 0, true, 0.5f, {0, 0}, {50, 60}},
        {FillMethod::Radial90, 0, true, 1.f, {0, 0}, {100, 60}},
    };
    Node* canvas = MakeCanvas("Canvas");
    Image* image = MakeImage(canvas, "img", {0, 0}, {100, 60});
    image->SetType(ImageType::Filled);
    const Rect rect{0, 0, 100, 60};
    for (const Case& c : cases) {
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillClockwise(c.clockwise);
        image->SetFillAmount(c.amount);
        std::vector<UiVertex> v;
        AppendFilled(v, *image, rect, {0, 0, 1, 1}, Color{1.f});
        const std::string what = "method " + std::to_string(static_cast<int>(c.method)) + " origin " +
                                 std::to_string(c.origin) + " amount " + std::to_string(c.amount);
        EXPECT_NEAR(Area(v), 6000.f * c.amount, 6000.f * 0.01f) << what;
        glm::vec2 lo, hi;
        Bounds(v, lo, hi);
        EXPECT_NEAR(lo.x, c.lo.x, 0.01f) << what;
        EXPECT_NEAR(lo.y, c.lo.y, 0.01f) << what;
        EXPECT_NEAR(hi.x, c.hi.x, 0.01f) << what;
        EXPECT_NEAR(hi.y, c.hi.y, 0.01f) << what;
        // Texture coordinates follow the position inside the rect.
        for (const UiVertex& x : v) {
            EXPECT_NEAR(x.uv.x, x.position.x / 100.f, 1e-4f);
            EXPECT_NEAR(x.uv.y, x.position.y / 60.f, 1e-4f);
        }
    }
    image->SetFillAmount(0.f);
    std::vector<UiVertex> none;
    AppendFilled(none, *image, rect, {0, 0, 1, 1}, Color{1.f});
    EXPECT_TRUE(none.empty());
}

TEST_F(UiBatchTest, NineSliceKeepsCornersAndShrinksThemInSmallRects) {
    std::vector<UiVertex> v;
    // Borders left 10, bottom 10, right 20, top 20 of a 64 x 64 sprite.
    AppendSliced(v, Rect{0, 0, 100, 60}, {0, 0, 1, 1}, {10, 10, 20, 20}, {64, 64}, Color{1.f});
    ASSERT_EQ(v.size(), 9u * 6u);
    EXPECT_NEAR(Area(v), 6000.f, 0.1f);
    // First quad: the bottom-left corner, 10 x 10 with the sprite's corner texels.
    glm::vec2 lo, hi;
    std::vector<UiVertex> corner(v.begin(), v.begin() + 6);
    Bounds(corner, lo, hi);
    EXPECT_EQ(lo, glm::vec2(0, 0));
    EXPECT_EQ(hi, glm::vec2(10, 10));
    for (const UiVertex& x : corner) EXPECT_LE(x.uv.x, 10.f / 64.f + 1e-6f);
    // Last quad: the top-right corner, 20 x 20.
    std::vector<UiVertex> last(v.end() - 6, v.end());
    Bounds(last, lo, hi);
    EXPECT_EQ(lo, glm::vec2(80, 40));
    EXPECT_EQ(hi, glm::vec2(100, 60));

    // A rect narrower than both side borders: the borders share it, no middle column.
    v.clear();
    AppendSliced(v, Rect{0, 0, 15, 60}, {0, 0, 1, 1}, {10, 10, 20, 20}, {64, 64}, Color{1.f});
    EXPECT_EQ(v.size(), 6u * 6u);
    EXPECT_NEAR(Area(v), 15.f * 60.f, 0.1f);
    Bounds(v, lo, hi);
    EXPECT_EQ(hi.x, 15.f);
}

TEST_F(UiBatchTest, CanvasBecomesScreenTrianglesSplitOnlyByClip) {
    Node* canvas = MakeCanvas("Canvas");
    Image* a = MakeImage(canvas, "a", {-100, 200}, {100, 50});
    a->SetColor({1, 0, 0, 1});
    Image* b = MakeImage(canvas, "b", {100, 200}, {100, 50});
    b->SetColor({0, 1, 0, 1});
    RectTransform* maskRect = MakeRect(canvas, "mask", {0, -200}, {200, 100});
    maskRect->GetNode()->AddComponent<RectMask>();
    Image* inside = MakeImage(maskRect->GetNode(), "inside", {0, 0}, {400, 400});
    inside->SetColor({0, 0, 1, 1});
    Image* shadowed = MakeImage(canvas, "shadowed", {0, 0}, {40, 40});
    auto* shadow = shadowed->GetNode()->AddComponent<Shadow>();
    shadow->SetEffectDistance({3, -3});
    shadow->SetEffectColor({0, 0, 0, 0.5f});

    const SpriteSource sprites;
    const TextQuadSource text;
    const std::vector<UiCanvasBatch> order = CollectUiDrawOrder(scene());
    ASSERT_EQ(order.size(), 1u);
    const UiLayer layer = UiBatcher(sprites, text).Build(order[0]);
    EXPECT_FALSE(layer.worldSpace);
    // a, b in one command; the masked image clipped; the shadowed one (and its shadow) unclipped again.
    ASSERT_EQ(layer.commands.size(), 3u);
    EXPECT_FALSE(layer.commands[0].clip);
    EXPECT_EQ(layer.commands[0].vertexCount, 12u);
    EXPECT_TRUE(layer.commands[1].clip);
    EXPECT_EQ(layer.commands[1].clipRect, (Rect{Px({-100, -250}).x, Px({-100, -250}).y, 200, 100}));
    EXPECT_FALSE(layer.commands[2].clip);
    EXPECT_EQ(layer.commands[2].vertexCount, 12u);

    // Vertices are screen pixels: image a spans its rect around its centre.
    std::vector<UiVertex> first(layer.vertices.begin(), layer.vertices.begin() + 6);
    glm::vec2 lo, hi;
    Bounds(first, lo, hi);
    EXPECT_EQ(lo, Px({-150, 175}));
    EXPECT_EQ(hi, Px({-50, 225}));
    EXPECT_EQ(first[0].color, (Color{1, 0, 0, 1}));
    // The shadow comes first, offset and tinted; the image follows in its own colour.
    const size_t s = layer.commands[2].firstVertex;
    std::vector<UiVertex> shadowTris(layer.vertices.begin() + static_cast<long>(s),
                                     layer.vertices.begin() + static_cast<long>(s) + 6);
    Bounds(shadowTris, lo, hi);
    EXPECT_EQ(lo, Px({-17, -23}));
    EXPECT_EQ(layer.vertices[s].color, (Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(layer.vertices[s + 6].color, (Color{1, 1, 1, 1}));

    // Hidden images draw nothing.
    b->GetNode()->SetActive(false);
    EXPECT_EQ(UiBatcher(sprites, text).Build(CollectUiDrawOrder(scene())[0]).commands[0].vertexCount, 6u);
}

TEST_F(UiBatchTest, PlaceholderTextBoxesFollowAlignmentAndLines) {
    Node* canvas = MakeCanvas("Canvas");
    RectTransform* rt = MakeRect(canvas, "label", {0, 0}, {200, 100});
    Text* label = rt->GetNode()->AddComponent<Text>();
    label->SetText("ab c\nde");
    label->SetFontSize(20);
    label->SetAlignment(TextAnchor::MiddleCenter);
    std::vector<GlyphQuad> glyphs;
    TextQuadSource().Layout(*label, Rect{-100, -50, 200, 100}, glyphs);
    ASSERT_EQ(glyphs.size(), 5u);  // spaces and line breaks draw nothing
    // Line one is four advances (40) wide, centred: starts at -20; line two starts at -10.
    EXPECT_NEAR(glyphs[0].min.x, -20.f + 1.f, 1e-4f);
    EXPECT_NEAR(glyphs[3].min.x, -10.f + 1.f, 1e-4f);
    EXPECT_GT(glyphs[0].min.y, glyphs[3].min.y);  // the second line lies below
    // The two lines sit around the middle.
    EXPECT_NEAR((glyphs[0].max.y + glyphs[3].min.y) * 0.5f, 0.f, 6.f);

    label->SetText("<color=#FF0000>x</color>");
    glyphs.clear();
    TextQuadSource().Layout(*label, Rect{-100, -50, 200, 100}, glyphs);
    EXPECT_EQ(glyphs.size(), 1u);  // markup is not drawn
}

}  // namespace
}  // namespace platform
