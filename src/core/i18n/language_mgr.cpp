/*
 * Chooses the language of the texts, saves it and announces it. Init takes the saved number, or
 * else fits the device language to the offered list, and hands the result to SetCurLang, the one
 * place that changes m_curLang. The language, the font setting and the save are all updated before
 * LangChange goes out, so labels re-reading their text during the message get the new language.
 */
#include "core/i18n/language_mgr.h"

#include "platform/ui/text_measurer.h"

#include "core/bus/send.h"
#include "core/save/local_save.h"
#include "platform/engine.h"
#include "platform/number_text.h"

namespace game {

SystemLanguage SystemLanguageFromDevice(std::string_view text) {
    if (std::optional<SystemLanguage> named = ParseEnum<SystemLanguage>(text, true)) return *named;
    int number = 0;
    // A cast alone would accept any number. With the check, "14" becomes French, while a number
    // without a member ends as Unknown.
    if (platform::ParseInt(text, number) && IsDefinedEnum(static_cast<SystemLanguage>(number)))
        return static_cast<SystemLanguage>(number);
    return SystemLanguage::Unknown;
}

const std::vector<std::pair<SystemLanguage, std::string>>& LanguageMgr::LanguageDic() const {
    // Generic Chinese is absent, so code that looks a language up here turns it into simplified
    // Chinese first.
    static const std::vector<std::pair<SystemLanguage, std::string>> dic = {
        {SystemLanguage::English, "English"},
        {SystemLanguage::ChineseSimplified, "简体中文"},
        {SystemLanguage::ChineseTraditional, "繁體中文"},
        {SystemLanguage::German, "Deutsch"},
        {SystemLanguage::Spanish, "Español"},
        {SystemLanguage::French, "français"},
        {SystemLanguage::Indonesian, "Bahasa Indonesia"},
        {SystemLanguage::Italian, "Italiano"},
        {SystemLanguage::Japanese, "日本語"},
        {SystemLanguage::Korean, "한국인"},
        {SystemLanguage::Portuguese, "português"},
        {SystemLanguage::Russian, "русский"},
        {SystemLanguage::Thai, "ไทย"},
        {SystemLanguage::Turkish, "Türk"},
        {SystemLanguage::Vietnamese, "Tiếng Việt"},
    };
    return dic;
}

bool LanguageMgr::IsOffered(SystemLanguage lang) {
    for (const auto& [l, name] : Instance().LanguageDic())
        if (l == lang) return true;
    return false;
}

std::string LanguageMgr::GetLanguageDesc(SystemLanguage lang) const {
    if (lang == SystemLanguage::Chinese) lang = SystemLanguage::ChineseSimplified;
    for (const auto& [l, name] : LanguageDic())
        if (l == lang) return name;
    return "English";
}

std::string_view LanguageMgr::ColumnOf(SystemLanguage lang) {
    switch (lang) {
        case SystemLanguage::French: return "FR";
        case SystemLanguage::German: return "DE";
        case SystemLanguage::Indonesian: return "ID";
        case SystemLanguage::Italian: return "IT";
        case SystemLanguage::Japanese: return "JA";
        case SystemLanguage::Korean: return "KO";
        case SystemLanguage::Portuguese: return "PT";
        case SystemLanguage::Russian: return "RU";
        case SystemLanguage::Spanish: return "ES";
        case SystemLanguage::Thai: return "TH";
        case SystemLanguage::Turkish: return "TR";
        case SystemLanguage::Vietnamese: return "VI";
        case SystemLanguage::ChineseSimplified: return "CN";
        case SystemLanguage::ChineseTraditional: return "ZH_TW";
        // English has no case of its own and lands here, together with languages that are not
        // offered and stored numbers without a member.
        default: return "Key";
    }
}

SystemLanguage LanguageMgr::DeviceLanguage() {
    return SystemLanguageFromDevice(platform::Engine::Current().Settings().systemLanguage);
}

void LanguageMgr::Init() {
    SystemLanguage lang;
    if (LocalSave::HasKey(CUR_LANGUAGE_KEY)) {
        // A stored number outside the list is kept as it is (it reads the English texts).
        lang = static_cast<SystemLanguage>(LocalSave::GetInt(CUR_LANGUAGE_KEY, static_cast<int>(SystemLanguage::English)));
    } else {
        lang = DeviceLanguage();
        // Must come before the IsOffered check: generic Chinese is not in the list and would
        // otherwise end as English.
        if (lang == SystemLanguage::Chinese) lang = SystemLanguage::ChineseSimplified;
        if (!IsOffered(lang)) lang = SystemLanguage::English;
    }
    // Going through the setter also saves a language taken from the device, so later starts use
    // the saved choice even if the device language has changed.
    SetCurLang(lang);
}

void LanguageMgr::SetCurLang(SystemLanguage lang) {
    m_curLang = lang;
    // The labels' fonts follow the language (e.g. Japanese forms of shared characters).
    const std::string_view column = ColumnOf(lang);
    // "Key" names a table column, not a language, so the measurer gets an empty string instead.
    platform::TextMeasurer::SetLanguage(column == "Key" ? std::string() : std::string(column));
    LocalSave::SetInt(CUR_LANGUAGE_KEY, static_cast<int>(lang));
    Send::SendMsg(SendType::LangChange, MsgArgs::Empty());
}

}  // namespace game
