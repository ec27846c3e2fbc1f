/*
 * Checks that a label working through the active text measurer finds its best-fit size, snaps its
 * glyphs to whole pixels and changes font with the language. The engine is built once for the
 * suite, while each test that runs gets its own measurer on top of it, registered through a static
 * setter. A test builds a label on a canvas, changes its settings and then reads back its layout
 * or geometry.
 */
#include "platform/text/font_text_measurer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"

namespace platform::text {
namespace {

class FontLabelTest : public ui_testing::UiTest {
protected:
    static void SetUpTestSuite() { s_engine = std::make_unique<TextEngine>(); }
    static void TearDownTestSuite() { s_engine.reset(); }
    void SetUp() override {
        UiTest::SetUp();
        if (!s_engine->HasFonts()) GTEST_SKIP() << "fonts not installed";
        measurer = std::make_unique<FontTextMeasurer>(*s_engine);
        TextMeasurer::SetActive(measurer.get());
    }
    // The measurer was registered as a raw pointer that the fixture owns, so it is withdrawn here,
    // before the member is destroyed. This also runs after a skipped SetUp, when no measurer was
    // made.
    void TearDown() override {
        TextMeasurer::SetActive(nullptr);
        TextMeasurer::SetLanguage("");
        UiTest::TearDown();
    }
    template <typename T = Text>
    T* Label(glm::vec2 size, const std::string& text) {
        Node* canvas = MakeCanvas("Canvas");
        auto* label = MakeRect(canvas, "txt", {0, 0}, size)->GetNode()->AddComponent<T>();
        label->SetText(text);
        return label;
    }

    static std::unique_ptr<TextEngine> s_engine;
    std::unique_ptr<FontTextMeasurer> measurer;
};
std::unique_ptr<TextEngine> FontLabelTest::s_engine;

TEST_F(FontLabelTest, BestFitShrinksALongTranslationUntilItFits) {
    auto* label = Label({200, 60}, "Trucks and workers move twice as fast for 5 minutes!");
    label->SetBestFit(true);
    label->SetBestFitSizes(10, 40);
    // The bounds 10 and 40 alone would accept a size that is too small; the later check at size +
    // 1 proves this is the largest that fits.
    const int size = label->ResolvedFontSize();
    EXPECT_LT(size, 40);
    EXPECT_GE(size, 10);
    EXPECT_TRUE(label->Layout().AllVisible());
    // One point larger no longer fits.
    label->SetBestFit(false);
    label->SetFontSize(size + 1);
    EXPECT_FALSE(label->Layout().AllVisible());
}

TEST_F(FontLabelTest, FittingLabelKeepsLinesAndSnapsItsFirstVertex) {
    auto* label = Label<ExBestFitText>({240, 120}, "Watch a short video to get free cash!");
    label->SetBestFit(true);
    label->SetBestFitSizes(12, 30);
    label->SetAlignment(TextAnchor::MiddleCenter);
    const float scale = 1.44f;
    const glm::vec2 origin{100.3f, 200.7f};
    label->RebuildGeometry(scale, origin);
    ASSERT_FALSE(label->Geometry().empty());
    EXPECT_EQ(label->VisibleLines(), label->Layout().lineCount);
    EXPECT_GE(label->VisibleLines(), 2);
    // Geometry is in label units: once scaled by 1.44 and shifted by the fractional origin, its
    // first corner must land on a whole pixel.
    const glm::vec2 first = origin + label->Geometry().front().min * scale;
    EXPECT_NEAR(first.x, std::round(first.x), 1e-3f);
    EXPECT_NEAR(first.y, std::round(first.y), 1e-3f);
    // An empty text clears the geometry.
    label->SetText("");
    label->RebuildGeometry(scale, origin);
    EXPECT_TRUE(label->Geometry().empty());
    EXPECT_EQ(label->VisibleLines(), 0);
}

TEST_F(FontLabelTest, TheLanguagePicksTheRegionalFont) {
    // 直 is drawn differently in Chinese and Japanese fonts: another glyph bitmap.
    auto* label = Label({0, 0}, "直");
    TextMeasurer::SetLanguage("CN");
    const LaidOutText cn = label->LayoutGlyphs();
    TextMeasurer::SetLanguage("JA");
    const LaidOutText ja = label->LayoutGlyphs();
    ASSERT_EQ(cn.quads.size(), 1u);
    ASSERT_EQ(ja.quads.size(), 1u);
    // Equal coordinates on different pages are still different bitmaps, so the page counts too.
    EXPECT_TRUE(cn.quads[0].uvMin != ja.quads[0].uvMin || cn.quads[0].page != ja.quads[0].page);
}

}  // namespace
}  // namespace platform::text
