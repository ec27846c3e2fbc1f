// The simulator's balance report and progress trace, through the real executable.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kv/kv_test_support.h"

namespace {

using platform::kvtest::ReadBytes;
using platform::kvtest::TempDir;

// Runs the simulator through the shell and returns its exit status, or -1 when the shell did not
// exit normally, so a crash there never equals an expected code. Both output streams are
// discarded: the tests judge by the status and the files written. The arguments go to the shell
// unquoted, so paths in them must hold no spaces.
int Sim(const std::string& args) {
    const std::string cmd = std::string(ISLEWORKS_EXE) + " sim --quiet " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SimReportTest, WritesASelfContainedPageAndATimelinePerGameSecond) {
    TempDir dir;
    ASSERT_EQ(Sim("--minutes 2 --report " + dir.File("out")), 0);
    const std::string html = ReadBytes(dir.File("out/report.html"));
    const std::string csv = ReadBytes(dir.File("out/timeline.csv"));

    size_t charts = 0;
    // Restarting at at + 1 steps past the match just counted; restarting at at would find the same
    // one for ever.
    for (size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) ++charts;
    EXPECT_EQ(charts, 3u);  // cash and income, phases, upgrades
    EXPECT_NE(html.find("Longest wait for an affordable upgrade"), std::string::npos);
    EXPECT_NE(html.find("island 1 Sand"), std::string::npos);
    // The summary has the time per island (the run ended on island 1) and per phase (Sand still open).
    auto rowAfter = [&](const std::string& start) {
        // Gives the rest of the table row that begins with start, up to its closing tag. A missing
        // start gives an empty string, so the find on the result fails and the expectation is
        // reported instead of substr throwing.
        const size_t at = html.find(start);
        return at == std::string::npos ? std::string() : html.substr(at, html.find("</tr>", at) - at);
    };
    EXPECT_NE(html.find("<h3>Time per island</h3>"), std::string::npos);
    // The prefix stops before the last digit, so any duration from 0:01:50 to 0:01:59 matches.
    const std::string island = rowAfter("<tr><td>island 1</td><td>0:00:00</td><td>0:01:5");
    EXPECT_NE(island.find("<td>no (the run ended there)</td>"), std::string::npos) << island;
    EXPECT_NE(html.find("<h3>Time per phase</h3>"), std::string::npos);
    const std::string sand = rowAfter("<tr><td>island 1</td><td>Sand</td><td>0:00:00</td><td>-</td>");
    EXPECT_NE(sand.find(" so far</td>"), std::string::npos) << sand;
    // Nothing is fetched: no scripts, style sheets or images from elsewhere.
    for (const char* outside : {"<script", "<link", "<img", "src=", "url("})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;

    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "game_seconds,gold,income_per_second,island,reset,upgrades_bought");
    int rows = 0;
    // Starting below zero lets a first row at second 0 pass the strict comparison.
    double last = -1;
    while (std::getline(lines, line)) {
        // The time is the first column, so the position of the first comma is also its length.
        // stod throws on text that is no number, which fails the test too.
        const double t = std::stod(line.substr(0, line.find(',')));
        EXPECT_GT(t, last);
        last = t;
        ++rows;
    }
    // Two minutes are 120 game seconds at one row each; one row more or less is allowed.
    EXPECT_GE(rows, 119);
    EXPECT_LE(rows, 121);

    // One row per level or plant bought, in game-time order; the first is the free first sand truck.
    // No plant is bought in two minutes, so the rows are the upgrades the summary counts.
    std::istringstream buys(ReadBytes(dir.File("out/purchases.csv")));
    std::getline(buys, line);
    EXPECT_EQ(line, "game_seconds,island,reset,purchase");
    int bought = 0;
    last = -1;
    while (std::getline(buys, line)) {
        // The old count is compared, so only the first row gets this check, yet it is still
        // counted.
        if (bought++ == 0) {
            EXPECT_NE(line.find(",1,0,SandTruckNumber 1"), std::string::npos) << line;
        }
        const double t = std::stod(line.substr(0, line.find(',')));
        // Equal times pass here, unlike in the timeline, because several purchases can fall on one
        // moment.
        EXPECT_GE(t, last) << line;
        last = t;
    }
    EXPECT_GT(bought, 5);
    EXPECT_NE(html.find(fmt::format("Upgrades bought</th><td>{}", bought)), std::string::npos);
}

TEST(SimReportTest, TraceEndsWithTheProgressTheSaveHolds) {
    TempDir dir;
    ASSERT_EQ(Sim("--minutes 1 --save " + dir.File("save.db") + " --trace " + dir.File("trace.txt")), 0);
    std::istringstream lines(ReadBytes(dir.File("trace.txt")));
    std::string line, lastLine;
    long previousFrame = -1;
    while (std::getline(lines, line)) {
        long frame = 0;
        double gold = 0;
        int levels = 0, island = 0, reset = 0;
        // sscanf returns how many fields it converted, so a short or malformed line ends the test
        // at once.
        ASSERT_EQ(std::sscanf(line.c_str(), "%ld %lf %d %d %d", &frame, &gold, &levels, &island, &reset), 5) << line;
        EXPECT_GT(frame, previousFrame);
        previousFrame = frame;
        lastLine = line;
    }
    // Without a last line there would be no gold to compare below.
    ASSERT_FALSE(lastLine.empty());
    platform::kvtest::RawDb db(dir.File("save.db"));
    const std::string gold = db.Query("SELECT value FROM entries WHERE key = 'Gold'");
    long frame = 0;
    double lastGold = 0;
    std::sscanf(lastLine.c_str(), "%ld %lf", &frame, &lastGold);
    // The comparison is exact: both texts must parse to the same double, so rounding in just one
    // of them would show.
    EXPECT_EQ(std::stod(gold), lastGold);
}

TEST(SimReportTest, AnUnwritableReportDirectoryIsExitStatusTwo) {
    TempDir dir;
    // The temporary stream closes at the end of this statement, so the file exists before the
    // simulator starts.
    std::ofstream(dir.File("file")) << "x";
    // A regular file stands where a parent directory is needed, so creating the directory fails
    // whatever rights the user has.
    EXPECT_EQ(Sim("--minutes 0.1 --report " + dir.File("file/out")), 2);
}

}  // namespace
