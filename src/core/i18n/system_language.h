// The device language numbers of the platform (English = 10, ...). The game
// stores its chosen language as this number under "CurLanguage".
//   SystemLanguageFromDevice("ChineseSimplified") -> SystemLanguage::ChineseSimplified
#pragma once

#include <string_view>

#include "core/framework/enum_names.h"

namespace game {

// Numbers the languages a device can report, from which the game picks the one it shows. The
// numbers are written out because they leave the program: LanguageMgr saves them as plain
// integers, and SystemLanguageFromDevice accepts them as text. Renumbering would change the
// meaning of existing saves, where 15 stands for German. A member listed here is not thereby
// offered to the player; that takes an entry in LanguageMgr::LanguageDic, and a column of its own
// takes a case in ColumnOf.
enum class SystemLanguage : int {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    // Not offered itself: LanguageMgr::Init turns a device language of 6 into ChineseSimplified,
    // 40, and GetLanguageDesc shows the name of that one.
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    // The starting value of LanguageMgr and its fallback when the device language is not offered.
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    // The result for device text that is neither a known name nor a known number. It is not
    // offered, so Init goes on to English.
    Unknown = 42,
};

// The device's language text (a member name in any letter case, or its number)
// to a language; Unknown for anything else.
SystemLanguage SystemLanguageFromDevice(std::string_view text);

}  // namespace game

// Pairs each member with its spelling, in the order of the enum. A member added above needs its
// pair here too. The list stands outside the namespace, hence the qualified names.
ISLE_ENUM_NAMES(game::SystemLanguage, {game::SystemLanguage::Afrikaans, "Afrikaans"},
                {game::SystemLanguage::Arabic, "Arabic"}, {game::SystemLanguage::Basque, "Basque"},
                {game::SystemLanguage::Belarusian, "Belarusian"}, {game::SystemLanguage::Bulgarian, "Bulgarian"},
                {game::SystemLanguage::Catalan, "Catalan"}, {game::SystemLanguage::Chinese, "Chinese"},
                {game::SystemLanguage::Czech, "Czech"}, {game::SystemLanguage::Danish, "Danish"},
                {game::SystemLanguage::Dutch, "Dutch"}, {game::SystemLanguage::English, "English"},
                {game::SystemLanguage::Estonian, "Estonian"}, {game::SystemLanguage::Faroese, "Faroese"},
                {game::SystemLanguage::Finnish, "Finnish"}, {game::SystemLanguage::French, "French"},
                {game::SystemLanguage::German, "German"}, {game::SystemLanguage::Greek, "Greek"},
                {game::SystemLanguage::Hebrew, "Hebrew"}, {game::SystemLanguage::Hungarian, "Hungarian"},
                {game::SystemLanguage::Icelandic, "Icelandic"}, {game::SystemLanguage::Indonesian, "Indonesian"},
                {game::SystemLanguage::Italian, "Italian"}, {game::SystemLanguage::Japanese, "Japanese"},
                {game::SystemLanguage::Korean, "Korean"}, {game::SystemLanguage::Latvian, "Latvian"},
                {game::SystemLanguage::Lithuanian, "Lithuanian"}, {game::SystemLanguage::Norwegian, "Norwegian"},
                {game::SystemLanguage::Polish, "Polish"}, {game::SystemLanguage::Portuguese, "Portuguese"},
                {game::SystemLanguage::Romanian, "Romanian"}, {game::SystemLanguage::Russian, "Russian"},
                {game::SystemLanguage::SerboCroatian, "SerboCroatian"}, {game::SystemLanguage::Slovak, "Slovak"},
                {game::SystemLanguage::Slovenian, "Slovenian"}, {game::SystemLanguage::Spanish, "Spanish"},
                {game::SystemLanguage::Swedish, "Swedish"}, {game::SystemLanguage::Thai, "Thai"},
                {game::SystemLanguage::Turkish, "Turkish"}, {game::SystemLanguage::Ukrainian, "Ukrainian"},
                {game::SystemLanguage::Vietnamese, "Vietnamese"},
                {game::SystemLanguage::ChineseSimplified, "ChineseSimplified"},
                {game::SystemLanguage::ChineseTraditional, "ChineseTraditional"},
                {game::SystemLanguage::Unknown, "Unknown"})
