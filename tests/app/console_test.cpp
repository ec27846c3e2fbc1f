// Drives the real executable's console through a pipe, as QA scripts do.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The lines are standard output only, without their newlines. The exit code is -1 when the process
// did not end by a normal exit, for example when a signal killed it.
struct RunResult {
    std::vector<std::string> lines;
    int exitCode;
};

class ConsoleProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's saves. Leftovers under the same name are removed before the folder is made.
        dir = fs::temp_directory_path() / ("isleworks-console-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        save = (dir / "save.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // The input goes through a file and the answers come back through the pipe, so the child can't
    // block waiting for input the test has yet to write. The arguments are pasted into a shell
    // command unquoted, so they must not hold spaces or shell characters that matter.
    RunResult Run(const std::string& args, const std::string& input) {
        const fs::path in = dir / "in.txt";
        // The temporary stream closes at the end of this statement, so the input is on disk before
        // the child opens it.
        std::ofstream(in) << input;
        const std::string cmd = std::string(ISLEWORKS_EXE) + " " + args + " < " + in.string() + " 2>" +
                                (dir / "err.txt").string();
        RunResult r;
        FILE* p = ::popen(cmd.c_str(), "r");
        char buf[65536];
        // A line longer than the buffer arrives in pieces, so the output is joined first and split
        // into lines afterwards.
        std::string out;
        while (fgets(buf, sizeof buf, p)) out += buf;
        // Closing the pipe waits for the child to end, so files it wrote, such as the save, can be
        // read once this method returns.
        const int status = ::pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(out);
        for (std::string l; std::getline(lines, l);) r.lines.push_back(l);
        return r;
    }
    // Seed and clock are fixed to make runs repeatable. The save path belongs to the test, so a
    // second run with these arguments continues the game of the first.
    std::string Console(const std::string& extra = "") {
        return "console --save " + save + " --seed 7 --clock 1700000000 " + extra;
    }

    fs::path dir;
    std::string save;
};

TEST_F(ConsoleProcessTest, ReachesMainWithinTheFirstFramesAndReportsState) {
    // Each command answers one line, quit included, so the answer to the second command is at
    // index 1. The tests below count their indexes the same way.
    RunResult r = Run(Console(), "frames 30\nstate\nquit\n");
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.lines.size(), 3u);
    const auto state = nlohmann::json::parse(r.lines[1]);
    EXPECT_EQ(state["state"], "Main");
    EXPECT_EQ(state["battleState"], "Game");
    EXPECT_EQ(state["leftTime"], 180);
    EXPECT_EQ(state["curIslandID"], 1);
    EXPECT_EQ(state["resetNumber"], 0);
    for (const char* field : {"gold", "diamond", "part", "perSecondIncome"}) EXPECT_TRUE(state.contains(field)) << field;
}

TEST_F(ConsoleProcessTest, BadCommandsAnswerAnErrorLineAndTheConsoleGoesOn) {
    // Six bad commands and the state give seven answers: the blank line and the comment answer
    // nothing. There is no quit, so the end of the input must also exit with 0.
    RunResult r = Run(Console(), "bogus\nframes\nframes -1\nseconds abc\nkv\nfocus sideways\n\n# comment\nstate\n");
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.lines.size(), 7u);
    // A reverse search limited to position 0 is a starts-with test: it gives 0 for a match at the
    // very start and npos otherwise.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.lines[i].rfind("error: ", 0), 0u) << r.lines[i];
    EXPECT_NO_THROW(nlohmann::json::parse(r.lines[6]));
}

TEST_F(ConsoleProcessTest, EndOfInputQuitsAndTheSaveSurvivesForTheNextRun) {
    // The clock still reads 180 after 30 frames, as the first test shows, and 5.5 seconds more
    // leave 175 in the save. Nothing here asks for a save or a quit.
    RunResult first = Run(Console(), "frames 30\nseconds 5.5\n");
    ASSERT_EQ(first.exitCode, 0);
    RunResult dump = Run("save dump --save " + save, "");
    ASSERT_EQ(dump.exitCode, 0);
    // Without this flag the loop would pass in silence when the dump has no such row.
    bool sawLeftTime = false;
    for (const auto& l : dump.lines)
        if (l.rfind("LeftTime\tint\t", 0) == 0) {
            sawLeftTime = true;
            EXPECT_EQ(l, "LeftTime\tint\t175");
        }
    EXPECT_TRUE(sawLeftTime);

    // The second game starts from the stored 175 and not from a fresh 180. Its 30 start-up frames
    // take no whole second off, so the stored value and the live one agree.
    RunResult second = Run(Console(), "frames 30\nkv get LeftTime\nstate\nquit\n");
    ASSERT_EQ(second.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(second.lines[1])["value"], 175);
    EXPECT_EQ(nlohmann::json::parse(second.lines[2])["leftTime"], 175);
}

