// The typed getters, key conversion and lookups of the record types.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

#include "core/framework/singleton.h"
#include "core/refdata/d2_table_mgr.h"
#include "core/refdata/ref_tables.h"
#include "platform/log.h"

namespace game {
namespace {

using platform::Log;
using platform::LogLevel;

// No game table has a bool column; this one shows the getter.
struct BoolRecord : RefRecord<BoolRecord> {
    // The column error in the bool test prints this name, while the table name "flag" is passed to
    // the parser separately.
    static constexpr std::string_view kTypeName = "RefFlag";
    static constexpr std::string_view kKeyName = "Id";
    // Starts as true, so a false after loading proves that GetBool wrote the field; an untouched
    // field would show up as a wrong true in rows 2 to 4.
    bool On = true;
    void LoadByLine(const TableRow& row, int lineNumber) override {
        // Has to run before the getter: GetBool receives just the column name, so the row and the
        // row counter must already be in the record.
        RefBase::LoadByLine(row, lineNumber);
        On = GetBool("On");
    }
};

// Gives the tests empty stores and an empty log. Both are static and outlive a single test, so
// rows or messages left behind would upset the exact sizes and counts checked below.
class RefBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        Log::ClearCaptured();
        SingletonRegistry::ResetAll();
    }
    void TearDown() override { SingletonRegistry::ResetAll(); }

    template <typename R>
    static void Load(std::string text) {
        // Names the field line as 2 and the first content line as 3, which is why the test texts
        // open with a filler line "n" before the column names.
        D2TableMgr::LoadByTable(R::cacheMap, D2TableMgr::LoadTableByText(R::TableName(), std::move(text), 2, 3));
    }
};

// Commas are removed before conversion, so "1,500" is 1500 and "2,5" becomes 25. A cell must
// convert as a whole: "1.5" in an int column gives 0, not a truncated 1, and "x" or "abc" also
// gives 0. Blanks around " 2 " do no harm.
TEST_F(RefBaseTest, NumbersReadWithDotDecimalsAndCommaGroups) {
    Load<RefResearch>(
        "n\nIndex\tWorldID\tBaseCost\tProfit\tMax\tGrindRate\n"
        "1\t 2 \t1,500\t0.25\t1.5\t1,000.5\n"
        "2\tx\t\t2,5\t-3\tabc\n");
    const RefResearch* a = RefResearch::GetRef(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->WorldID, 2);
    EXPECT_EQ(a->BaseCost, 1500);
    EXPECT_FLOAT_EQ(a->Profit, 0.25f);
    EXPECT_EQ(a->Max, 0);  // not an int
    EXPECT_FLOAT_EQ(a->GrindRate, 1000.5f);
    const RefResearch* b = RefResearch::GetRef(2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->WorldID, 0);
    EXPECT_EQ(b->BaseCost, 0);
    EXPECT_FLOAT_EQ(b->Profit, 25.f);  // "," is a group separator, never a decimal point
    EXPECT_EQ(b->Max, -3);
    EXPECT_FLOAT_EQ(b->GrindRate, 0.f);
    // Unparsable numbers are silent in the game; only the missing columns were reported.
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "列数据填写错误: x"));
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "abc"));
}

// "12a" yields 0 rather than its numeric prefix 12. The value 2.5e20 lies beyond the 64-bit
// integer range, so it would be lost if these columns went through an integer.
TEST_F(RefBaseTest, LevelCostCellsAreDoublesWithGroupSeparators) {
    Load<RefUpgradeLvCost>("n\nLv\tSandTruckSpeed\tSandTruckIncome\tBuildWorkerNumber\n1\t1,500\t12a\t2.5e20\n");
    const RefUpgradeLvCost* row = RefUpgradeLvCost::GetRef(1);
    ASSERT_NE(row, nullptr);
    EXPECT_DOUBLE_EQ(row->SandTruckSpeed, 1500.0);
    EXPECT_DOUBLE_EQ(row->SandTruckIncome, 0.0);
    // Value picks the column that belongs to the enumerator, so it must agree with the field of
    // the same name, as the SandTruckSpeed pair shows.
    EXPECT_DOUBLE_EQ(row->Value(UpgradeType::BuildWorkerNumber), 2.5e20);
    EXPECT_DOUBLE_EQ(row->Value(UpgradeType::SandTruckSpeed), 1500.0);
}

