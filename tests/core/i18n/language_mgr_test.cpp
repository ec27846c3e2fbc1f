/*
 * Checks how the current language is chosen, saved and announced. Init takes a saved number if
 * there is one and otherwise maps the device language to an offered one; both Init and a later
 * change store the result and send LangChange. The fixture listens for that message with a
 * counter, so tests can check the save and the notification together. The last tests cover the
 * list of offered languages, their display names and their table columns.
 */
#include "core/i18n/language_mgr.h"

#include <gtest/gtest.h>

#include <set>

#include "core/bus/send.h"
#include "core/refdata/ref_language.h"
#include "core/save/local_save.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

using testing_support::EngineTest;

struct LangChangeCounter {
    int calls = 0;
    SystemLanguage seen = SystemLanguage::Unknown;
    // The message carries no arguments, so a listener has to ask the manager for the new language.
    // That works only because the manager stores the value before sending.
    void OnLangChange(const MsgArgs& args) {
        ++calls;
        EXPECT_EQ(args.Size(), 0u);
        seen = LanguageMgr::Instance().CurLang();  // already stored when the message goes out
    }
};

class LanguageMgrTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The callback is bound to this fixture's own counter, so every test starts from zero
        // calls.
        Send::RegisterMsg(SendType::LangChange, BroadcastCallBack::Of(&counter, &LangChangeCounter::OnLangChange));
    }
    LangChangeCounter counter;
};

struct StartCase {
    const char* device;
    SystemLanguage lang;
};

// Names match without regard to case ("japanese"), and a numeric string is read as the enum value,
// so "14" gives French. Names that are unknown or not offered end as English.
TEST_F(LanguageMgrTest, FirstStartFollowsTheDeviceLanguage) {
    const StartCase cases[] = {
        {"English", SystemLanguage::English},
        {"Chinese", SystemLanguage::ChineseSimplified},  // generic Chinese
        {"ChineseSimplified", SystemLanguage::ChineseSimplified},
        {"ChineseTraditional", SystemLanguage::ChineseTraditional},
        {"German", SystemLanguage::German},
        {"japanese", SystemLanguage::Japanese},
        {"Vietnamese", SystemLanguage::Vietnamese},
        {"Dutch", SystemLanguage::English},   // not offered
        {"Unknown", SystemLanguage::English},
        {"Klingon", SystemLanguage::English},  // not a language name at all
        {"", SystemLanguage::English},
        {"14", SystemLanguage::French},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        // Each case has to look like a first start. Without this, the language saved by the
        // previous case would win over the device setting.
        LocalSave::DeleteAll();
        engine->Settings().systemLanguage = c.device;
        counter.calls = 0;
        LanguageMgr::Instance().Init();
        EXPECT_EQ(LanguageMgr::Instance().CurLang(), c.lang);
        EXPECT_EQ(LocalSave::GetInt(LanguageMgr::CUR_LANGUAGE_KEY, -1), static_cast<int>(c.lang));
        EXPECT_EQ(counter.calls, 1);
    }
}

// Generic Chinese is replaced before saving: 40 is the number of ChineseSimplified. The
// replacement matters because ColumnOf gives plain Chinese only the "Key" column, which would show
// English texts.
TEST_F(LanguageMgrTest, GenericChineseIsSavedAsSimplifiedChinese) {
    engine->Settings().systemLanguage = "Chinese";
    LanguageMgr::Instance().Init();
    EXPECT_EQ(LocalSave::GetInt("CurLanguage", -1), 40);
}

TEST_F(LanguageMgrTest, SavedChoiceWinsOverTheDevice) {
    engine->Settings().systemLanguage = "Japanese";
    LocalSave::SetInt("CurLanguage", 15);
    LanguageMgr::Instance().Init();
    EXPECT_EQ(LanguageMgr::Instance().CurLang(), SystemLanguage::German);
}

// Init does not correct a saved number that is not offered. It stays 9 in memory and in the save,
// and only the column lookup falls back to "Key".
TEST_F(LanguageMgrTest, SavedNumberOutsideTheListIsKeptAndReadsEnglish) {
    LocalSave::SetInt("CurLanguage", 9);
    LanguageMgr::Instance().Init();
    EXPECT_EQ(static_cast<int>(LanguageMgr::Instance().CurLang()), 9);
    EXPECT_EQ(LanguageMgr::ColumnOf(LanguageMgr::Instance().CurLang()), "Key");
    EXPECT_EQ(LocalSave::GetInt("CurLanguage", -1), 9);
}

TEST_F(LanguageMgrTest, SettingTheLanguageSavesAndNotifiesEveryTime) {
    LanguageMgr::Instance().SetCurLang(SystemLanguage::French);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(counter.seen, SystemLanguage::French);
    EXPECT_EQ(LocalSave::GetInt("CurLanguage", -1), 14);
    // Choosing the language that is already current still sends the message, so the count goes
    // from 1 to 2. Listeners must cope with a change that changes nothing.
    LanguageMgr::Instance().SwitchLanguage(SystemLanguage::French);
    EXPECT_EQ(counter.calls, 2);
    LanguageMgr::Instance().SwitchLanguage(SystemLanguage::Thai);
    EXPECT_EQ(counter.seen, SystemLanguage::Thai);
    EXPECT_EQ(LocalSave::GetInt("CurLanguage", -1), 36);
}

// Generic Chinese shares the simplified name, and values not in the list, even ones outside the
// enum such as 99, read as English. The order of the list is fixed too: English first, Vietnamese
// last.
TEST_F(LanguageMgrTest, DisplayNames) {
    const LanguageMgr& mgr = LanguageMgr::Instance();
    EXPECT_EQ(mgr.GetLanguageDesc(SystemLanguage::English), "English");
    EXPECT_EQ(mgr.GetLanguageDesc(SystemLanguage::Chinese), "简体中文");
    EXPECT_EQ(mgr.GetLanguageDesc(SystemLanguage::ChineseTraditional), "繁體中文");
    EXPECT_EQ(mgr.GetLanguageDesc(SystemLanguage::Korean), "한국인");
    EXPECT_EQ(mgr.GetLanguageDesc(SystemLanguage::Dutch), "English");
    EXPECT_EQ(mgr.GetLanguageDesc(static_cast<SystemLanguage>(99)), "English");
    ASSERT_EQ(mgr.LanguageDic().size(), 15u);
    EXPECT_EQ(mgr.LanguageDic().front().first, SystemLanguage::English);
    EXPECT_EQ(mgr.LanguageDic().back().second, "Tiếng Việt");
}

TEST_F(LanguageMgrTest, EveryOfferedLanguageButEnglishHasItsOwnTableColumn) {
    RefLanguage row;
    std::set<std::string_view> columns;
    for (const auto& [lang, name] : LanguageMgr::Instance().LanguageDic()) {
        SCOPED_TRACE(name);
        const std::string_view column = LanguageMgr::ColumnOf(lang);
        // Column gives a null pointer for a name it does not know, so this ties the names from
        // ColumnOf to real fields of the row type.
        EXPECT_NE(row.Column(column), nullptr);
        if (lang == SystemLanguage::English) {
            EXPECT_EQ(column, "Key");
        } else {
            EXPECT_NE(column, "Key");
        }
        columns.insert(column);
    }
    // The set drops duplicates, so 15 entries prove that no two offered languages share a column.
    EXPECT_EQ(columns.size(), 15u);
    EXPECT_EQ(LanguageMgr::ColumnOf(SystemLanguage::Chinese), "Key");
}

}  // namespace
}  // namespace game
