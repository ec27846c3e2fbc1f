// Fixed-point number text in the game's one number culture: "." decimal point,
// "," group separator. The value is first taken to 15 significant digits, then
// rounded half away from zero on those decimal digits, so 0.125 at two places
// gives "0.13" and 999.5 with none gives "1000".
//   FormatDecimal(1.234, {.minFraction = 2, .maxFraction = 2}) -> "1.23"
#pragma once

#include <string>

namespace game {

struct DecimalPattern {
    int minInteger = 1;   // integer digits always written ("0" patterns before the point)
    int minFraction = 0;  // fraction digits always written
    int maxFraction = 0;  // fraction digits written when not zero
    bool groups = false;  // "," every three integer digits
};

// `significantDigits`: 15 for doubles; 7 suits a value that was a float.
std::string FormatDecimal(double value, const DecimalPattern& pattern, int significantDigits = 15);

// "#0", "0.00", "#,##0.0#", ... : a pattern of '#', '0', ',' and at most one '.'.
// False (and `out` untouched) for any other text.
bool ParseDecimalPattern(const std::string& text, DecimalPattern& out);

}  // namespace game
