/*
 * Writes a double as fixed-point text by working on its decimal digits instead of on the binary
 * value. FormatDecimal takes the significant digits and the position of the point, rounds that
 * digit string, splits it into integer and fraction, and then applies the pattern's padding,
 * grouping and sign. ParseDecimalPattern builds such a pattern from text.
 */
#include "core/util/decimal_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// The leading `count` significant digits of |value| (> 0) and the count of digits before the point.
void SignificantDigits(double value, int count, std::string& digits, int& pointPos) {
    const std::string sci = fmt::format("{:.{}e}", std::fabs(value), count - 1);
    const size_t e = sci.find('e');
    digits.clear();
    for (size_t i = 0; i < e; ++i)
        if (sci[i] != '.') digits.push_back(sci[i]);
    // The exponent is one less than the digits before the point: 1234.5 has exponent 3 and
    // pointPos 4, while 0.00125 has exponent -3 and pointPos -2.
    pointPos = std::stoi(sci.substr(e + 1)) + 1;
}

std::string Group(const std::string& integer) {
    std::string out;
    const size_t n = integer.size();
    for (size_t i = 0; i < n; ++i) {
        // A comma goes in where the digits left are a multiple of three, so "1234567" gets one
        // before the 2 and one before the 5.
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(integer[i]);
    }
    return out;
}

}  // namespace

std::string FormatDecimal(double value, const DecimalPattern& pattern, int significantDigits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    const int maxFraction = std::max(pattern.maxFraction, pattern.minFraction);

    std::string digits = "0";
    int pointPos = 1;
    if (value != 0) SignificantDigits(value, std::clamp(significantDigits, 1, 17), digits, pointPos);

    // Round half away from zero at the last fraction digit kept.
    const int keep = pointPos + maxFraction;  // digits kept from the front
    // The first significant digit lies beyond the place that decides the rounding, as for 0.05
    // with no fraction, so the result is zero.
    if (keep < 0) {
        digits.assign(1, '0');
        pointPos = 1;
    } else if (keep < static_cast<int>(digits.size())) {
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9') digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                // Every kept digit was a 9. For 999.5 without a fraction "999" has become "000";
                // the new 1 makes it "1000" and the point moves to 4. With keep at 0, as for 0.5,
                // it gives "1".
                digits = std::string(1, '1').append(digits);
                ++pointPos;
            }
        }
        if (digits.empty()) {
            digits.assign(1, '0');
            pointPos = 1;
        }
    }

    std::string integer, fraction;
    for (int i = 0; i < pointPos; ++i) integer.push_back(i < static_cast<int>(digits.size()) ? digits[i] : '0');
    for (int i = 0; i < maxFraction; ++i) {
        // A negative position is a zero between the point and the first digit, and one past the
        // end is a trailing zero.
        const int at = pointPos + i;
        fraction.push_back(at >= 0 && at < static_cast<int>(digits.size()) ? digits[at] : '0');
    }
    while (static_cast<int>(fraction.size()) > pattern.minFraction && !fraction.empty() && fraction.back() == '0')
        fraction.pop_back();

    size_t lead = 0;
    while (lead < integer.size() && integer[lead] == '0') ++lead;
    integer.erase(0, lead);
    // With minInteger 0 nothing is padded, so 0.5 is written ".5".
    if (static_cast<int>(integer.size()) < pattern.minInteger)
        integer = std::string(pattern.minInteger - integer.size(), '0').append(integer);

    bool nonZero = false;
    for (char c : integer + fraction) nonZero = nonZero || c != '0';

    std::string out;
    // The sign needs a digit other than zero: -0.004 at two places is "0.00".
    if (value < 0 && nonZero) out.push_back('-');
    out += pattern.groups ? Group(integer) : integer;
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

// "#,##0.0#" gives minInteger 1, groups on, minFraction 1 and maxFraction 2. A '#' before the
// point changes nothing, and a comma there turns grouping on wherever it stands.
bool ParseDecimalPattern(const std::string& text, DecimalPattern& out) {
    if (text.empty()) return false;
    DecimalPattern p;
    p.minInteger = 0;
    bool afterPoint = false;
    for (char c : text) {
        if (c == '.') {
            if (afterPoint) return false;
            afterPoint = true;
        } else if (c == '0') {
            if (afterPoint) {
                // A '0' after a '#' in the fraction still counts up to its position.
                p.minFraction = ++p.maxFraction;
            } else {
                ++p.minInteger;
            }
        } else if (c == '#') {
            if (afterPoint) ++p.maxFraction;
        } else if (c == ',') {
            if (afterPoint) return false;
            p.groups = true;
        } else {
            return false;
        }
    }
    out = p;
    return true;
}

}  // namespace game
