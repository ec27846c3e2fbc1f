/*
 * Exercises text layout against real fonts: shaping, line breaking, alignment, truncation, colour
 * tags and the glyph atlas, plus the rich-text parser on its own. The engine tests share one
 * engine, so atlas content builds up from test to test, and they are skipped when no fonts are
 * present. Lay is the short way in: it turns its arguments into a request and returns the quads
 * and counts. LinesOf maps the quads back to source characters, so that line breaks can be
 * compared as strings.
 */
#include "platform/text/text_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/asset_root.h"
#include "platform/text/line_break.h"
#include "platform/text/rich_text.h"

namespace platform::text {
namespace {

// One engine for the suite: loading the fonts is the slow part.
class TextEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_engine = std::make_unique<TextEngine>(); }
    static void TearDownTestSuite() { s_engine.reset(); }
    void SetUp() override {
        if (!s_engine->HasFonts()) GTEST_SKIP() << "fonts not installed (scripts/install-deps.sh)";
    }
    static TextEngine& Engine() { return *s_engine; }

    // An extent of zero leaves that axis unbounded: without a width the text stays on one line
    // unless it holds a break, and without a height no line is cut off.
    static LaidOutText Lay(std::string_view text, float size, std::string_view lang, glm::vec2 extents = {0, 0}) {
        LayoutRequest r;
        r.text = text;
        r.fontSize = size;
        r.language = lang;
        r.extents = extents;
        return Engine().Layout(r);
    }
    // The plain text of every shown line, from the quads' clusters.
    static std::vector<std::string> LinesOf(std::string_view text, const LaidOutText& out) {
        // Clusters index code points, not UTF-8 bytes, so the text is decoded before they are used
        // as positions.
        const std::vector<char32_t> chars = DecodeUtf8(text);
        // -1 marks a line whose first quad has not been met yet; only that first quad sets the
        // start.
        std::vector<int> lineStart(static_cast<size_t>(out.lineCount), -1);
        for (const GlyphQuad& q : out.quads)
            if (lineStart[static_cast<size_t>(q.line)] < 0) lineStart[static_cast<size_t>(q.line)] = q.cluster;
        std::vector<std::string> lines;
        for (int l = 0; l < out.lineCount; ++l) {
            const int from = lineStart[static_cast<size_t>(l)];
            // A line reaches up to the start of the next one, so it includes the blank or newline
            // at the break, which is trimmed below. "Watch Video" with starts 0 and 6 first yields
            // "Watch " and then "Watch".
            const int to = l + 1 < out.lineCount ? lineStart[static_cast<size_t>(l) + 1]
                                                 : static_cast<int>(chars.size());
            std::string s;
            for (int i = from; i < to; ++i) AppendUtf8(s, chars[static_cast<size_t>(i)]);
            while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.pop_back();
            lines.push_back(s);
        }
        return lines;
    }

    static std::unique_ptr<TextEngine> s_engine;
};
std::unique_ptr<TextEngine> TextEngineTest::s_engine;

TEST_F(TextEngineTest, ThaiAndJapaneseShapeWithRealGlyphsAndSaneAdvances) {
    struct Case {
        const char* lang;
        const char* text;
        int chars;
        float minWidthEm, maxWidthEm;  // whole advance in font sizes
    };
    const Case cases[] = {
        // Thai: marks above and below join their consonant, so fewer glyph
        // advances than characters; the width is that of ~7 base letters.
        {"TH", "ซ่อมแซมรถบรรทุก", 15, 5.f, 10.f},
        // Japanese: full-width, one em per character.
        {"JA", "遠征トラックを解放", 9, 8.5f, 9.5f},
        {"CN", "远征卡车", 4, 3.8f, 4.2f},
        {"KO", "원정 트럭", 5, 3.f, 5.f},
        {"VI", "Tiếng Việt", 10, 3.5f, 6.f},
        {"RU", "Грузовик", 8, 3.5f, 6.f},
    };
    // Width bounds scale with the font size: nine Japanese characters at 40 must measure between
    // 340 and 380.
    for (const Case& c : cases) {
        const LaidOutText out = Lay(c.text, 40.f, c.lang);
        EXPECT_EQ(out.missingGlyphCount, 0) << c.text;
        EXPECT_EQ(out.characterCount, c.chars) << c.text;
        EXPECT_EQ(out.lineCount, 1) << c.text;
        EXPECT_GE(out.glyphCount, 1) << c.text;
        // Marks may merge with their base into one glyph, so the glyph count can fall below the
        // character count but must not exceed it here.
        EXPECT_LE(out.glyphCount, c.chars) << c.text;
        EXPECT_GT(out.size.x, c.minWidthEm * 40.f) << c.text;
        EXPECT_LT(out.size.x, c.maxWidthEm * 40.f) << c.text;
        EXPECT_FLOAT_EQ(out.size.y, out.lineHeight) << c.text;
        // Every drawn glyph has a bitmap inside the line's band.
        for (const GlyphQuad& q : out.quads) {
            EXPECT_LT(q.min.x, q.max.x);
            EXPECT_LT(q.min.y, q.max.y);
            // Half a font size of slack, 20 units, leaves room for marks that reach above or below
            // the line.
            EXPECT_GE(q.min.y, -0.5f * 40.f) << c.text;
            EXPECT_LE(q.max.y, out.size.y + 0.5f * 40.f) << c.text;
        }
    }
}