TEST_F(ConsoleProcessTest, AGarbageSaveIsMovedAsideAndTheGameStarts) {
    std::ofstream(save) << "this is not a save";
    RunResult r = Run(Console(), "frames 30\nstate\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(r.lines[1])["state"], "Main");
    // The suffix is the clock value passed on the command line, which makes the name of the moved
    // file predictable.
    EXPECT_TRUE(fs::exists(save + ".corrupt-1700000000"));
}

}  // namespace

namespace {

TEST_F(ConsoleProcessTest, UpgradesAreBoughtAtTheirExactCostAndChangeTheIncome) {
    // The first purchase is refused for lack of gold, and the second spells the same upgrade in
    // lower case, so it also shows that case is ignored.
    RunResult r = Run(Console(), "frames 30\nupgrade SandTruckSpeed\ngive gold 100\nupgrade sandtruckspeed\n"
                                 "upgrade SandTruckNumber\nupgrade Nonsense\nstate\n");
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.lines.size(), 7u);
    const auto refused = nlohmann::json::parse(r.lines[1]);
    EXPECT_FALSE(refused["bought"]);
    const auto bought = nlohmann::json::parse(r.lines[3]);
    EXPECT_TRUE(bought["bought"]);
    EXPECT_NEAR(bought["paid"].get<double>(), 13.44, 1e-5);
    EXPECT_EQ(bought["gold"], 87);  // 100 - 13.44, rounded
    const auto number = nlohmann::json::parse(r.lines[4]);
    EXPECT_EQ(number["paid"], 0);  // the first truck is free
    EXPECT_EQ(r.lines[5].rfind("error: unknown upgrade type", 0), 0u);
    const auto state = nlohmann::json::parse(r.lines[6]);
    // One truck at speed 21: income 20 per trip of 20 / (21 / 20) seconds.
    EXPECT_NEAR(state["perSecondIncome"].get<double>(), 20.0 / (20.0 / (21.0 / 20.0)), 1e-4);
}

}  // namespace

namespace {

TEST_F(ConsoleProcessTest, StartUpOpensTheRealWindowsAndInputCommandsRunTheirFrames) {
    // The window list is asked for after frame 1 and again after frame 31, once on each side of
    // the change from loading to the main screen.
    RunResult r = Run(Console(), "frames 1\nwindows\nframes 30\nwindows\ntap 100 100\nkey R\nstate\nui NoSuchWindow\n");
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.lines.size(), 8u);
    EXPECT_EQ(nlohmann::json::parse(r.lines[1])["open"], nlohmann::json::array({"LoadingWindow"}));
    EXPECT_EQ(nlohmann::json::parse(r.lines[3])["open"], nlohmann::json::array({"MainWindow", "TopDataWindow"}));
    EXPECT_EQ(nlohmann::json::parse(r.lines[6])["frame"], 31 + 2 + 1);  // tap: two frames, key: one
    EXPECT_EQ(r.lines[7].rfind("error: ", 0), 0u);
}

TEST_F(ConsoleProcessTest, PointNamesAControlsScreenPixelWithoutPressingIt) {
    // The 400 gold is there to make a press visible: had the command pressed the card, the state
    // on the next line would show less.
    RunResult r = Run(Console(), "frames 30\ngive gold 400\npoint MainWindow Root/win/Content/Card1\nstate\n"
                                 "point MainWindow Root/nowhere\n");
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.lines.size(), 5u);
    const auto point = nlohmann::json::parse(r.lines[2])["point"];
    ASSERT_EQ(point.size(), 2u) << r.lines[2];
    const auto state = nlohmann::json::parse(r.lines[3]);
    EXPECT_EQ(state["frame"], 30) << "point runs no frame";
    EXPECT_EQ(state["gold"], 400.0) << "and presses nothing";
    EXPECT_EQ(r.lines[4].rfind("error: ", 0), 0u);

    // A tap on that pixel reaches the card: its upgrade is bought with the 400 saved above.
    r = Run(Console(), "frames 30\ntap " + point[0].dump() + " " + point[1].dump() + "\nstate\n");
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_LT(nlohmann::json::parse(r.lines[2])["gold"].get<double>(), 400.0);
}

}  // namespace

