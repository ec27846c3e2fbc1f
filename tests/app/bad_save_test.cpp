// Damaged saves, started as the game starts: each one either loads with error
// lines and sound values, or is moved aside for a fresh start. Never a crash,
// never a state that breaks the game's rules, and the second start is clean.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "app/invariants.h"
#include "core/state/game_state_mgr.h"
#include "economy/currency_mgr.h"
#include "economy/island_mgr.h"
#include "economy/upgrade_mgr.h"
#include "platform/kv/kv_test_support.h"
#include "platform/kv/sqlite_key_value_store.h"
#include "platform/log.h"

namespace {

using platform::Log;
using platform::LogLevel;
using namespace platform::kvtest;

// Fixed, because the same value goes to the store and the game clock and ends the name of the file
// moved aside, which the test has to predict.
constexpr int64_t kNow = 1700000000;

// A real save holding the given rows (SQL values), written by the store itself.
void SaveWith(const std::string& path, const std::string& rows) {
    {
        // The inner scope closes the store before RawDb opens the same file.
        auto store = platform::SqliteKeyValueStore::Open(path, kNow);
        ASSERT_TRUE(store);
        store->SetInt("FirstGame", 0);
        store->Flush();
    }
    if (rows.empty()) return;
    RawDb raw(path);
    // Rows are key, type and value tuples pasted into the statement, and REPLACE lets them
    // override what the store wrote. Exec returns the error text, so an empty string means
    // success.
    ASSERT_EQ(raw.Exec("INSERT OR REPLACE INTO entries VALUES " + rows), "");
}

// One case: how to damage the save, and what the first start must then report and hold. The gold
// and island values are those expected after loading, not those written.
struct BadSave {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool quarantined;                  // moved aside for a fresh start
    std::vector<const char*> errors;   // fragments the error lines must hold
    double gold;
    int island;
};

// GoogleTest finds this by overload and prints the case name in failure messages in place of the
// raw bytes.
void PrintTo(const BadSave& c, std::ostream* os) { *os << c.name; }

// Runs the real game host on a save file in a temporary directory. Before the cases, the suite
// starts once per island on a sound save and remembers the error lines, which ErrorLines later
// filters out.
class BadSaveTest : public ::testing::TestWithParam<BadSave> {
public:
    // What a start on a new save reports (content still in the making, such as
    // art the headless build does not ship) is not about the save.
    static void SetUpTestSuite() {
        // Islands can report different lines, so all five are probed and their errors pooled.
        for (int island = 1; island <= 5; ++island) {
            // The fixture is created by hand here, which is why it needs a TestBody of its own:
            // the one in testing::Test is pure virtual. GoogleTest does not call SetUp for it
            // either.
            BadSaveTest probe;
            probe.SetUp();
            SaveWith(probe.path, "('IslandID', 'int', " + std::to_string(island) + ")");
            probe.Start();
            for (const auto& l : Log::Captured())
                if (l.level == LogLevel::Error) Noise().insert(l.text);
            probe.Stop();
        }
    }
    // A static local, so the lines gathered in SetUpTestSuite are still there for each case, which
    // runs on a fresh fixture object.
    static std::set<std::string>& Noise() {
        static std::set<std::string> lines;
        return lines;
    }
    void TestBody() override {}

protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        path = dir.File("save.db");
    }

    // Starts the game on the save and runs it into the main state and a little beyond.
    void Start() {
        // Drops the lines of an earlier start, so the second start in a test is judged on its own
        // output.
        Log::ClearCaptured();
        app::GameOptions options;
        options.savePath = path;
        options.clockUnixSeconds = kNow;
        host = std::make_unique<app::GameHost>(options);
        // At most 900 frames: a game that never reaches Main ends the loop, and the test's state
        // check reports it without hanging.
        for (int i = 0; i < 900 && game::GameStateMgr::Instance().curState != game::GameState::Main; ++i)
            host->StepFrame();
        // Errors that appear shortly after loading are captured too.
        host->StepFrames(60);
    }
    void Stop() {
        // Quit comes before the host is destroyed; the next Start builds a new host on the file
        // this one leaves behind.
        host->Quit();
        host.reset();
    }
    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> lines;
        // The match is on the whole text, so a line that differs from the known noise in a single
        // character still counts as an error.
        for (const auto& l : Log::Captured())
            if (l.level == LogLevel::Error && !Noise().count(l.text)) lines.push_back(l.text);
        return lines;
    }

    // Members are destroyed in reverse order, so after an early exit from a test the host goes
    // before the directory that holds its save.
    TempDir dir;
    std::string path;
    std::unique_ptr<app::GameHost> host;
};

