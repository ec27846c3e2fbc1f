/*
 * Looks up sprites by name and lays out labels as glyph quads, checking the texture ids, borders
 * and positions that come back. Both sources send their pixels through upload hooks that here only
 * count calls and hand out ids, so a test can tell a new texture from a refreshed one without a
 * GPU. The active text measurer and the sprite catalog are process-wide, so the fixture resets
 * them after each test. A test skips itself when its atlases or fonts are not there.
 */
#include "platform/render/atlas_sources.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/sprites/sprite_catalog.h"
#include "platform/text/font_text_measurer.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"

namespace platform {
namespace {

// The hooks capture `this`, so an Uploads must stay in place and outlive the source built from it.
// lastMono starts at -1 to keep "nothing uploaded yet" apart from false (0) and true (1).
struct Uploads {
    int adds = 0, updates = 0, lastMono = -1;
    TextureUpload Hooks() {
        return {[this](int, int, const unsigned char*, bool mono) {
                    lastMono = mono;
                    // The first texture gets id 100 and leaves adds at 1; a second one would get
                    // 101.
                    return 100 + adds++;
                },
                [this](int, int, int, const unsigned char*, bool) { ++updates; }};
    }
};

class AtlasSourcesTest : public ui_testing::UiTest {
protected:
    void TearDown() override {
        // The measurer is a local of the test body and is gone by now, so the global pointer to it
        // must not stay.
        TextMeasurer::SetActive(nullptr);
        SpriteCatalog::Global().Reset();
        UiTest::TearDown();
    }
};

TEST_F(AtlasSourcesTest, SpritesComeFromTheirAtlasWithBordersAndOneTexturePerImage) {
    if (SpriteCatalog::Global().AtlasFile("UI").empty()) GTEST_SKIP() << "no sprite atlases built";
    Uploads up;
    CatalogSpriteSource sprites(up.Hooks());
    SpriteInfo button, coin;
    // The two lookups spell the folder differently, "Atlas/UI/" and "UI/", yet must end at the
    // same atlas image.
    ASSERT_TRUE(sprites.Find("Atlas/UI/btn_green", button));
    ASSERT_TRUE(sprites.Find("UI/money2", coin));
    EXPECT_EQ(up.adds, 1);  // one atlas image, uploaded once
    EXPECT_EQ(up.lastMono, 0);
    EXPECT_EQ(button.texture, 100);
    EXPECT_GT(button.border.x, 0.f);
    EXPECT_EQ(coin.border, glm::vec4(0.f));
    EXPECT_EQ(coin.size, glm::vec2(128.f, 128.f));
    EXPECT_GT(coin.uv.y, coin.uv.w);  // v0 (bottom edge) lies below v1 in rows counted from the top
    SpriteInfo none;
    EXPECT_FALSE(sprites.Find("Atlas/UI/no_such_icon", none));
}

TEST_F(AtlasSourcesTest, LabelsBecomeGlyphQuadsOnUploadedAtlasPages) {
    text::TextEngine engine;
    if (!engine.HasFonts()) GTEST_SKIP() << "fonts not installed";
    text::FontTextMeasurer measurer(engine);
    TextMeasurer::SetActive(&measurer);
    Node* canvas = MakeCanvas("Canvas");
    auto* label = MakeRect(canvas, "txt", {0, 0}, {300, 60})->GetNode()->AddComponent<Text>();
    label->SetText("Collect");
    label->SetFontSize(30);
    Uploads up;
    FontQuadSource source(up.Hooks());
    const Rect rect{-150.f, -30.f, 300.f, 60.f};
    std::vector<GlyphQuad> quads;
    source.Layout(*label, rect, quads);
    // One quad for each of the seven letters of "Collect".
    ASSERT_EQ(quads.size(), 7u);
    EXPECT_EQ(up.adds, 1);
    EXPECT_EQ(up.lastMono, 1);
    for (const GlyphQuad& q : quads) {
        EXPECT_EQ(q.texture, 100);
        EXPECT_GE(q.min.x, rect.x - 1.f);
        EXPECT_LE(q.max.y, rect.y + rect.height + 1.f);
    }
    // New glyphs on the same page: the page is uploaded again, not added.
    label->SetText("Ẵ");
    // The vector is reused, so it is emptied to make the next count cover this layout alone.
    quads.clear();
    source.Layout(*label, rect, quads);
    EXPECT_EQ(quads.size(), 1u);
    EXPECT_EQ(up.adds, 1);
    EXPECT_GE(up.updates, 1);
    // The fitting label draws its rebuilt geometry.
    auto* fitting = MakeRect(canvas, "fit", {0, 0}, {120, 40})->GetNode()->AddComponent<ExBestFitText>();
    fitting->SetText("Watch a short video to get free cash!");
    fitting->SetBestFit(true);
    fitting->SetBestFitSizes(8, 30);
    quads.clear();
    source.Layout(*fitting, Rect{-60.f, -20.f, 120.f, 40.f}, quads);
    EXPECT_FALSE(quads.empty());
    EXPECT_GE(fitting->VisibleLines(), 1);
}

}  // namespace
}  // namespace platform