TEST_F(TextEngineTest, EveryTableTextInEveryLanguageShapesWithoutMissingGlyphs) {
    const std::optional<std::string> table = AssetRoot::ReadText("refdata/language", ".tsv");
    ASSERT_TRUE(table.has_value());
    std::istringstream in(*table);
    std::string line;
    std::vector<std::string> columns;
    int lineNo = 0, checked = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::vector<std::string> cells;
        std::stringstream cs(line);
        std::string cell;
        while (std::getline(cs, cell, '\t')) cells.push_back(cell);
        // The second row names the columns and the texts start on the third, so the first two rows
        // are not laid out.
        if (lineNo == 2) columns = cells;
        if (lineNo < 3) continue;
        for (size_t i = 0; i < cells.size() && i < columns.size(); ++i) {
            std::string text = cells[i];
            // The table spells a line break as a backslash followed by n; each such pair becomes
            // one real newline before layout.
            for (size_t p; (p = text.find("\\n")) != std::string::npos;) text.replace(p, 2, "\n");
            LayoutRequest r;
            r.text = text;
            r.fontSize = 30.f;
            // The key column belongs to no language, so it is laid out with an empty one.
            r.language = columns[i] == "Key" ? std::string_view() : std::string_view(columns[i]);
            // Only measuring is needed: missing glyphs are counted even when no quads are asked
            // for.
            r.glyphs = false;
            const LaidOutText out = Engine().Layout(r);
            EXPECT_EQ(out.missingGlyphCount, 0) << "language.tsv:" << lineNo << " " << columns[i] << ": " << text;
            ++checked;
        }
    }
    // Keeps the test from passing on an empty or cut-off table: more than 1500 cells must have
    // been laid out.
    EXPECT_GT(checked, 15 * 100);
}

TEST_F(TextEngineTest, LineBreaksAtBlanksBetweenIdeographsAndKeepsPunctuationOn) {
    // Widths are given in multiples of the measured width of a probe text.
    struct Case {
        const char* what;
        const char* lang;
        const char* text;
        const char* probe;  // the box is this wide (plus a hair)
        std::vector<std::string> lines;
    };
    // The probe sets how much fits, the rules then move the break. With room for 解放します, the 。
    // would start the second line, so す moves down with it. With room for トラ, the small ッ would
    // start a line, so ラ goes down too and ト stands alone. The long word has no place to break and
    // is split where the box ends.
    const Case cases[] = {
        {"blank", "", "Watch Video", "Watch Vi", {"Watch", "Video"}},
        {"two blanks", "", "Tap here to go back", "Tap here to", {"Tap here to", "go back"}},
        {"long word", "", "Expeditionslaster", "Expedition", {"Expedition", "slaster"}},
        {"hyphen", "DE", "Tempo-Boost", "Tempo-Bo", {"Tempo-", "Boost"}},
        {"fits", "", "Collect", "Collect", {"Collect"}},
        {"ideographs", "CN", "远征卡车解锁", "远征卡车", {"远征卡车", "解锁"}},
        {"no line starts with 。", "JA", "解放します。", "解放します", {"解放しま", "す。"}},
        {"no line starts with small kana", "JA", "トラック", "トラ", {"ト", "ラッ", "ク"}},
        {"korean at blanks", "KO", "원정 트럭 잠금", "원정 트", {"원정", "트럭", "잠금"}},
        {"explicit break", "", "Lv\n12", "Lv 12", {"Lv", "12"}},
    };
    for (const Case& c : cases) {
        // Measuring the probe keeps the cases independent of the font's exact widths. The extra
        // half unit lets the probe itself fit despite rounding.
        const float width = Lay(c.probe, 30.f, c.lang).size.x + 0.5f;
        const LaidOutText out = Lay(c.text, 30.f, c.lang, {width, 0.f});
        EXPECT_EQ(LinesOf(c.text, out), c.lines) << c.what;
        EXPECT_TRUE(out.AllVisible()) << c.what;
        // The blank at a break must not count towards the width: "Tap here to" fills its box to
        // within half a unit, so a counted blank would overrun it.
        EXPECT_LE(out.size.x, width + 0.01f) << c.what;
    }
}