// Starts twice on the same file: the first start must repair or replace the save and say why, the
// second must find nothing left to report.
TEST_P(BadSaveTest, LoadsSoundOrStartsFreshAndSaysWhy) {
    const BadSave& c = GetParam();
    c.make(path);
    // A failed ASSERT inside SaveWith leaves only that helper, so the test has to stop here
    // itself.
    ASSERT_FALSE(HasFatalFailure());

    Start();
    EXPECT_EQ(game::GameStateMgr::Instance().curState, game::GameState::Main);
    EXPECT_EQ(app::CheckInvariants(), std::vector<std::string>{});
    // Exact comparison works because the expected amounts are small whole numbers, which a double
    // holds exactly.
    EXPECT_EQ(game::CurrencyMgr::Instance().Gold(), c.gold);
    EXPECT_EQ(game::IslandMgr::Instance().CurIslandID(), c.island);
    const std::vector<std::string> errors = ErrorLines();
    // Fragments are sought in all captured errors, noise included. Additional error lines are
    // accepted in these cases; a case without fragments must produce none beyond the noise.
    for (const char* fragment : c.errors)
        EXPECT_TRUE(Log::Contains(LogLevel::Error, fragment)) << "no error line with: " << fragment;
    if (c.errors.empty()) {
        EXPECT_EQ(errors, std::vector<std::string>{});
    }
    // Checks both directions: a save that can be repaired must stay in place, and an unreadable
    // one must be moved aside.
    EXPECT_EQ(FileExists(path + ".corrupt-" + std::to_string(kNow)), c.quarantined);
    Stop();

    // What the first start repaired is saved: the second start reports nothing.
    Start();
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    EXPECT_EQ(app::CheckInvariants(), std::vector<std::string>{});
    // The island must survive the second start as well; gold is not compared again.
    EXPECT_EQ(game::IslandMgr::Instance().CurIslandID(), c.island);
    Stop();
}

std::string RandomBytes(size_t n) {
    std::string bytes;
    // The fixed seed gives the same bytes on each run, so a failure can be repeated. Unsigned
    // overflow wraps by definition.
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the lowest bits of such a generator repeat after short
        // periods.
        bytes.push_back(static_cast<char>(x >> 16));
    }
    return bytes;
}

