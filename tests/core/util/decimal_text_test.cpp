/*
 * Checks number formatting in two steps: ParseDecimalPattern turns a pattern text into a
 * DecimalPattern and tells through its return value whether it could, then FormatDecimal renders a
 * double with it. One table pairs values and patterns with exact expected texts. A second test
 * covers values that are not finite and patterns that must be refused.
 */
#include "core/util/decimal_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace game {
namespace {

struct DecimalCase {
    double value;
    const char* pattern;
    const char* text;
};

TEST(DecimalTextTest, RoundsHalfAwayFromZeroOnFifteenDigits) {
    const DecimalCase cases[] = {
        {0.125, "#0.00", "0.13"},   // exact tie: away from zero, not to even
        {2.5, "#0", "3"},
        {-2.5, "#0", "-3"},
        {1.005, "#0.00", "1.01"},   // 1.00499999... is 1.005 at 15 digits
        {9.995, "#0.00", "10.00"},  // carry into a new integer digit
        {999.5, "#0", "1000"},
        {999.4, "#0", "999"},
        {-0.4, "#0", "0"},          // no sign on a zero result
        {0.0, "#0.0", "0.0"},
        {1e20, "#0", "100000000000000000000"},
        {123456789012345678.0, "#0", "123456789012346000"},
        {1.5, "0.##", "1.5"},
        {1.0, "0.##", "1"},
        {0.0004, "0.##", "0"},
        {7.0, "000", "007"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {999.0, "#,##0", "999"},
        {1000.0, "#,##0", "1,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
        DecimalPattern p;
        // ASSERT stops the whole test here, since a text made with a pattern that failed to parse
        // would prove nothing.
        ASSERT_TRUE(ParseDecimalPattern(c.pattern, p));
        EXPECT_EQ(FormatDecimal(c.value, p), c.text);
    }
}

TEST(DecimalTextTest, NonFiniteValuesAndBadPatterns) {
    // A default pattern is enough, because these values come out as words and not as digits.
    const DecimalPattern whole{};
    EXPECT_EQ(FormatDecimal(std::nan(""), whole), "NaN");
    EXPECT_EQ(FormatDecimal(-HUGE_VAL, whole), "-Infinity");
    DecimalPattern p;
    for (const char* bad : {"", "0.0.0", "N2", "0.00x", "0.,0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseDecimalPattern(bad, p));
    }
}

}  // namespace
}  // namespace game