// A process locale with "," as the decimal point and "." grouping, as on a German machine.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The grouping string holds group sizes as character codes, so this is the character with
    // value 3, meaning groups of three digits, and not the digit '3'.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(RefBaseTest, NumbersIgnoreTheMachineLocale) {
    // The locale object takes ownership of the facet, so the bare new needs no delete. A locale
    // built this way has no name, and setting it as global leaves the C library locale alone; that
    // is why setlocale is called as well.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // Locale names differ between machines, so the first one installed is used. If none exists,
    // setlocale returns null and changes nothing, and the test then covers just the C++ locale.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) break;
    Load<RefBoost>("n\nIndex\tMultiple\tTime\n1\t2.5\t1,200\n");
    // Both locales are put back before the first assertion, because a failing ASSERT returns at
    // once and would leave the comma locale active for later tests.
    std::locale::global(previous);
    std::setlocale(LC_NUMERIC, "C");
    const RefBoost* row = RefBoost::GetRef(1);
    ASSERT_NE(row, nullptr);
    EXPECT_FLOAT_EQ(row->Multiple, 2.5f);
    EXPECT_EQ(row->Time, 1200);
}

// Case is ignored both ways, so "SAND" and "setGrass" find Sand and SetGrass. An unknown name such
// as "RocketSpeed" falls back to the enumerator with value 0 and logs an error, and the rest of
// that row is still read.
TEST_F(RefBaseTest, EnumCellsMatchNamesInAnyCase) {
    Load<RefUpgrade>(
        "n\nId\tUpgradeType\tUpgradePhase\n"
        "1\tsandtruckspeed\tSAND\n"
        "2\tGrassWorkerIncome\tsetGrass\n"
        "3\tRocketSpeed\tBrick\n"
        "4\t\tBuild\n");
    EXPECT_EQ(RefUpgrade::GetRef(1)->UpgradeType, UpgradeType::SandTruckSpeed);
    EXPECT_EQ(RefUpgrade::GetRef(1)->UpgradePhase, UpgradePhase::Sand);
    EXPECT_EQ(RefUpgrade::GetRef(2)->UpgradeType, UpgradeType::GrassWorkerIncome);
    EXPECT_EQ(RefUpgrade::GetRef(2)->UpgradePhase, UpgradePhase::SetGrass);
    EXPECT_EQ(RefUpgrade::GetRef(3)->UpgradeType, UpgradeType::SandTruckSpeed);  // value 0
    EXPECT_EQ(RefUpgrade::GetRef(3)->UpgradePhase, UpgradePhase::Brick);
    EXPECT_EQ(RefUpgrade::GetRef(4)->UpgradeType, UpgradeType::SandTruckSpeed);
    EXPECT_EQ(Log::Count(LogLevel::Error, "字段名UpgradeType:填写错误 UpgradeType枚举不存在RocketSpeed这个值, 将返回一个默认值"), 1);
    // The empty cell is value 0 without a message: only one enumeration message in all.
    EXPECT_EQ(Log::Count(LogLevel::Error, "枚举不存在"), 1);
}

