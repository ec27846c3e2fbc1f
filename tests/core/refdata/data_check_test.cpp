// `isleworks data check`: each kind of data fault shows up as one
// "file:line: message" line and makes the check fail; clean data passes.
#include "core/refdata/data_check.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/framework/singleton.h"
#include "core/refdata/fixture_tables.h"
#include "platform/assets/asset_root.h"
#include "platform/log.h"

namespace game {
namespace {

using testing_support::CleanTables;
using testing_support::Tables;
using testing_support::TempDir;

// Runs the real check against a temporary data directory. Log capture, singletons and the asset
// root are global, so SetUp clears them and TearDown undoes the override.
class DataCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetEchoToStderr(false);
        platform::Log::ClearCaptured();
        SingletonRegistry::ResetAll();
        platform::AssetRoot::SetOverride(m_data.Path());
    }
    void TearDown() override {
        platform::AssetRoot::ClearOverride();
        SingletonRegistry::ResetAll();
    }

    // Writes the tables, runs the check and returns its exit code, with the printed text in
    // report. It can be called several times in one test.
    int Check(const Tables& tables, std::string& report) {
        // Files of an earlier call are removed first; otherwise a table erased from the map would
        // still be found on disk.
        std::filesystem::remove_all(m_data.Path() / "refdata");
        testing_support::WriteTables(m_data, tables);
        std::ostringstream out;
        const int rc = RunDataCheck(out);
        report = out.str();
        return rc;
    }
    // Builds the full path just as the report prints it, so expected lines can be compared as
    // text.
    std::string File(const std::string& table) const { return (m_data.Path() / "refdata" / (table + ".tsv")).string(); }

    TempDir m_data;
};

TEST_F(DataCheckTest, CleanDataPasses) {
    std::string report;
    EXPECT_EQ(Check(CleanTables(), report), 0) << report;
    EXPECT_NE(report.find("data check: 11 tables"), std::string::npos) << report;
    EXPECT_NE(report.find("no problems"), std::string::npos) << report;
}

// Changes only the first match. The assertion stops an edit that no longer fits the fixture text
// from passing as clean data; it leaves only this helper, so the caller carries on with the table
// unedited.
static void Replace(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

TEST_F(DataCheckTest, EachFaultIsReportedWithItsFileAndLine) {
    const struct {
        const char* name;
        const char* table;  // table edited
        std::string from, to;
        const char* reportTable;  // file named in the report
        int line;                 // 0: the whole file
        std::string message;
    } cases[] = {
        {"missing level", "upgradelvcost", "\n4\t", "\n40\t", "upgradelvcost", 0,
         "no row for Lv 4; levels 1 to 5 are needed (MaxLevel 4 at upgrade.tsv:5)"},
        {"missing level range", "upgrade", "SandTruckNumber\tSand\tNumber\t4", "SandTruckNumber\tSand\tNumber\t8",
         "upgradelvcost", 0, "no row for Lv 6 to 9"},
        {"type twice, one type missing", "upgrade", "2\tSandTruckIncome", "2\tSandTruckSpeed", "upgrade", 4,
         "UpgradeType SandTruckSpeed again (first at line 3)"},
        {"the missing type", "upgrade", "2\tSandTruckIncome", "2\tSandTruckSpeed", "upgrade", 0,
         "no row for UpgradeType SandTruckIncome"},
        {"misplaced phase", "upgrade", "GrassTruckNumber\tGrass", "GrassTruckNumber\tBrick", "upgrade", 8,
         "UpgradeType GrassTruckNumber belongs to UpgradePhase Grass, not Brick"},
        {"row count", "upgrade", "15\tBuildWorkerNumber\tBuild\tNumber\t3\t1\ticon14\n", "", "upgrade", 0,
         "has 14 rows, needs 15: one per UpgradeType"},
        {"shop boost unknown", "shop", "Boost\t50\t2", "Boost\t50\t9", "shop", 4,
         "boost item 2: Value 9 names no Index of boost.tsv"},
        {"ceo skill unknown", "ceo", "1,2", "1,7", "ceo", 3, "CEO 1: skill 7 names no Index of ceoskill.tsv"},
        {"ceo skill not a number", "ceo", "Bob\t2", "Bob\t2;3", "ceo", 4, "CEO 2: Skills piece \"2;3\" is not a skill index"},
        {"text id missing", "research", "Boost time +{0}", "Boost time plus", "research", 4,
         "text id \"Boost time plus\" (Desc) is missing from language.tsv"},
        {"text id missing (name)", "upgrade", "Speed\t3", "Sped\t3", "upgrade", 3, "text id \"Sped\" (Name)"},
        {"unknown enum", "boost", "Boost_x10", "Boost_x11", "boost", 4,
         "字段名BoostType:填写错误 BoostType枚举不存在Boost_x11这个值, 将返回一个默认值"},
        {"missing column", "tipgift", "Index\tTipGiftType\tDesc", "Index\tTipGiftType\tDescr", "tipgift", 3,
         "表\"RefTipGift\"：第3行第Desc列数据填写错误: "},
        {"duplicate first cell", "mission", "\n1\tUpgradeSandTruck", "\n1\tUpgradeSandTruck\tSingle\t1\t5\tx\tCoin\t1\n1\tEarn", "mission", 4,
         "ParseTable duplicate key, name: mission, key: 1, line: 4"},
        {"key-only line", "units", "\n1\tM\n", "\n1\n", "units", 4, "这是一个空行,表:units , 行:4"},
        {"not a number", "research", "\t100\t", "\t1oo\t", "research", 3, "column BaseCost: \"1oo\" is not a number, read as 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so that its edit is the only fault in the data.
        Tables tables = CleanTables();
        Replace(tables[c.table], c.from, c.to);
        std::string report;
        EXPECT_EQ(Check(tables, report), 1) << report;
        // A fault of the whole table has no line number, only the path followed by a colon.
        const std::string where =
            File(c.reportTable) + (c.line > 0 ? ":" + std::to_string(c.line) : std::string()) + ": ";
        // Searching for a part of the report lets an edit cause further messages, and lets a case
        // give only the start of a long one.
        EXPECT_NE(report.find(where + c.message), std::string::npos) << "want: " << where << c.message << "\n" << report;
    }
}

// A table that cannot be loaded does not stop the run: the cross-checks go on and report the
// references left without a target.
TEST_F(DataCheckTest, MissingTableFileIsReported) {
    Tables tables = CleanTables();
    tables.erase("ceoskill");
    std::string report;
    EXPECT_EQ(Check(tables, report), 1);
    EXPECT_NE(report.find(File("ceoskill") + ": Failed Load_RefData from " + File("ceoskill")), std::string::npos)
        << report;
    // Every CEO skill then names a missing row.
    EXPECT_NE(report.find("CEO 1: skill 1 names no Index of ceoskill.tsv"), std::string::npos) << report;
    EXPECT_NE(report.find("problems in"), std::string::npos) << report;
}

// Check does not reset the singletons between calls, so the boost rows of the first, clean run
// could still be in memory. The second run must not accept them as the target of shop item 2.
TEST_F(DataCheckTest, TablesFromAnEarlierLoadDoNotHideProblems) {
    std::string report;
    ASSERT_EQ(Check(CleanTables(), report), 0) << report;
    Tables tables = CleanTables();
    tables.erase("boost");
    EXPECT_EQ(Check(tables, report), 1);
    EXPECT_NE(report.find("boost item 2: Value 2 names no Index of boost.tsv"), std::string::npos) << report;
}

}  // namespace
}  // namespace game
