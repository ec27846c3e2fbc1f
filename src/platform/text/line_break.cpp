/*
 * Decides from neighbouring characters alone, without a dictionary, whether a line may start at a
 * given position. CanBreakBefore runs its tests in order and the first that applies wins: blanks
 * and marks, then punctuation, then the ideograph, Thai and hyphen rules, and no break when none
 * fits. It looks at the character itself and at most two before it.
 */
#include "platform/text/line_break.h"

namespace platform::text {
namespace {

bool IsThai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }
bool IsThaiLeadingVowel(char32_t c) { return c >= 0x0E40 && c <= 0x0E44; }
// Vowels and marks that follow their consonant (spacing or not).
bool IsThaiFollowing(char32_t c) {
    return c == 0x0E30 || c == 0x0E31 || (c >= 0x0E32 && c <= 0x0E3A) || (c >= 0x0E45 && c <= 0x0E4E);
}

// Characters that break on both sides: Han, kana, full-width forms.
bool IsIdeographic(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0x3040 && c <= 0x30FF) ||
           (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

bool NoBreakBefore(char32_t c) {
    switch (c) {
        case U'!': case U'?': case U',': case U'.': case U':': case U';': case U')': case U']': case U'}':
        case U'%': case U'\u2019': case U'\u201D': case U'\u2026':
        case U'、': case U'。': case U'，': case U'．': case U'！': case U'？': case U'：': case U'；':
        case U'）': case U'」': case U'』': case U'】': case U'〕': case U'〉': case U'》': case U'〙': case U'〗':
        case U'］': case U'｝': case U'・': case U'ー': case U'々': case U'〜': case U'～': case U'％':
        case U'ぁ': case U'ぃ': case U'ぅ': case U'ぇ': case U'ぉ': case U'っ': case U'ゃ': case U'ゅ': case U'ょ':
        case U'ゎ': case U'ァ': case U'ィ': case U'ゥ': case U'ェ': case U'ォ': case U'ッ': case U'ャ': case U'ュ':
        case U'ョ': case U'ヮ': case U'ヵ': case U'ヶ': case U'゛': case U'゜':
            return true;
        default:
            return false;
    }
}

bool NoBreakAfter(char32_t c) {
    switch (c) {
        case U'(': case U'[': case U'{': case U'\u2018': case U'\u201C': case U'$': case U'#':
        case U'（': case U'「': case U'『': case U'【': case U'〔': case U'〈': case U'《': case U'〘': case U'〖':
        case U'［': case U'｛': case U'￥': case U'＄':
            return true;
        default:
            return false;
    }
}

}  // namespace

// The no-break space 0x00A0 is left out, so it gives no break; the zero-width space 0x200B is in,
// so it offers one without showing.
bool IsBlank(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x3000 || cp == 0x200B; }

// Marks that attach to the character before them, with the zero-width joiners and variation
// selectors. Thai vowels that take their own width, such as 0x0E32, are not here; IsThaiFollowing
// keeps those with their consonant.
bool IsCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           c == 0x200C || c == 0x200D || c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) ||
           (c >= 0x0E47 && c <= 0x0E4E) || c == 0x3099 || c == 0x309A;
}

bool CanBreakBefore(const std::vector<char32_t>& chars, std::size_t i) {
    if (i == 0 || i >= chars.size()) return false;
    const char32_t prev = chars[i - 1];
    const char32_t cur = chars[i];
    if (IsBlank(cur)) return false;  // blanks stay on the line they end
    if (IsCombining(cur)) return false;
    // Must come before the ideograph test, since 0x3000 is also in that range, and before the
    // punctuation test, so a spaced "!" may start a line.
    if (IsBlank(prev)) return true;
    // Asked before the ideograph rule, which would otherwise allow a break between a kanji and the
    // full stop after it.
    if (NoBreakBefore(cur) || NoBreakAfter(prev)) return false;
    if (IsIdeographic(prev) || IsIdeographic(cur)) return true;
    // A leading vowel is stored before its consonant: with 0x0E01 0x0E40 0x0E01 a line may start
    // at the vowel but not at the consonant after it.
    if (IsThai(prev) && IsThai(cur)) return !IsThaiFollowing(cur) && !IsThaiLeadingVowel(prev);
    // "well-known" may break before the "k", but in " -5" a blank precedes the hyphen, so the sign
    // stays with its number. Testing i >= 2 first also keeps chars[i - 2] in range.
    if (prev == U'-' && cur != U'-' && i >= 2 && !IsBlank(chars[i - 2])) return true;
    return false;
}

}  // namespace platform::text
