/*
 * Holds ParseDouble to a classic-locale string stream for plain numbers, comparing the bits of the
 * two results, and to a fixed table for spaces, a grouping comma, overflow and malformed text. The
 * table is needed where the stream is no guide, such as "1,000.5", which a classic stream stops
 * reading at the comma.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <locale>
#include <sstream>
#include <string>

namespace platform {
namespace {

// What a classic-locale stream reads from the same text: the reference for every number.
bool StreamRead(const std::string& text, double& out) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    // A read that stops early counts as a failure, so a reference value stands for the whole text
    // and not just its start.
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) return false;
    out = v;
    return true;
}

TEST(NumberTextTest, DoublesReadBitForBitLikeAClassicStream) {
    const char* cases[] = {"0", "-0", "1", "0.1", "0.3", "1.5", "-2.25", "123456.789", "1e5", "1E-5", "2.5e+3", ".5", "5.",
                           "3.14159265358979323846", "9007199254740993", "1.7976931348623157e308",
                           "2.2250738585072011e-308", "4.9e-324", "1e-400", "0.000000000000000000000001",
                           "123456789012345678901234567890"};
    for (const char* text : cases) {
        double want = 0, got = 0;
        ASSERT_TRUE(StreamRead(text, want)) << text;
        ASSERT_TRUE(ParseDouble(text, got)) << text;
        // Comparing bytes tells -0 from 0, which == would treat as equal.
        EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << text << ": " << want << " vs " << got;
    }
}

TEST(NumberTextTest, DoubleShapesAndRangeAreChecked) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {" 12 ", true, 12},        {"+3.5", true, 3.5},  {"1,000.5", true, 1000.5}, {"1e400", false, 0},
        {"-1e400", false, 0},      {"", false, 0},       {"abc", false, 0},         {"1.2.3", false, 0},
        {"1e", false, 0},          {"inf", false, 0},    {"nan", false, 0},         {"0x10", false, 0},
    };
    for (const Case& c : cases) {
        // No accepted case has the value -1, so finding it afterwards shows that nothing was
        // written.
        double v = -1;
        EXPECT_EQ(ParseDouble(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        } else {
            EXPECT_EQ(v, -1) << c.text << ": a refused text leaves the value alone";
        }
    }
}

}  // namespace
}  // namespace platform
