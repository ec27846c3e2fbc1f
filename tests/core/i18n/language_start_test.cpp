// The real start-up with the shipped language table.
#include <gtest/gtest.h>

#include "core/i18n/lang_text.h"
#include "core/i18n/language_mgr.h"
#include "core/refdata/ref_language.h"
#include "core/save/local_save.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

using testing_support::GameTest;

class LanguageStartTest : public GameTest {};

TEST_F(LanguageStartTest, StartOnAGermanDeviceShowsTheGermanTable) {
    // The device language must be set before the first frame, because start-up reads it when
    // nothing is saved yet.
    engine().Settings().systemLanguage = "German";
    Frames(60);
    EXPECT_EQ(LanguageMgr::Instance().CurLang(), SystemLanguage::German);
    EXPECT_EQ(LocalSave::GetInt("CurLanguage", -1), 15);

    // An empty table would let the loop below pass without checking a single row.
    ASSERT_FALSE(RefLanguage::cacheMap.empty());
    int checked = 0;
    for (const auto& entry : RefLanguage::cacheMap) {
        const RefLanguage& row = *entry.value;
        // Rows without German text return their id unchanged, which may still hold the
        // two-character line break mark, so they are skipped.
        if (row.DE.empty()) continue;
        const std::string text = LangText::GetValue(row.Key);
        EXPECT_EQ(text.find("\\n"), std::string::npos) << row.Key;
        if (row.DE.find("\\n") != std::string::npos) {
            EXPECT_NE(text.find('\n'), std::string::npos) << row.Key;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);  // the shipped table has two-line texts
}

}  // namespace
}  // namespace game
