// The text format: line splitting and numbering, the field line, trimming,
// short and long lines, duplicate first cells and the parse stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/framework/singleton.h"
#include "core/refdata/d2_table_mgr.h"
#include "core/refdata/ref_units.h"
#include "platform/log.h"

namespace game {
namespace {

using platform::Log;
using platform::LogLevel;

// A copy of one parsed row that owns its strings, so whole tables can be compared with one
// expectation and do not depend on the table's lifetime.
struct Line {
    std::string firstCell;
    int textLine;
    std::vector<std::string> cells;
    bool operator==(const Line&) const = default;
};

std::vector<Line> Lines(const ParsedTable& table) {
    std::vector<Line> out;
    for (const TableRow& row : table) {
        Line line{std::string(row.FirstCell()), row.TextLine(), {}};
        // CellCount follows the columns and not the tabs in the line, so short and long lines give
        // lists of equal length.
        for (size_t i = 0; i < row.CellCount(); ++i) line.cells.emplace_back(row.Cell(i));
        out.push_back(line);
    }
    return out;
}

class TableFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        Log::ClearCaptured();
        SingletonRegistry::ResetAll();
    }
    static ParsedTable Parse(std::string text) { return D2TableMgr::LoadTableByText("t", std::move(text), 2, 3); }
};

// The carriage return must not stick to the last cell or column name, which would otherwise read
// "5\r" or "Max\r". Blanks around names and cells go as well, so "Name " becomes "Name".
TEST_F(TableFormatTest, WindowsLineEndsParseLikeLineFeeds) {
    const std::string lf = "designer notes\nId\tName \tMax\n1\t a \t5\n2\tb\t6\n";
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const ParsedTable a = Parse(lf), b = Parse(crlf);
    EXPECT_EQ(a.Columns(), (std::vector<std::string>{"Id", "Name", "Max"}));
    EXPECT_EQ(b.Columns(), a.Columns());
    const std::vector<Line> expected = {{"1", 3, {"1", "a", "5"}}, {"2", 4, {"2", "b", "6"}}};
    EXPECT_EQ(Lines(a), expected);
    EXPECT_EQ(Lines(b), expected);
    EXPECT_FALSE(Log::Contains(LogLevel::Error, ""));
}

TEST_F(TableFormatTest, EmptyLinesAreDroppedButBlankLinesCount) {
    const struct {
        const char* name;
        std::string text;
        std::vector<int> lines;
    } cases[] = {
        {"empty lines anywhere", "\n\nnotes\n\nId\tV\n1\ta\n\n\n2\tb\n\n", {3, 4}},
        {"spaces", "notes\nId\tV\n1\ta\n   \n2\tb\n", {3, 5}},
        {"tab only", "notes\nId\tV\n1\ta\n\t\n2\tb\n", {3, 5}},
        {"CR only (an empty line of a Windows file)", "notes\r\nId\tV\r\n1\ta\r\n\r\n2\tb\r\n", {3, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedTable table = Parse(c.text);
        ASSERT_EQ(table.size(), 2u);
        EXPECT_EQ(table[0].TextLine(), c.lines[0]);
        EXPECT_EQ(table[1].TextLine(), c.lines[1]);
        EXPECT_EQ(table[1].Cell(1), "b");
    }
}

// Each row ends up with one cell per column: the absent third cell of row 1 is empty and the
// surplus "w" of row 2 is dropped. Row 3 has its tabs, so it is kept even though it has nothing
// but a key.
TEST_F(TableFormatTest, ShortLinesGetEmptyCellsAndExtraCellsAreIgnored) {
    const ParsedTable table = Parse("n\nA\tB\tC\n1\tx\n2\tx\ty\tz\tw\n3\t\t\n");
    const std::vector<Line> expected = {
        {"1", 3, {"1", "x", ""}}, {"2", 4, {"2", "x", "y"}}, {"3", 5, {"3", "", ""}}};
    EXPECT_EQ(Lines(table), expected);
}

// A line without a tab has just its first cell and is rejected with an error when the table has
// more columns, so key 2 cannot be found afterwards.
TEST_F(TableFormatTest, KeyOnlyLineIsAnEmptyLineInAMultiColumnTable) {
    const ParsedTable table = Parse("n\nId\tPart\n1\tK\n2\n3\tM\n");
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table.Find("2"), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "这是一个空行,表:t , 行:4"));

    // With a single column, a key alone is the whole row.
    Log::ClearCaptured();
    const ParsedTable single = Parse("n\nKey\nHello\nWorld\n");
    EXPECT_EQ(single.size(), 2u);
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "这是一个空行"));
}

