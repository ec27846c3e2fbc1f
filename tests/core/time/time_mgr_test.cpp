/*
 * Checks two jobs of the time manager: turning clock readings or given dates into Unix stamps, and
 * counting minutes of play. A hand-set clock feeds the stamps, while the minute counter depends on
 * the frame times passed to Advance and on there being income. A full minute raises the count,
 * saves it and broadcasts a mission message, which a listener records for comparison.
 */
#include "core/time/time_mgr.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/bus/send.h"
#include "core/save/local_save.h"
#include "meta/mission_type.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

using testing_support::EngineTest;

class TimeMgrTest : public EngineTest {
protected:
    // The cast to a reference throws if the engine has another kind of clock, so a wrong setup
    // fails at once.
    platform::ManualWallClock& clock() { return dynamic_cast<platform::ManualWallClock&>(engine->Clock()); }
};

struct StampCase {
    int64_t millis;
    int64_t seconds;
};

// Exact halves go to the even second, below zero as well: 1700000000.5 gives 1700000000,
// 1700000001.5 gives 1700000002, and -2.5 gives -2. With false the milliseconds come back
// unrounded.
TEST_F(TimeMgrTest, SecondsRoundToNearestWithHalvesToEven) {
    const StampCase cases[] = {
        {1700000000000, 1700000000}, {1700000000499, 1700000000}, {1700000000500, 1700000000},
        {1700000001500, 1700000002}, {1700000000501, 1700000001}, {1700000000999, 1700000001},
        {0, 0},                      {-500, 0},                   {-1500, -2},
        {-1501, -2},                 {-2500, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.millis);
        clock().SetUnixMillis(c.millis);
        EXPECT_EQ(TimeMgr::Instance().GetTimeStamp(true), c.seconds);
        EXPECT_EQ(TimeMgr::Instance().GetTimeStamp(false), c.millis);
    }
}

// The result depends on neither the clock nor the time zone of the machine. Dates before 1970 give
// negative stamps, such as -1 for the last second of 1969.
TEST_F(TimeMgrTest, StampOfAGivenTimeReadsItsFieldsAsUtc) {
    struct Case {
        DateTime time;
        int64_t seconds;
    };
    const Case cases[] = {
        {{1970, 1, 1, 0, 0, 0, 0}, 0},
        {{2023, 11, 14, 22, 13, 20, 0}, 1700000000},
        {{2000, 2, 29, 0, 0, 0, 0}, 951782400},
        {{1969, 12, 31, 23, 59, 59, 0}, -1},
        {{2023, 11, 14, 22, 13, 20, 500}, 1700000000},  // 0.5 s to the even second
        {{2023, 11, 14, 22, 13, 21, 500}, 1700000002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TimeMgr::Instance().GetTimeStamp(c.time, true), c.seconds);
    }
    EXPECT_EQ(TimeMgr::Instance().GetTimeStamp(DateTime{2023, 11, 14, 22, 13, 20, 123}, false), 1700000000123);
}

struct PlayTimeListener {
    std::vector<std::vector<MsgValue>> reports;
    void OnMissionValueAdd(const MsgArgs& args) {
        std::vector<MsgValue> values;
        // Copies the arguments out, so a report can still be compared after the broadcast has
        // returned.
        for (size_t i = 0; i < args.Size(); ++i) values.push_back(args.At(i));
        reports.push_back(values);
    }
};

class PlayMinuteTest : public TimeMgrTest {
protected:
    void SetUp() override {
        // The base setup comes first, so the listener is registered in the state that the test
        // then runs with.
        TimeMgrTest::SetUp();
        Send::RegisterMsg(SendType::MissionValueAdd, BroadcastCallBack::Of(&listener, &PlayTimeListener::OnMissionValueAdd));
    }
    void Tick(int frames, float dt, double income = 10) {
        for (int i = 0; i < frames; ++i) TimeMgr::Instance().Advance(income, dt);
    }
    PlayTimeListener listener;
};

TEST_F(PlayMinuteTest, EverySixtySecondsCountsAMinuteAndReportsPlayTime) {
    // 119 frames of half a second make 59.5 seconds, and one more makes exactly 60, so the limit
    // itself already counts. The value 0.5 is exact in binary, so the sum carries no rounding
    // error.
    Tick(119, 0.5f);
    EXPECT_EQ(TimeMgr::Instance().CountMinute(), 0);
    EXPECT_TRUE(listener.reports.empty());
    Tick(1, 0.5f);
    EXPECT_EQ(TimeMgr::Instance().CountMinute(), 1);
    EXPECT_EQ(LocalSave::GetInt(TimeMgr::COUNT_MINUTE_KEY, -1), 1);
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0],
              (std::vector<MsgValue>{static_cast<int>(MissionType::PlayTime), 1.0, 0}));
    Tick(120, 0.5f);
    EXPECT_EQ(TimeMgr::Instance().CountMinute(), 2);
    EXPECT_EQ(listener.reports.size(), 2u);
}

TEST_F(PlayMinuteTest, OverrunOfAMinuteIsDropped) {
    // 25 s frames: 75 s counts a minute and restarts at 0, so the next comes at 150 s, not 125 s.
    Tick(5, 25.f);
    // 50 seconds have built up since the restart. Had the 15 seconds of overrun been kept, the sum
    // would be 65 and the second minute already counted.
    EXPECT_EQ(TimeMgr::Instance().CountMinute(), 1);
    Tick(1, 25.f);
    EXPECT_EQ(TimeMgr::Instance().CountMinute(), 2);
    EXPECT_FLOAT_EQ(TimeMgr::Instance().countTime, 0.f);
}

// Frames without income add nothing but do not reset the counter either: the 500 idle seconds are
// ignored, the earlier 50 are kept, and 10 more complete the minute.
TEST_F(PlayMinuteTest, NoIncomeFreezesTheCounter) {
    Tick(100, 0.5f);
    Tick(1000, 0.5f, 0.0);
    EXPECT_FLOAT_EQ(TimeMgr::Instance().countTime, 50.f);
    EXPECT_EQ(TimeMgr::Instance().CountMinute(), 0);
    Tick(20, 0.5f);
    EXPECT_EQ(TimeMgr::Instance().CountMinute(), 1);
}

// Counting starts at 0 in each session, so the first minute overwrites the stored 7 with 1 and
// does not raise it to 8.
TEST_F(PlayMinuteTest, TheStoredCountIsNotReadBack) {
    LocalSave::SetInt(TimeMgr::COUNT_MINUTE_KEY, 7);
    EXPECT_EQ(TimeMgr::Instance().CountMinute(), 0);
    Tick(120, 0.5f);
    EXPECT_EQ(LocalSave::GetInt(TimeMgr::COUNT_MINUTE_KEY, -1), 1);
}

}  // namespace
}  // namespace game