TEST_F(TextEngineTest, ThaiBreaksOnlyBetweenClustersAtEveryWidth) {
    // The text holds no blanks, so every break has to be found inside the run of letters.
    const char* text = "ซ่อมรถบรรทุกสำรวจด้วยชิ้นส่วน";
    const std::vector<char32_t> chars = DecodeUtf8(text);
    const float full = Lay(text, 30.f, "TH").size.x;
    // Each width stays below that of the whole text, so there must be at least two lines. Steps of
    // 7 move the box edge across many different places in the text.
    for (float w = 30.f; w < full; w += 7.f) {
        const LaidOutText out = Lay(text, 30.f, "TH", {w, 0.f});
        ASSERT_GE(out.lineCount, 2) << w;
        EXPECT_TRUE(out.AllVisible());
        EXPECT_EQ(out.missingGlyphCount, 0);
        const std::vector<std::string> lines = LinesOf(text, out);
        size_t at = 0;
        for (size_t l = 0; l + 1 < lines.size(); ++l) {
            // Adding up line lengths gives the index of the next line's first character. This
            // works only because the text has no blanks that LinesOf would have trimmed.
            at += DecodeUtf8(lines[l]).size();
            ASSERT_LT(at, chars.size());
            const char32_t first = chars[at], before = chars[at - 1];
            // No line starts with a mark or following vowel, none ends in a leading vowel.
            EXPECT_FALSE(IsCombining(first)) << w << " line " << l;
            EXPECT_FALSE(first == U'ะ' || first == U'า' || first == U'ำ') << w;
            EXPECT_FALSE(before >= U'เ' && before <= U'ไ') << w;
        }
    }
}

TEST_F(TextEngineTest, AlignsLinesInTheBox) {
    struct Case {
        HAlign h;
        VAlign v;
        float xFactor;  // line start = (box - line) * factor
        float yFactor;  // block bottom = (box - block) * factor
    };
    // The factors imply that y grows upwards: a block 40 high in a box of 200 has its bottom at
    // 160 when aligned to the top, and at 0 when aligned to the bottom.
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, 0.f, 1.f},      {HAlign::Center, VAlign::Middle, 0.5f, 0.5f},
        {HAlign::Right, VAlign::Bottom, 1.f, 0.f},  {HAlign::Center, VAlign::Top, 0.5f, 1.f},
    };
    const glm::vec2 box{400.f, 200.f};
    const LaidOutText ref = Lay("Collect", 30.f, "", box);
    const float firstLeft = ref.quads.front().min.x;  // side bearing of 'C'
    for (const Case& c : cases) {
        LayoutRequest r;
        r.text = "Collect";
        r.fontSize = 30.f;
        r.extents = box;
        r.hAlign = c.h;
        r.vAlign = c.v;
        const LaidOutText out = Engine().Layout(r);
        ASSERT_FALSE(out.quads.empty());
        const float lineStart = out.quads.front().min.x - firstLeft;
        EXPECT_NEAR(lineStart, (box.x - out.size.x) * c.xFactor, 1.01f);
        // The glyph band sits inside the block's line.
        const float blockBottom = (box.y - out.size.y) * c.yFactor;
        for (const GlyphQuad& q : out.quads) {
            EXPECT_GE(q.min.y, blockBottom - 1.f);
            EXPECT_LE(q.max.y, blockBottom + out.size.y + 1.f);
        }
    }
}

TEST_F(TextEngineTest, TruncatesLinesBeyondTheBoxHeight) {
    const LaidOutText two = Lay("Watch a short video to get free cash!", 30.f, "", {200.f, 0.f});
    ASSERT_GE(two.lineCount, 2);
    // One and a half line heights hold one whole line but not two, so the second must be dropped
    // rather than shown in part.
    const LaidOutText one = Lay("Watch a short video to get free cash!", 30.f, "", {200.f, two.lineHeight * 1.5f});
    EXPECT_EQ(one.lineCount, 1);
    // The character count still covers the whole text; only the visible count shrinks, and that is
    // how truncation shows.
    EXPECT_LT(one.visibleCharacterCount, one.characterCount);
    EXPECT_FALSE(one.AllVisible());
    for (const GlyphQuad& q : one.quads) EXPECT_EQ(q.line, 0);
}

