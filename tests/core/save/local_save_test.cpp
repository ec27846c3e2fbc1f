/*
 * Checks how typed values are turned into stored entries and read back. Amounts are saved as
 * rounded digit text, longs as decimal text and bools as the ints 1 and 0. Reading an amount or a
 * long parses its text again, and text that cannot be parsed gives 0 and an error. A caller's
 * default applies when the key is absent, not when its value is odd.
 */
#include "core/save/local_save.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace game {
namespace {

using testing_support::EngineTest;

struct EncodeCase {
    double value;
    const char* text;
};

class LocalSaveTest : public EngineTest {};

// Halves go to the even neighbour, so 1234.5 is stored as 1234 and 1235.5 as 1236. Beyond 15
// significant digits the rest becomes zeros: 1234567890123456789 is stored as 1234567890123460000.
TEST_F(LocalSaveTest, AmountsAreStoredAsRoundedWholeNumbers) {
    const EncodeCase cases[] = {
        {0, "0"},
        {1234.5, "1234"},
        {1235.5, "1236"},
        {-2.5, "-2"},
        {0.4, "0"},
        {999999999999999.0, "999999999999999"},
        {1234567890123456789.0, "1234567890123460000"},
        {1e20, "100000000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        LocalSave::SetDouble("Gold", c.value);
        EXPECT_EQ(LocalSave::GetString("Gold", ""), c.text);
        double back = 0;
        ASSERT_TRUE(Util::TryDoubleParse(c.text, back));
        // Compares with the parsed text and not with the original value, because saving has
        // already dropped fractions and low digits.
        EXPECT_DOUBLE_EQ(LocalSave::GetDouble("Gold"), back);
    }
    // The largest amounts still come out as plain digits.
    EXPECT_EQ(LocalSave::EncodeDouble(1.5e300), "15" + std::string(299, '0'));
}

TEST_F(LocalSaveTest, BoolsAreOneOrZeroAndOnlyOneReadsTrue) {
    LocalSave::SetBool("flag", true);
    EXPECT_EQ(LocalSave::GetInt("flag", -1), 1);
    EXPECT_TRUE(LocalSave::GetBool("flag", false));
    LocalSave::SetBool("flag", false);
    EXPECT_EQ(LocalSave::GetInt("flag", -1), 0);
    LocalSave::SetInt("flag", 2);
    // The key exists, so the default of true is not used, and 2 is not 1.
    EXPECT_FALSE(LocalSave::GetBool("flag", true));
    EXPECT_TRUE(LocalSave::GetBool("missing", true));
    EXPECT_FALSE(LocalSave::GetBool("missing", false));
}

TEST_F(LocalSaveTest, TryDoubleParseAcceptsGroupsAndReportsFailures) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {{"1234", true, 1234}, {"1,500", true, 1500}, {" 2.5 ", true, 2.5},
                          {"-3", true, -3},     {"1e3", true, 1000},   {"abc", false, 0},
                          {"", false, 0},       {"1.2.3", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        platform::Log::ClearCaptured();
        // Starting from 99 shows that a failed parse overwrites the output with 0 and does not
        // leave the old value.
        double v = 99;
        EXPECT_EQ(Util::TryDoubleParse(c.text, v), c.ok);
        EXPECT_DOUBLE_EQ(v, c.value);
        EXPECT_EQ(platform::Log::Contains(platform::LogLevel::Error, std::string(c.text) + " Error:"), !c.ok);
    }
}

TEST_F(LocalSaveTest, EnumKeysUseTheMemberNameAndLongsAreDecimalText) {
    LocalSave::SetLong("BoostTotalTime_Boost_x2", 1700000123);
    EXPECT_EQ(LocalSave::GetString("BoostTotalTime_Boost_x2", ""), "1700000123");
    EXPECT_EQ(LocalSave::GetLong("BoostTotalTime_Boost_x2"), 1700000123);
    LocalSave::SetString("bad", "x1");
    platform::Log::ClearCaptured();
    EXPECT_EQ(LocalSave::GetLong("bad"), 0);
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "x1 Error:"));
}

}  // namespace
}  // namespace game