TEST_F(RefBaseTest, MissingColumnLogsTheColumnErrorWithTheRowCounter) {
    // Row counter: 3 for the first row, 4 for the second, whatever the text lines are.
    Load<RefBoost>("n\nIndex\tBoostType\tMultiple\n\t \n1\tBoost_x2\t2\n2\tboost_x1000\t1000\n");
    // The line holding just a tab and a space yields no record, yet it still takes up a text line.
    ASSERT_EQ(RefBoost::cacheMap.size(), 2u);
    EXPECT_EQ(RefBoost::GetRef(2)->BoostType, BoostType::Boost_x1000);
    EXPECT_EQ(RefBoost::GetRef(1)->Time, 0);
    EXPECT_EQ(RefBoost::GetRef(1)->IconStr, "");
    // Nothing follows the colon because there is no cell to quote when the column itself is
    // absent; the field keeps an empty or zero value.
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "表\"RefBoost\"：第3行第Time列数据填写错误: "));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "表\"RefBoost\"：第4行第IconStr列数据填写错误: "));
    EXPECT_EQ(RefBoost::GetRef(1)->line, 3);
    EXPECT_EQ(RefBoost::GetRef(1)->textLine, 4);
}

TEST_F(RefBaseTest, BoolCellsAcceptTrueAndFalseInAnyCase) {
    D2TableMgr::LoadByTable(BoolRecord::cacheMap,
                            D2TableMgr::LoadTableByText("flag", "n\nId\tOn\n1\tTRUE\n2\tfalse\n3\t\n4\tyes\n", 2, 3));
    EXPECT_TRUE(BoolRecord::GetRef(1)->On);
    EXPECT_FALSE(BoolRecord::GetRef(2)->On);
    EXPECT_FALSE(BoolRecord::GetRef(3)->On);
    EXPECT_FALSE(BoolRecord::GetRef(4)->On);
    // Of the two cells that are neither true nor false, the empty one in row 3 becomes false
    // silently and just "yes" is reported. Its row counter is 6, since the first row counts as 3.
    EXPECT_EQ(Log::Count(LogLevel::Error, "数据填写错误"), 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "表\"RefFlag\"：第6行第On列数据填写错误: yes"));
    BoolRecord::cacheMap.Clear();
}

// The parser compares first cells as raw text, so "7", "07" and " 7 " all survive as separate
// rows. Converted to int they are the same key, and each record replaces the one before it in the
// store.
TEST_F(RefBaseTest, LaterRowWithTheSameParsedKeyWins) {
    Load<RefUnits>("n\nUnitsID\tPart\n7\tfirst\n07\tsecond\n 7 \tthird\n");
    ASSERT_EQ(RefUnits::cacheMap.size(), 1u);
    EXPECT_EQ(RefUnits::GetRef(7)->Part, "third");
    EXPECT_FALSE(Log::Contains(LogLevel::Error, ""));  // silent
    // The count is the size of the store after loading, not the three rows that were read.
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "LoadTable:<units> end !!! cnt:1"));
}

// A key that cannot be converted is not rejected, so "abc" takes key 0 and would collide with a
// real row 0.
TEST_F(RefBaseTest, KeysThatAreNotNumbersBecomeZero) {
    Load<RefUnits>("n\nUnitsID\tPart\nabc\tA\n1\tB\n");
    EXPECT_EQ(RefUnits::GetRef(0)->Part, "A");
    // No key column at all: every row lands on key 0.
    Load<RefShop>("n\nId\tDesc\n5\tx\n6\ty\n");
    // The key column of RefShop is not called "Id", so both rows get key 0 and the second replaces
    // the first.
    ASSERT_EQ(RefShop::cacheMap.size(), 1u);
    EXPECT_EQ(RefShop::GetRef(0)->Desc, "y");
}

// A failed lookup reports the type name and the key, and callers have to test for null.
// RefCEOSkill was not loaded here, and its empty store answers in the same way.
TEST_F(RefBaseTest, GetRefOfAMissingKeyLogsAndGivesNull) {
    Load<RefUpgradeLvCost>("n\nLv\n1\n");
    EXPECT_NE(RefUpgradeLvCost::GetRef(1), nullptr);
    EXPECT_EQ(RefUpgradeLvCost::GetRef(99), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "error RefUpgradeLvCost key:99"));
    EXPECT_EQ(RefCEOSkill::GetRef(3), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "error RefCEOSkill key:3"));
}

