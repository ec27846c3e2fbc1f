/*
 * Reads a text id from the table column of the current language, asked for anew on each call, and
 * fills in arguments if there are any.
 */
#include "core/i18n/lang_text.h"

#include "core/i18n/language_mgr.h"
#include "core/refdata/ref_language.h"

namespace game {

std::string LangText::GetValue(std::string_view key) {
    return RefLanguage::GetValueByColumn(key, LanguageMgr::ColumnOf(LanguageMgr::Instance().CurLang()));
}

std::string LangText::GetValueParam(std::string_view key, const TextArgs& args) {
    std::string text = GetValue(key);
    if (args.empty()) return text;
    return FormatText(text, args);
}

}  // namespace game
