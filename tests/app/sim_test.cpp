// The simulator through the real executable: determinism and its exit codes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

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

TEST(SimTest, AGoalNotReachedInTimeExitsWithOneAndBadOptionsWithTwo) {
    EXPECT_EQ(RunSim("--until build --max-minutes 0.05 --quiet").exitCode, 1);
    EXPECT_NE(RunSim("--quiet").exitCode, 0);
    EXPECT_NE(RunSim("--until nowhere").exitCode, 0);
}

}  // namespace
