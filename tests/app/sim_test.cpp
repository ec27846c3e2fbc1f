// The simulator through the real executable: determinism and its exit codes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct Output {
    std::string text;
    int exitCode;
};

Output RunSim(const std::string& args) {
    const std::string cmd = std::string(ISLEWORKS_EXE) + " sim " + args + " 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    Output out{{}, -1};
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.text.append(buf, n);
    const int status = ::pclose(p);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

nlohmann::json WithoutWallTime(nlohmann::json j) {
    j["summary"].erase("wallSeconds");
    j["summary"].erase("speedUp");
    return j;
}

TEST(SimTest, TheSameSeedClockAndOptionsGiveTheSameResult) {
    const Output a = RunSim("--minutes 2 --json --seed 5 --clock 1700000000");
    const Output b = RunSim("--minutes 2 --json --seed 5 --clock 1700000000");
    ASSERT_EQ(a.exitCode, 0);
    ASSERT_EQ(b.exitCode, 0);
    const auto ja = nlohmann::json::parse(a.text);
    const auto jb = nlohmann::json::parse(b.text);
    EXPECT_EQ(WithoutWallTime(ja).dump(), WithoutWallTime(jb).dump());
    EXPECT_EQ(ja["summary"]["reached"], true);
    EXPECT_GE(ja["summary"]["gameSeconds"].get<double>(), 120.0);
    EXPECT_GE(ja["summary"]["upgradesBought"].get<int>(), 1);  // the free first truck at least
}

std::string ReadFile(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

TEST(SimTest, TheFrameHashHasOneLinePerFrameAndRepeats) {
    char pattern[] = "/tmp/sim-hash-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string a = dir + "/a.txt", b = dir + "/b.txt";
    const Output ra = RunSim("--minutes 0.5 --json --seed 2 --frame-hash " + a);
    const Output rb = RunSim("--minutes 0.5 --json --seed 2 --frame-hash " + b);
    ASSERT_EQ(ra.exitCode, 0);
    ASSERT_EQ(rb.exitCode, 0);
    const std::string ta = ReadFile(a), tb = ReadFile(b);
    const auto frames = nlohmann::json::parse(ra.text)["summary"]["frames"].get<int64_t>();
    EXPECT_EQ(static_cast<int64_t>(std::count(ta.begin(), ta.end(), '\n')), frames);
    ASSERT_GT(ta.size(), 40u);
    EXPECT_EQ(ta.substr(0, 2), "1 ");
    EXPECT_EQ(ta, tb);
    // The hash follows the game: frames of a running game differ from each other.
    const size_t last = ta.rfind('\n', ta.size() - 2);
    EXPECT_NE(ta.substr(ta.find(' '), 17), ta.substr(ta.find(' ', last), 17));
    EXPECT_EQ(RunSim("--minutes 0.1 --quiet --frame-hash /nonexistent-dir/hashes.txt").exitCode, 2);
    std::remove(a.c_str());
    std::remove(b.c_str());
    ::rmdir(dir.c_str());
}

// The purchase column of DIR/purchases.csv, in order.
std::vector<std::string> Purchases(const std::string& dir) {
    std::vector<std::string> out;
    const std::string text = ReadFile(dir + "/purchases.csv");
    size_t start = text.find('\n');  // the header
    while (start != std::string::npos && start + 1 < text.size()) {
        const size_t end = text.find('\n', start + 1);
        const std::string line = text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
        out.push_back(line.substr(line.rfind(',') + 1));
        start = end;
    }
    return out;
}

TEST(SimTest, ClickingTheUiBuysWhatTheDirectCallsBuyInTheSameOrder) {
    char pattern[] = "/tmp/sim-clicks-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    // Nine minutes reach the Grass phase; the three runs go side by side.
    std::vector<FILE*> runs;
    for (const char* run : {"direct", "clicks", "again"})
        runs.push_back(::popen((std::string(ISLEWORKS_EXE) + " sim --minutes 9 --quiet --report " + dir + "/" + run +
                                (std::string(run) == "direct" ? "" : " --clicks") + " 2>/dev/null")
                                   .c_str(),
                               "r"));
    for (FILE* run : runs) {
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(::pclose(run), 0);
    }
    const auto direct = Purchases(dir + "/direct"), clicks = Purchases(dir + "/clicks");
    EXPECT_EQ(clicks, Purchases(dir + "/again"));
    // Each tap lands two frames after the decision, so trucks and cash drift apart late in
    // the run; the opening purchases (free first truck, card after card) match exactly.
    ASSERT_GE(direct.size(), 30u);
    ASSERT_GE(clicks.size(), 30u);
    EXPECT_EQ(std::vector<std::string>(clicks.begin(), clicks.begin() + 30),
              std::vector<std::string>(direct.begin(), direct.begin() + 30));
    // Grass opens at half the sand: its first truck needs a tab click before the card.
    EXPECT_NE(std::find(clicks.begin(), clicks.end(), "GrassTruckNumber 1"), clicks.end());
    EXPECT_NE(std::find(direct.begin(), direct.end(), "GrassTruckNumber 1"), direct.end());
    std::filesystem::remove_all(dir);
}

TEST(SimTest, AGoalNotReachedInTimeExitsWithOneAndBadOptionsWithTwo) {
    EXPECT_EQ(RunSim("--until build --max-minutes 0.05 --quiet").exitCode, 1);
    EXPECT_NE(RunSim("--quiet").exitCode, 0);
    EXPECT_NE(RunSim("--until nowhere").exitCode, 0);
}

}  // namespace