// The last two values of a case are gold and island after loading. A rejected value falls back to
// 0 gold or island 1, while a fraction keeps its whole part: 12.5 becomes 12. An empty file counts
// as a new database in SQLite, so that case expects no error and no file moved aside. The names
// become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSaveTest,
    ::testing::Values(
        BadSave{"EmptyFile", [](const std::string& p) { WriteBytes(p, ""); }, false, {}, 0, 1},
        BadSave{"RandomBytes", [](const std::string& p) { WriteBytes(p, RandomBytes(9000)); }, true,
                {"is not a readable save", "started a new save"}, 0, 1},
        BadSave{"TruncatedDatabase",
                [](const std::string& p) {
                    // These values differ from a fresh start's 0 and 1, so the case would show it
                    // if anything of the damaged save were still used.
                    SaveWith(p, "('Gold', 'string', '777'), ('IslandID', 'int', 2)");
                    std::string filler;
                    // About 90 KB of filler makes the database span many pages. The first row gets
                    // no leading comma, which keeps the value list valid SQL.
                    for (int i = 0; i < 300; ++i)
                        filler += std::string(i ? ", " : "") + "('pad_" + std::to_string(i) + "', 'string', '" +
                                  std::string(300, 'x') + "')";
                    RawDb(p).Exec("INSERT INTO entries VALUES " + filler);
                    const std::string bytes = ReadBytes(p);
                    // The first half keeps the SQLite header but loses later pages, so the file is
                    // recognised as a database and fails as malformed, unlike the random bytes.
                    WriteBytes(p, bytes.substr(0, bytes.size() / 2));
                },
                true, {"is not a readable save", "malformed"}, 0, 1},
        BadSave{"GoldHeldAsInt", [](const std::string& p) { SaveWith(p, "('Gold', 'int', 500)"); }, false,
                {"Saved Gold holds a int value, not string"}, 0, 1},
        BadSave{"IslandIDHeldAsString", [](const std::string& p) { SaveWith(p, "('IslandID', 'string', '3')"); },
                false, {"Saved IslandID holds a string value, not int"}, 0, 1},
        BadSave{"LevelHeldAsFloat",
                [](const std::string& p) { SaveWith(p, "('Island_1_SandTruckSpeed', 'float', 4.5)"); }, false,
                {"Saved Island_1_SandTruckSpeed holds a float value, not int"}, 0, 1},
        BadSave{"IslandIDNine", [](const std::string& p) { SaveWith(p, "('IslandID', 'int', 9)"); }, false,
                {"Saved IslandID 9 is outside 1..5; using island 1"}, 0, 1},
        BadSave{"IslandIDOfAnotherValidIsland",
                [](const std::string& p) { SaveWith(p, "('IslandID', 'int', 3), ('Gold', 'string', '1234')"); },
                false, {}, 1234, 3},
        BadSave{"GoldNaN", [](const std::string& p) { SaveWith(p, "('Gold', 'string', 'NaN')"); }, false,
                {"NaN Error:Input string was not in a correct format."}, 0, 1},
        BadSave{"GoldTooLarge", [](const std::string& p) { SaveWith(p, "('Gold', 'string', '1e400')"); }, false,
                {"1e400 Error:Input string was not in a correct format."}, 0, 1},
        BadSave{"GoldInfinity", [](const std::string& p) { SaveWith(p, "('Gold', 'string', 'Infinity')"); }, false,
                {"Infinity Error:Input string was not in a correct format."}, 0, 1},
        BadSave{"GoldNegative", [](const std::string& p) { SaveWith(p, "('Gold', 'string', '-50')"); }, false,
                {"Saved Gold \"-50\" is not a whole non-negative amount; using 0"}, 0, 1},
        BadSave{"GoldFraction", [](const std::string& p) { SaveWith(p, "('Gold', 'string', '12.5')"); }, false,
                {"Saved Gold \"12.5\" is not a whole amount; using 12"}, 12, 1},
        BadSave{"DiamondGarbage", [](const std::string& p) { SaveWith(p, "('Diamond', 'string', 'lots')"); },
                false, {"lots Error:Input string was not in a correct format."}, 0, 1},
        BadSave{"LevelAboveMaximum",
                [](const std::string& p) { SaveWith(p, "('Island_1_SandTruckSpeed', 'int', 9999)"); }, false,
                {"Saved Island_1_SandTruckSpeed level 9999 is outside 0.."}, 0, 1},
        BadSave{"LevelNegative",
                [](const std::string& p) { SaveWith(p, "('Island_2_GrassWorkerIncome', 'int', -4)"); }, false,
                {"Saved Island_2_GrassWorkerIncome level -4 is outside 0.."}, 0, 1},
        BadSave{"PhaseOpenBeforeTheOneBeforeIsComplete",
                [](const std::string& p) { SaveWith(p, "('Brick_Island_Upgrade_1', 'int', 1)"); }, false,
                {"Saved phase Brick of island 1 is open before phase Grass is complete; closing it"}, 0, 1},
        BadSave{"PhaseCompleteButNotOpen",
                [](const std::string& p) {
                    // Writes the contradiction explicitly: complete is 1 while open is 0. The
                    // expected repair opens the phase and does not withdraw its completion.
                    SaveWith(p, "('Sand_Island_Complete_1', 'int', 1), ('Sand_Island_Upgrade_1', 'int', 0)");
                },
                false, {"Saved phase Sand of island 1 is complete but not open; opening it"}, 0, 1},
        BadSave{"ResetNumberNegative", [](const std::string& p) { SaveWith(p, "('ResetNumber', 'int', -2)"); },
                false, {"Saved ResetNumber -2 is negative; using 0"}, 0, 1}),
    [](const ::testing::TestParamInfo<BadSave>& info) { return std::string(info.param.name); });

}  // namespace
