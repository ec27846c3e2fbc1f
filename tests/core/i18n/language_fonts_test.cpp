// The fonts cover what the language screens show: display names are not in the
// language table and are shown in whatever language is current.
#include <gtest/gtest.h>

#include "core/i18n/language_mgr.h"
#include "platform/text/text_engine.h"
#include "platform/ui/text_measurer.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

using testing_support::EngineTest;

class LanguageFontsTest : public EngineTest {
protected:
    // SetCurLang also changes the static language of TextMeasurer, so it is put back to the empty
    // default to keep it from leaking into later tests.
    void TearDown() override {
        platform::TextMeasurer::SetLanguage("");
        EngineTest::TearDown();
    }
};

// Tries each of the 15 names under each of the 15 languages, 225 layouts, since the language
// passed in the request may change which fonts are used.
TEST_F(LanguageFontsTest, EveryDisplayNameShapesInEveryLanguage) {
    platform::text::TextEngine engine;
    if (!engine.HasFonts()) GTEST_SKIP() << "fonts not installed";
    const auto& dic = LanguageMgr::Instance().LanguageDic();
    ASSERT_EQ(dic.size(), 15u);
    for (const auto& [shownIn, unused] : dic) {
        const std::string_view column = LanguageMgr::ColumnOf(shownIn);
        for (const auto& [lang, name] : dic) {
            platform::text::LayoutRequest r;
            r.text = name;
            r.fontSize = 28.f;
            // English has the column "Key", which is no language code, so it is passed as an empty
            // language.
            r.language = column == "Key" ? std::string_view() : column;
            r.glyphs = false;
            const platform::text::LaidOutText out = engine.Layout(r);
            // A missing glyph means the fonts lack a character of the name; the width check below
            // also catches a layout that comes out empty.
            EXPECT_EQ(out.missingGlyphCount, 0) << name << " shown in " << column;
            EXPECT_GT(out.size.x, 0.f) << name;
        }
    }
}

// The measurer receives the table column name of the new language, such as "JA", while English
// arrives as an empty string and not as "Key".
TEST_F(LanguageFontsTest, SwitchingTheLanguageSwitchesTheLabelsFonts) {
    LanguageMgr::Instance().SetCurLang(SystemLanguage::Japanese);
    EXPECT_EQ(platform::TextMeasurer::Language(), "JA");
    LanguageMgr::Instance().SetCurLang(SystemLanguage::ChineseTraditional);
    EXPECT_EQ(platform::TextMeasurer::Language(), "ZH_TW");
    LanguageMgr::Instance().SetCurLang(SystemLanguage::English);
    EXPECT_EQ(platform::TextMeasurer::Language(), "");
}

}  // namespace
}  // namespace game
