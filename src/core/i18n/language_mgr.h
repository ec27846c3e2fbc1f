// The language the game shows its texts in. Init picks the saved choice, or on
// the first start the device language (one of the fifteen offered, else
// English). Setting CurLang saves it as "CurLanguage" and sends LangChange, on
// which every localised label re-reads its text.
//   LanguageMgr::Instance().SetCurLang(SystemLanguage::German);
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/framework/singleton.h"
#include "core/i18n/system_language.h"

namespace game {

class LanguageMgr : public Singleton<LanguageMgr> {
public:
    static constexpr const char* CUR_LANGUAGE_KEY = "CurLanguage";

    void Init();

    SystemLanguage CurLang() const { return m_curLang; }
    // Stores, saves and sends LangChange, even when the language stays the same.
    void SetCurLang(SystemLanguage lang);
    void SwitchLanguage(SystemLanguage lang) { SetCurLang(lang); }

    // The offered languages and their display names, in the order of the list screen.
    const std::vector<std::pair<SystemLanguage, std::string>>& LanguageDic() const;
    // Display name; generic Chinese shows simplified Chinese, a language not offered "English".
    std::string GetLanguageDesc(SystemLanguage lang) const;
    static bool IsOffered(SystemLanguage lang);

    // The language table column of a language; "Key" (the English text) when it has none.
    static std::string_view ColumnOf(SystemLanguage lang);
    // The device language of the platform settings.
    static SystemLanguage DeviceLanguage();

private:
    friend class Singleton<LanguageMgr>;
    LanguageMgr() = default;

    SystemLanguage m_curLang = SystemLanguage::English;
};

}  // namespace game
