// Console commands for languages, texts, number and time formatting, settings and the rating dialog.
#include <nlohmann/json.hpp>

#include "app/console.h"
#include "core/framework/enum_names.h"
#include "core/i18n/lang_text.h"
#include "core/i18n/language_mgr.h"
#include "core/i18n/settings_mgr.h"
#include "core/i18n/system_language.h"
#include "core/time/time_mgr.h"
#include "core/util/tool_mgr.h"
#include "app/game_host.h"
#include "platform/text/text_engine.h"

namespace app {

// Word 0 of the arguments is the command itself, so a user's first value is a[1] and a size above
// 1 means one was given. Bad input leaves a handler as a ConsoleError, thrown before the handler
// changes any game state. The measure and rate handlers keep a reference to the console, so it has
// to outlive them.
void RegisterUtilCommands(Console& console) {
    using namespace game;
    console.Register("lang", "lang [NAME|NUMBER]: show or switch the language", [](const Console::Args& a) {
        auto& mgr = LanguageMgr::Instance();
        if (a.size() > 1) {
            // The word may be a language's name or its number. The offer check comes before
            // SetCurLang, so a refused language leaves the current one in place.
            const SystemLanguage lang = SystemLanguageFromDevice(a[1]);
            if (!LanguageMgr::IsOffered(lang)) throw ConsoleError{"the game offers no language '" + a[1] + "'"};
            mgr.SetCurLang(lang);
        }
        // The answer is read back from the manager instead of echoing the argument, so it shows
        // the language now in force, also when the command was given without one.
        return nlohmann::json{{"lang", static_cast<int>(mgr.CurLang())},
                              {"name", EnumName(mgr.CurLang())},
                              {"desc", mgr.GetLanguageDesc(mgr.CurLang())}}
            .dump();
    });
    console.Register("text", "text KEY [ARG...]: the localised text of a key",
                     [](const Console::Args& a) {
                         const std::string& key = ArgString(a, 1, "a text key");
                         TextArgs args;
                         for (size_t i = 2; i < a.size(); ++i) args.push_back(a[i]);
                         // Words after the key become the text's parameters in the order typed:
                         // "text KEY 5 6" calls GetValueParam with "5" and "6", while "text KEY"
                         // alone takes the plain lookup.
                         const std::string text =
                             args.empty() ? LangText::GetValue(key) : LangText::GetValueParam(key, args);
                         return nlohmann::json{{"key", key}, {"text", text}}.dump();
                     });
    console.Register(
        "measure", "measure TEXT SIZE [LANG] [WIDTH]: lay a text out with the fonts; size, lines and glyphs",
        [&console](const Console::Args& a) {
            const std::string& text = ArgString(a, 1, "a text");
            const double size = ArgDouble(a, 2, "a font size");
            if (size <= 0 || size > 1000) throw ConsoleError{"font size must be in (0, 1000]"};
            // Without a LANG word the text is laid out for the current language, under the column
            // name the language table uses for it.
            std::string lang(LanguageMgr::ColumnOf(LanguageMgr::Instance().CurLang()));
            if (a.size() > 3) lang = a[3];
            // The layout request marks the default column with an empty language, as PrewarmTexts
            // does for the "Key" heading. Both spellings are folded into that here, and the answer
            // turns it back into "EN".
            if (lang == "Key" || lang == "EN") lang.clear();
            // Arguments go by position, so a width can't be given without a language: in "measure
            // Hi 32 200" the 200 is read as LANG and the width stays 0.
            const double width = a.size() > 4 ? ArgDouble(a, 4, "a box width") : 0.0;
            platform::text::TextEngine& engine = console.Host().Text();
            if (!engine.HasFonts()) throw ConsoleError{"no fonts found (see docs/text.md)"};
            platform::text::LayoutRequest r;
            std::string plain = text;
            // A line break is typed as a backslash and an n, and each pair becomes one real
            // newline: the four characters a\nb turn into three. The loop ends because a
            // replacement can't form a new pair. Working on a copy lets the answer quote the text
            // as it was typed.
            for (size_t p; (p = plain.find("\\n")) != std::string::npos;) plain.replace(p, 2, "\n");
            r.text = plain;
            r.fontSize = static_cast<float>(size);
            r.language = lang;
            r.extents = {static_cast<float>(width), 0.f};
            const platform::text::LaidOutText out = engine.Layout(r);
            return nlohmann::json{{"text", text},
                                  {"lang", lang.empty() ? std::string("EN") : lang},
                                  {"size", {out.size.x, out.size.y}},
                                  {"lines", out.lineCount},
                                  {"glyphs", out.glyphCount},
                                  {"quads", out.quads.size()},
                                  {"missing", out.missingGlyphCount},
                                  {"characters", out.characterCount}}
                .dump();
        });
    console.Register("acnum", "acnum VALUE: the display form of an amount", [](const Console::Args& a) {
        return nlohmann::json{{"text", ToolMgr::ACNum(ArgDouble(a, 1, "an amount"))}}.dump();
    });
    console.Register("timedesc", "timedesc SECONDS: the mm:ss form of a duration", [](const Console::Args& a) {
        return nlohmann::json{{"text", ToolMgr::GetTimeDesc(static_cast<float>(ArgDouble(a, 1, "seconds")), true)}}
            .dump();
    });
    console.Register("time", "time: wall-clock stamps and the play-minute counter", [](const Console::Args&) {
        auto& t = TimeMgr::Instance();
        return nlohmann::json{{"seconds", t.GetTimeStamp(true)},
                              {"millis", t.GetTimeStamp(false)},
                              {"countMinute", t.CountMinute()},
                              {"countTime", t.countTime}}
            .dump();
    });
    console.Register("settings", "settings [music|vibrate on|off]: the player settings", [](const Console::Args& a) {
        auto& s = SettingsMgr::Instance();
        if (a.size() > 1) {
            // The value is checked before the name, so "settings music maybe" is refused for its
            // value. One call changes one setting, yet the answer reports both.
            const std::string& which = a[1];
            const std::string& value = ArgString(a, 2, "on or off");
            if (value != "on" && value != "off") throw ConsoleError{"settings values are on or off"};
            if (which == "music") s.SetOpenMusic(value == "on");
            else if (which == "vibrate") s.SetOpenVirate(value == "on");
            else throw ConsoleError{"settings takes music or vibrate"};
        }
        return nlohmann::json{{"music", s.OpenMusic()}, {"vibrate", s.OpenVirate()}}.dump();
    });
    console.Register("rate", "rate: ask for the platform's rating dialog", [&console](const Console::Args&) {
        // The counter is read after the call, so a request that ShowRate has just added to it is
        // part of the answer.
        ToolMgr::ShowRate();
        return nlohmann::json{{"rateDialogRequests", console.Host().Engine().Settings().rateDialogRequests}}.dump();
    });
}

}  // namespace app