TEST_F(ConsoleProcessTest, PhaseShortcutsAndPlantPurchaseShowInTheIslandState) {
    // The order matters: one purchase is tried before the grass is laid, one after it without
    // money and one with money, so each refusal has a single cause.
    RunResult r = Run(Console(),
                      "frames 30\n"
                      "plant buy\n"
                      "phase complete Sand\nphase complete Grass\nphase complete SetGrass\n"
                      "plant buy\ngive gold 20000000000\nplant buy\n"
                      "phase clear SetGrass\n"
                      "phase finish Sand\nphase complete Roof\n"
                      "quit\n");
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.lines.size(), 12u);
    EXPECT_FALSE(nlohmann::json::parse(r.lines[1])["bought"]) << "no plant before the grass is laid";

    const auto sand = nlohmann::json::parse(r.lines[2])["island"]["sandPoints"];
    EXPECT_EQ(sand["complete"], sand["total"]);
    EXPECT_GT(sand["total"].get<int>(), 100);
    const auto laid = nlohmann::json::parse(r.lines[4])["island"];
    EXPECT_EQ(laid["grassPoints"]["complete"], laid["grassPoints"]["total"]);

    EXPECT_FALSE(nlohmann::json::parse(r.lines[5])["bought"]) << "no cash yet";
    const auto bought = nlohmann::json::parse(r.lines[7]);
    EXPECT_TRUE(bought["bought"]);
    EXPECT_EQ(bought["plants"], 1);
    // One plant costs 15000000000, which leaves 5000000000. Doubles hold whole numbers of this
    // size exactly.
    EXPECT_DOUBLE_EQ(bought["gold"].get<double>(), 20000000000.0 - 15000000000.0);

    const auto cleared = nlohmann::json::parse(r.lines[8])["island"];
    EXPECT_EQ(cleared["grassPoints"]["complete"], 0);
    EXPECT_EQ(cleared["plants"]["bought"], 1) << "clearing the grass keeps the plants bought";
    // The two errors differ: the first has a known phase but an unknown action, the second a known
    // action but an unknown phase.
    EXPECT_EQ(r.lines[9].rfind("error:", 0), 0u);
    EXPECT_EQ(r.lines[10].rfind("error:", 0), 0u);
}

TEST_F(ConsoleProcessTest, MeasureLaysTextOutWithTheFontsOfTheLanguage) {
    RunResult r = Run(Console(), "measure \"ซ่อมรถบรรทุก\" 30 TH\nmeasure \"遠征トラックを解放\" 30 JA 100\n"
                                 "measure \"Collect\" 30\nmeasure \"Collect\" 0\nquit\n");
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.lines.size(), 5u);
    // This check comes before any parsing, because an error line is not JSON and the parser would
    // throw on it.
    if (r.lines[0].rfind("error: no fonts", 0) == 0) GTEST_SKIP() << "fonts not installed";
    const auto thai = nlohmann::json::parse(r.lines[0]);
    EXPECT_EQ(thai["lines"], 1);
    EXPECT_EQ(thai["missing"], 0);
    // The count is in code points, so the tone mark and the vowel sign below the line count as
    // characters of their own.
    EXPECT_EQ(thai["characters"], 12);
    EXPECT_GT(thai["size"][0].get<double>(), 100.0);
    const auto ja = nlohmann::json::parse(r.lines[1]);
    // At size 30 a width of 100 holds three full-width characters, 90 in all, and a fourth would
    // need 120.
    EXPECT_EQ(ja["lines"], 3);  // nine full-width characters, three a line
    EXPECT_EQ(ja["missing"], 0);
    const auto en = nlohmann::json::parse(r.lines[2]);
    EXPECT_EQ(en["lang"], "EN");
    EXPECT_EQ(en["glyphs"], 7);
    // A size of 0 is refused with an error line instead of being measured as empty text.
    EXPECT_EQ(r.lines[3].rfind("error: ", 0), 0u) << r.lines[3];
}