// Here the first line wins, and later lines with the same raw first cell are reported and dropped.
// The record stores work the other way round: there the last row with the same converted key wins.
TEST_F(TableFormatTest, DuplicateFirstCellKeepsTheFirstLine) {
    const ParsedTable table = Parse("n\nId\tV\n7\tfirst\n7\tsecond\n 7\tspaced\n");
    ASSERT_EQ(table.size(), 2u);  // " 7" is another identity: the first cell is compared untrimmed
    EXPECT_EQ(table.Find("7")->Cell(1), "first");
    // The lookup key keeps its blank while the cell itself is trimmed.
    EXPECT_EQ(table.Find(" 7")->Cell(0), "7");
    EXPECT_EQ(Log::Count(LogLevel::Error, "ParseTable duplicate key, name: t, key: 7, line: 4"), 1);
}

TEST_F(TableFormatTest, ContentBeforeTheFieldLineStopsTheTable) {
    // A blank field line leaves no column names; the first content line stops the parse.
    const ParsedTable blankField = Parse("n\n  \t \n1\ta\n2\tb\n");
    EXPECT_TRUE(blankField.empty());
    EXPECT_EQ(Log::Count(LogLevel::Error, "ParseTable fieldCnt null(fieldLine: 2), name: t"), 1);

    // Field line after the content start: lines before it are content without columns.
    Log::ClearCaptured();
    const ParsedTable late = D2TableMgr::LoadTableByText("late", "n\n1\ta\nId\tV\n2\tb\n", 3, 2);
    EXPECT_TRUE(late.empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "ParseTable fieldCnt null(fieldLine: 3), name: late"));
}

// A null resource counts as an empty table and not as a failure: LoadByTable returns true and
// still logs its end line, with the name taken from the record type.
TEST_F(TableFormatTest, NoResourceGivesAnEmptyTable) {
    const ParsedTable table = D2TableMgr::LoadTable(nullptr, 2, 3);
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(table.Columns().empty());
    EXPECT_TRUE(D2TableMgr::LoadByTable(RefUnits::cacheMap, table));
    EXPECT_TRUE(RefUnits::cacheMap.empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "LoadTable:<units> end !!! cnt:0"));
}

TEST_F(TableFormatTest, RowsOutliveTheTableObjectTheyCameFrom) {
    ParsedTable copy;
    {
        std::string text = "n\nUnitsID\tPart\n0\tK\n";
        // The table returned by Parse is a temporary that ends with this statement, so the cells
        // in copy must not refer to it or to the local text.
        copy = Parse(text);
        text.assign(text.size(), 'x');  // the table keeps its own copy of the text
    }
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0].Find("Part"), "K");
    // An unknown column gives nullopt, which callers can tell apart from a cell that is present
    // but empty.
    EXPECT_EQ(copy[0].Find("Nope"), std::nullopt);
}

TEST_F(TableFormatTest, ManyRowsKeepTheirOrderAndLookups) {
    std::string text = "n\nId\tV\n";
    // 7919 and 5000 share no factor, so the 5000 keys are all different but come in scattered
    // order: 0, 7919 % 5000 = 2919, then 838. No row is lost as a duplicate, and file order
    // differs from key order.
    for (int i = 0; i < 5000; ++i) text += std::to_string((i * 7919) % 5000) + "\tv" + std::to_string(i) + "\n";
    const ParsedTable table = Parse(text);
    ASSERT_EQ(table.size(), 5000u);
    for (int i = 0; i < 5000; i += 97) {
        EXPECT_EQ(table[static_cast<size_t>(i)].Cell(1), "v" + std::to_string(i));
        const TableRow* row = table.Find(std::to_string((i * 7919) % 5000));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->TextLine(), i + 3);
    }
}

}  // namespace
}  // namespace game