// Loading a table again creates new records but must not destroy the old ones, since callers may
// still hold pointers from GetRef. InitBasic followed by Init loads some tables twice in just this
// way.
TEST_F(RefBaseTest, ReplacedRecordsStayValid) {
    Load<RefUnits>("n\nUnitsID\tPart\n0\tK\n1\tM\n");
    const RefUnits* before = RefUnits::GetRef(0);
    // The keys come in reverse order this time, so the iteration check can tell a kept position
    // from the order of the new file.
    Load<RefUnits>("n\nUnitsID\tPart\n1\tM2\n0\tK2\n");
    EXPECT_NE(RefUnits::GetRef(0), before);
    EXPECT_EQ(before->Part, "K");  // still readable
    // Replacement keeps the first position: iteration stays 0, 1.
    std::vector<int> keys;
    for (const auto& entry : RefUnits::cacheMap) keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<int>{0, 1}));
    EXPECT_EQ(RefUnits::GetRef(1)->Part, "M2");
}

TEST_F(RefBaseTest, ResetAllEmptiesTheStores) {
    Load<RefUnits>("n\nUnitsID\tPart\n0\tK\n");
    ASSERT_EQ(RefUnits::cacheMap.size(), 1u);
    SingletonRegistry::ResetAll();
    EXPECT_TRUE(RefUnits::cacheMap.empty());
    Load<RefUnits>("n\nUnitsID\tPart\n0\tK\n");
    SingletonRegistry::ResetAll();
    EXPECT_TRUE(RefUnits::cacheMap.empty());  // registered again after the first reset
}

// In these literals a doubled backslash puts a backslash and the letter n into the cell. The value
// column turns that pair into a real line break, while the key keeps both characters and must be
// looked up in that form.
TEST_F(RefBaseTest, LanguageRowsAreKeyedByTextAndReadByColumn) {
    Load<RefLanguage>(
        "n\nKey\tCN\tDE\n"
        "Free\t免费\tGratis\n"
        "Two\\nlines\t\tZwei\\nZeilen\n");
    EXPECT_EQ(RefLanguage::GetValueByColumn("Free", "CN"), "免费");
    EXPECT_EQ(RefLanguage::GetValueByColumn("Free", "Key"), "Free");
    EXPECT_EQ(RefLanguage::GetValueByColumn("Two\\nlines", "DE"), "Zwei\nZeilen");
    EXPECT_EQ(RefLanguage::GetValueByColumn("Two\\nlines", "CN"), "Two\\nlines");  // empty cell: the key as is
    EXPECT_EQ(RefLanguage::GetValueByColumn("Unknown", "DE"), "Unknown");
    EXPECT_EQ(RefLanguage::GetValueByColumn("", "DE"), "");
    EXPECT_EQ(RefLanguage::GetValueByColumn("Free", "XX"), "Free");  // no such column: English
    // Unlike GetRef, this lookup treats an unknown key as normal and returns the key without an
    // error.
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "error RefLanguage"));
}

// No fixture is needed because names come from the types and no store is touched. TableName strips
// the leading "Ref" and lower-cases the rest, and the result names the table file, as in "ceo.tsv"
// for RefCEO.
TEST(RefBaseNames, TableNamesDropRefAndLowerCase) {
    EXPECT_EQ(RefUpgradeLvCost::TableName(), "upgradelvcost");
    EXPECT_EQ(RefUnits::TableName(), "units");
    EXPECT_EQ(RefCEOSkill::TableName(), "ceoskill");
    EXPECT_EQ(RefTipGift::TableName(), "tipgift");
    RefBase base;
    EXPECT_EQ(base.GetFirstKeyName(), "refbase");
    EXPECT_EQ(RefMission().GetFirstKeyName(), "MissionId");
    EXPECT_EQ(RefLanguage().GetFirstKeyName(), "Key");
}

}  // namespace
}  // namespace game
