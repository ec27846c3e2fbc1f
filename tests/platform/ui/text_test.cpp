/*
 * Checks text measuring, markup stripping and the label that uses both. The measurer is first
 * called directly with settings, then labels are tested on a canvas, where they ask the active
 * measurer for their size, line count and best font size. The active measurer is shared by all
 * labels, so a test that replaces it has to put it back.
 */
#include "platform/ui/text.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_fixture.h"

namespace platform {
namespace {

using ui_testing::UiTest;

// An extent of 0 means no limit on that axis, and the width is that of the widest line. "Not much
// " takes 90 of 100 with its space, so "diamonds" wraps, and a height of 20 then leaves 9 of 17
// characters visible. Line breaks and hidden markup are not counted as characters.
struct MeasureCase {
    const char* what;
    const char* text;
    glm::vec2 extents;
    bool wrap;
    bool rich;
    int lines;
    int characters;
    int visible;
    float width;
};

TEST(FixedAdvanceMeasurerTest, WrapsAtSpacesTruncatesLinesAndHidesMarkup) {
    // Font size 20: 10 per Latin character, 20 per CJK character, lines 20 high.
    const MeasureCase cases[] = {
        {"one line", "Collect", {0, 0}, true, true, 1, 7, 7, 70},
        {"word wrap", "Not much diamonds", {100, 0}, true, true, 2, 17, 17, 90},
        {"long word breaks", "abcdefghijkl", {50, 0}, true, true, 3, 12, 12, 50},
        {"no wrap", "Not much diamonds", {100, 0}, false, true, 1, 17, 17, 170},
        {"truncated", "Not much diamonds", {100, 20}, true, true, 1, 17, 9, 90},
        {"line breaks", "Lv\n12", {0, 0}, true, true, 2, 4, 4, 20},
        {"markup hidden", "<color=#FFCA00>+5</color> Boost", {0, 0}, true, true, 1, 8, 8, 80},
        {"markup shown", "<b>x</b>", {0, 0}, true, false, 1, 8, 8, 80},
        {"unknown tags stay", "a<c>", {0, 0}, true, true, 1, 4, 4, 40},
        {"wide characters", "简体中文", {0, 0}, true, true, 1, 4, 4, 80},
        {"empty", "", {100, 100}, true, true, 0, 0, 0, 0},
    };
    const FixedAdvanceMeasurer measurer;
    for (const auto& c : cases) {
        // Settings start from their defaults for each case, so nothing carries over from the one
        // before.
        TextSettings s;
        s.fontSize = 20;
        s.extents = c.extents;
        s.wrap = c.wrap;
        s.richText = c.rich;
        const TextLayout l = measurer.Layout(c.text, s);
        EXPECT_EQ(l.lineCount, c.lines) << c.what;
        EXPECT_EQ(l.characterCount, c.characters) << c.what;
        EXPECT_EQ(l.visibleCharacterCount, c.visible) << c.what;
        EXPECT_FLOAT_EQ(l.size.x, c.width) << c.what;
    }
}

TEST(RichTextTest, StripsOnlyKnownTags) {
    EXPECT_EQ(StripRichText("<color=#FFCA00>1.2K</color>/s"), "1.2K/s");
    EXPECT_EQ(StripRichText("<size=30><b>Big</b></size>"), "Big");
    // With spaces inside the brackets it is no tag, and an unclosed tag in the next check stays as
    // plain text too.
    EXPECT_EQ(StripRichText("a < b > c"), "a < b > c");
    EXPECT_EQ(StripRichText("<color=red"), "<color=red");
}

class TextTest : public UiTest {
protected:
    // Leaves the font size at its default of 14, which the last test relies on.
    Text* Label(glm::vec2 size, const std::string& text) {
        Node* canvas = MakeCanvas("Canvas");
        auto* label = MakeRect(canvas, "txt", {0, 0}, size)->GetNode()->AddComponent<Text>();
        label->SetText(text);
        return label;
    }
};

TEST_F(TextTest, BestFitTakesTheLargestSizeThatShowsEverything) {
    Text* label = Label({100, 40}, "Hire a new CEO");  // 14 characters
    label->SetBestFit(true);
    label->SetBestFitSizes(10, 30);
    // At 20: 10 per character -> "Hire a new " / "CEO" on two lines of 20 = 40 high.
    EXPECT_EQ(label->ResolvedFontSize(), 20);
    EXPECT_EQ(label->VisibleLines(), 2);

    // Even at 10 the label has room for only four lines of about twenty characters, too few for
    // these 83.
    label->SetText("A text far too long for this little label at any size at all, even the smallest one");
    EXPECT_EQ(label->ResolvedFontSize(), 10);  // none fits: the minimum
    EXPECT_FALSE(label->Layout().AllVisible());

    // Without best fit the plain font size counts, and the limits of 10 and 30 are ignored.
    label->SetBestFit(false);
    label->SetFontSize(14);
    EXPECT_EQ(label->ResolvedFontSize(), 14);
}

// Answers 1000 wide for every text, a width the normal measurer would not give for a short label,
// so its use is easy to recognise. It counts bytes, which equals characters for the ASCII text
// used here.
struct WideMeasurer : TextMeasurer {
    TextLayout Layout(std::string_view text, const TextSettings& s) const override {
        TextLayout l;
        l.fontSize = s.fontSize;
        l.characterCount = l.visibleCharacterCount = static_cast<int>(text.size());
        l.lineCount = 1;
        l.size = {1000.f, static_cast<float>(s.fontSize)};
        return l;
    }
};

TEST_F(TextTest, TheActiveMeasurerDecides) {
    Text* label = Label({100, 40}, "abc");
    const WideMeasurer wide;
    // Only the address is handed over, so the measurer must outlive its use. It is local to this
    // test, which is why null is set again before the end.
    TextMeasurer::SetActive(&wide);
    EXPECT_FLOAT_EQ(label->PreferredSize().x, 1000.f);
    TextMeasurer::SetActive(nullptr);
    // The text has not changed since the last read, so the label must notice the change of
    // measurer instead of repeating 1000.
    EXPECT_FLOAT_EQ(label->PreferredSize().x, 21.f);  // 3 x 14 x 0.5
}

}  // namespace
}  // namespace platform
