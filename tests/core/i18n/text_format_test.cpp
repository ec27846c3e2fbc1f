/*
 * Checks FormatText through tables of text, arguments and expected result. A placeholder holds an
 * argument index, then optionally a width after a comma and a format after a colon. The three
 * tests cover plain filling, number formats with alignment, and malformed input, which must come
 * back as text and never fail.
 */
#include "core/i18n/text_format.h"

#include <gtest/gtest.h>

namespace game {
namespace {

struct FormatCase {
    const char* text;
    TextArgs args;
    const char* result;
};

TEST(TextFormatTest, FillsPlaceholders) {
    const FormatCase cases[] = {
        {"Lv {0}", {3}, "Lv 3"},
        {"{1}-{0}", {"a", "b"}, "b-a"},
        {"{0}{0}", {7}, "77"},
        {"Получено: {0}!", {"1.23K"}, "Получено: 1.23K!"},
        {"+{0}", {5.0f}, "+5"},
        {"{0}", {0.1f}, "0.1"},  // shortest float text, not 0.100000001
        {"{0}", {2.5}, "2.5"},
        {"{0}", {true}, "True"},
        {"{0}", {int64_t{1700000000123}}, "1700000000123"},
        {"{ 0 }", {1}, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatText(c.text, c.args), c.result);
    }
}

TEST(TextFormatTest, FormatsAndAlignment) {
    // Rounding follows the decimal digits as written: 1.005 gives 1.01 although the nearest double
    // lies slightly below 1.005. In D3 the sign is not counted, so -7 becomes -007. A positive
    // width pads on the left and a negative one on the right; a format that does not suit the
    // value is ignored.
    const FormatCase cases[] = {
        {"{0:N0}", {1234567}, "1,234,567"},
        {"{0:N2}", {1234.5}, "1,234.50"},
        {"{0:0.00}", {1.005}, "1.01"},
        {"{0:F1}", {2.25f}, "2.3"},  // half away from zero
        {"{0:F0}", {7}, "7"},
        {"{0:D3}", {7}, "007"},
        {"{0:D3}", {-7}, "-007"},
        {"{0:00}", {3}, "03"},
        {"{0,5}", {42}, "   42"},
        {"{0,-4}|", {"ab"}, "ab  |"},
        {"{0,3}", {"日本語"}, "日本語"},  // width counts characters, not bytes
        {"{0:Q}", {5}, "5"},             // unknown format: the plain value
        {"{0:N0}", {"text"}, "text"},
        {"{0:D2}", {1.5}, "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatText(c.text, c.args), c.result);
    }
}

// A brace group that cannot be filled is kept, but scanning goes on inside it. In "{0{1}}" the
// outer brace is plain text, {1} becomes b and the last brace stays, which gives "{0b}". Doubled
// braces collapse to one, so "{{0}}" gives "{0}" and uses no argument.
TEST(TextFormatTest, MalformedTextsStayAsWritten) {
    const FormatCase cases[] = {
        {"{0", {1}, "{0"},
        {"{1}", {1}, "{1}"},
        {"{0} and {1}", {"a"}, "a and {1}"},
        {"{0}", {}, "{0}"},
        {"{{", {1}, "{"},
        {"}", {1}, "}"},
        {"}}", {1}, "}"},
        {"{{0}}", {5}, "{0}"},
        {"a}b{", {1}, "a}b{"},
        {"{x}", {1}, "{x}"},
        {"{}", {1}, "{}"},
        {"{-1}", {1}, "{-1}"},
        {"{99999999}", {1}, "{99999999}"},
        {"{0:0.00", {1}, "{0:0.00"},
        {"{0,}", {1}, "{0,}"},
        {"{0{1}}", {"a", "b"}, "{0b}"},
        {"{0:{1}}", {"a", "b"}, "{0:b}"},
        {"", {1}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatText(c.text, c.args), c.result);
    }
}

}  // namespace
}  // namespace game