TEST_F(TextEngineTest, ColourTagsColourTheirGlyphsAndMarkupIsNotShown) {
    LayoutRequest r;
    r.text = "a<color=#FFCA00>bc</color>d";
    r.fontSize = 30.f;
    // The base colour has no green, so the green of the tagged letters can only come from the tag:
    // 0xCA is 202, or about 0.79.
    r.color = {0.f, 0.f, 1.f, 1.f};
    const LaidOutText out = Engine().Layout(r);
    // Only a, b, c and d count as characters; the tags take up neither characters nor quads.
    EXPECT_EQ(out.characterCount, 4);
    ASSERT_EQ(out.quads.size(), 4u);
    EXPECT_EQ(out.quads[0].color, glm::vec4(0, 0, 1, 1));
    EXPECT_NEAR(out.quads[1].color.g, 0xCA / 255.f, 1e-5f);
    EXPECT_EQ(out.quads[2].color, out.quads[1].color);
    EXPECT_EQ(out.quads[3].color, glm::vec4(0, 0, 1, 1));
}

TEST_F(TextEngineTest, CharactersNoFontHasAreLeftOutNotBoxed) {
    const LaidOutText out = Lay("a\U000F0001b", 30.f, "");  // private use: no font has it
    // The character is reported as missing, yet gets no quad: only a and b are drawn.
    EXPECT_EQ(out.missingGlyphCount, 1);
    EXPECT_EQ(out.quads.size(), 2u);
}

TEST_F(TextEngineTest, NewGlyphsExtendTheAtlasAndBumpItsVersion) {
    // Versions are compared with each other, not with fixed numbers, because earlier tests may
    // already have filled the shared atlas.
    const std::uint64_t before = Engine().Atlas().Version();
    Lay("Ẵ", 61.f, "VI");  // a glyph at a size nothing else uses
    const std::uint64_t after = Engine().Atlas().Version();
    EXPECT_GT(after, before);
    ASSERT_GE(Engine().Atlas().PageCount(), 1);
    Lay("Ẵ", 61.f, "VI");
    EXPECT_EQ(Engine().Atlas().Version(), after);  // cached: nothing new
    // Measuring alone rasterises nothing.
    LayoutRequest r;
    // Another letter at another size: a glyph already cached would leave the version unchanged and
    // prove nothing.
    r.text = "Ẫ";
    r.fontSize = 63.f;
    r.glyphs = false;
    Engine().Layout(r);
    EXPECT_EQ(Engine().Atlas().Version(), after);
}

TEST_F(TextEngineTest, QuadUvsPointAtTheGlyphsCoverage) {
    const LaidOutText out = Lay("H", 50.f, "");
    ASSERT_EQ(out.quads.size(), 1u);
    const GlyphQuad& q = out.quads.front();
    const GlyphAtlas::Page& page = Engine().Atlas().GetPage(q.page);
    const int size = Engine().Atlas().PageSize();
    // The bitmap's centre column crosses the bar of the H: some ink inside the rect.
    int ink = 0;
    // Texture coordinates times the page size give pixel positions in the page.
    const int x0 = static_cast<int>(q.uvMin.x * size), x1 = static_cast<int>(q.uvMax.x * size);
    // The vertical coordinates run against the quad: uvMax.y is the smaller row, so it starts the
    // loop.
    const int y0 = static_cast<int>(q.uvMax.y * size), y1 = static_cast<int>(q.uvMin.y * size);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ink += page.pixels[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] > 128;
    // More than a fifth of the rectangle must be inked: for 20 by 40 pixels, over 160 of the 800.
    EXPECT_GT(ink, (x1 - x0) * (y1 - y0) / 5);
    // One quad unit matches one atlas pixel, so the glyph is not stretched across.
    EXPECT_NEAR((q.max.x - q.min.x), static_cast<float>(x1 - x0), 0.01f);
}

TEST(RichTextTest, ParsesColoursSizesAndLeavesOtherAnglesAlone) {
    const StyledText t = ParseRichText("<b>x</b><size=20>y</size><i>1 < 2</i><foo>", true, glm::vec4(1.f));
    std::string plain;
    for (char32_t c : t.chars) AppendUtf8(plain, c);
    // Known tags disappear, while a lone angle followed by a blank and an unknown tag stay as
    // plain text.
    EXPECT_EQ(plain, "xy1 < 2<foo>");
    EXPECT_FLOAT_EQ(t.styles[1].size, 20.f);
    // The size ends with its closing tag; 0 stands for no size set by a tag.
    EXPECT_FLOAT_EQ(t.styles[2].size, 0.f);
    glm::vec4 c;
    EXPECT_TRUE(ParseColor("#FF000080", c));
    // The last two of the eight digits are the alpha: 0x80 is 128.
    EXPECT_NEAR(c.a, 128 / 255.f, 1e-6f);
    EXPECT_TRUE(ParseColor("yellow", c));
    EXPECT_FALSE(ParseColor("#12345", c));
    EXPECT_FALSE(ParseColor("nocolour", c));
}

}  // namespace
}  // namespace platform::text
