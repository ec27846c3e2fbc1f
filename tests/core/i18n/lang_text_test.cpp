/*
 * Checks text lookup by id in the current language, and the filling of placeholders in the text
 * found. The fixture puts a few rows into the shared language table, and each test picks a
 * language before it asks for texts, because the lookup takes its language from the language
 * manager and not from an argument. The rows leave some cells empty on purpose, so the same ids
 * exercise both translation and fallback to the id.
 */
#include "core/i18n/lang_text.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/i18n/language_mgr.h"
#include "core/refdata/ref_language.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

using testing_support::EngineTest;

class LangTextTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AddRow("Collect", "Einsammeln", "", "収集");
        // The escaped text holds a backslash and the letter n, two characters, as a table cell
        // would. GetValue turns the pair into a real line break, except when an empty cell makes
        // it return the id.
        AddRow("Two\\nLines", "Zwei\\nZeilen", "两\\n行", "");
        AddRow("Lv {0}", "Stufe {0}", "等级{0}", "");
        AddRow("Earn {0} cash", "Verdiene {0} Geld", "", "");
    }
    // Cells come in the order DE, CN, JA; columns not passed stay empty. An empty string stands
    // for an untranslated cell.
    static void AddRow(const std::string& key, const std::string& de, const std::string& cn, const std::string& ja) {
        auto row = std::make_unique<RefLanguage>();
        row->Key = key;
        row->DE = de;
        row->CN = cn;
        row->JA = ja;
        RefLanguage::cacheMap.Set(key, std::move(row));
    }
    static void Use(SystemLanguage lang) { LanguageMgr::Instance().SetCurLang(lang); }
};

struct TextCase {
    SystemLanguage lang;
    const char* key;
    const char* text;
};

TEST_F(LangTextTest, TranslationsAndFallbacks) {
    const TextCase cases[] = {
        {SystemLanguage::German, "Collect", "Einsammeln"},
        {SystemLanguage::Japanese, "Collect", "収集"},
        {SystemLanguage::English, "Collect", "Collect"},
        {SystemLanguage::ChineseSimplified, "Collect", "Collect"},  // empty cell: the id
        {SystemLanguage::German, "Not in the table", "Not in the table"},
        {SystemLanguage::German, "", ""},
        {SystemLanguage::Dutch, "Collect", "Collect"},  // no column: the English key
        {SystemLanguage::German, "Two\\nLines", "Zwei\nZeilen"},
        {SystemLanguage::ChineseSimplified, "Two\\nLines", "两\n行"},
        {SystemLanguage::English, "Two\\nLines", "Two\nLines"},
        {SystemLanguage::Japanese, "Two\\nLines", "Two\\nLines"},  // empty cell gives the id unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.lang) << " " << c.key);
        Use(c.lang);
        EXPECT_EQ(LangText::GetValue(c.key), c.text);
    }
    // Falling back to the id is normal behaviour, so even the unknown and empty ids above must log
    // nothing.
    EXPECT_TRUE(platform::Log::Captured().empty());
}

TEST_F(LangTextTest, GetValueParamFillsTheTranslatedText) {
    Use(SystemLanguage::German);
    EXPECT_EQ(LangText::GetValueParam("Lv {0}", {3}), "Stufe 3");
    EXPECT_EQ(LangText::GetValueParam("Earn {0} cash", {"1.23K"}), "Verdiene 1.23K Geld");
    Use(SystemLanguage::ChineseSimplified);
    EXPECT_EQ(LangText::GetValueParam("Lv {0}", {12}), "等级12");
    // The CN cell of this row is empty, so the id itself becomes the format text and still gets
    // its argument.
    EXPECT_EQ(LangText::GetValueParam("Earn {0} cash", {"5"}), "Earn 5 cash");
}

TEST_F(LangTextTest, GetValueParamWithoutArgumentsLeavesBracesAlone) {
    Use(SystemLanguage::German);
    EXPECT_EQ(LangText::GetValueParam("Lv {0}", {}), "Stufe {0}");
    // An empty argument list skips formatting altogether: the doubled brace stays doubled, where
    // FormatText would reduce it to one.
    EXPECT_EQ(LangText::GetValueParam("{{odd}", {}), "{{odd}");
    EXPECT_EQ(LangText::GetValueParam("{0} of {1}", {4}), "4 of {1}");
}

}  // namespace
}  // namespace game
