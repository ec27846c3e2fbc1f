/*
 * Runs the game from Launch's Awake through the loading screen into the main state, with the
 * fixture driving frames, focus and quitting. Loading takes several frames, so tests about play
 * first run 30 frames to reach Main. The countdown moves from then on and is written to the
 * key-value store under "LeftTime", which is also where a new session picks it up.
 */
#include "core/state/launch.h"

#include <gtest/gtest.h>

#include "core/bus/send.h"
#include "core/framework/co_delegator.h"
#include "core/state/battle_mgr.h"
#include "core/state/game_state_mgr.h"
#include "platform/kv/memory_key_value_store.h"
#include "support/engine_fixture.h"
#include "ui/framework/window_mgr.h"

namespace game {
namespace {

using testing_support::GameTest;

class LaunchTest : public GameTest {
protected:
    // The default -1 tells a value that was never saved from a saved 0.
    int LeftTimeSaved() { return engine().Store().GetInt("LeftTime", -1); }
};

// No frame is run here, so everything checked must already be done when the fixture hands over,
// including adding CoDelegator to Launch's node.
TEST_F(LaunchTest, AwakeLogsItsBannerAndConfiguresTheProcess) {
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Info, " Launch Awake Begin......"));
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Info, " TarnFrameWork Version:0.2.7"));
    EXPECT_EQ(engine().Settings().culture, "en-US");
    EXPECT_EQ(engine().Settings().sleepTimeout, -1);
    EXPECT_EQ(engine().Settings().vSyncCount, 1);
    platform::Node* node = Launch::Instance().GetNode();
    EXPECT_NE(node->GetComponent<CoDelegator>(), nullptr);
    EXPECT_EQ(&CoDelegator::Instance(), node->GetComponent<CoDelegator>());
}

TEST_F(LaunchTest, FirstFrameShowsTheLoadingScreenAndNoTickRunsBeforeMain) {
    Frames(1);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Loading);
    EXPECT_EQ(WindowMgr::Instance().OpenList(), (std::vector<std::string>{"LoadingWindow"}));
    EXPECT_EQ(BattleMgr::Instance().state, BattleState::Wait);
    int frames = 1;
    // The limit of 100 frames ends the loop if Main is never reached; the checks after it then
    // fail instead of the test hanging.
    while (GameStateMgr::Instance().curState != GameState::Main && frames < 100) {
        EXPECT_EQ(BattleMgr::Instance().state, BattleState::Wait);
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    EXPECT_EQ(GameStateMgr::Instance().preState, GameState::Loading);
    EXPECT_EQ(BattleMgr::Instance().state, BattleState::Game);
    EXPECT_EQ(WindowMgr::Instance().OpenList(), (std::vector<std::string>{"MainWindow", "TopDataWindow"}));
    // The countdown has not moved while loading.
    EXPECT_EQ(Launch::Instance().LeftTime(), 180);
}

// Each step lasts slightly more than a second, so 10.5 seconds hold ten steps: 180 - 10 = 170. The
// next 200 seconds are more than the 170 left, which shows that the value stops at 0 and does not
// turn negative.
TEST_F(LaunchTest, LeftTimeCountsDownRoughlyEverySecondIsSavedAndStopsAtZero) {
    Frames(30);
    ASSERT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    host->StepSeconds(10.5);
    // A step takes a little more than a second (the check is "greater than").
    EXPECT_EQ(Launch::Instance().LeftTime(), 170);
    EXPECT_EQ(LeftTimeSaved(), 170);
    host->StepSeconds(200);
    EXPECT_EQ(Launch::Instance().LeftTime(), 0);
    EXPECT_EQ(LeftTimeSaved(), 0);
}

// The error is a report and does not block the switch: preState changes from Loading to Main,
// which happens only if the switch runs to its end.
TEST_F(LaunchTest, SwitchingToTheSameStateIsReportedAndCarriedOut) {
    Frames(30);
    GameStateMgr::Instance().SwitchState(GameState::Main);
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "The Same State, Please Check Code"));
    EXPECT_EQ(GameStateMgr::Instance().preState, GameState::Main);
}

struct SaveListener {
    int saves = 0;
    void OnSaveGame(const MsgArgs&) { ++saves; }
};

TEST_F(LaunchTest, LosingFocusAndQuittingSaveAndFlushButGainingFocusDoesNot) {
    Frames(30);
    SaveListener listener;
    Send::RegisterMsg(SendType::SaveGame, BroadcastCallBack::Of(&listener, &SaveListener::OnSaveGame));
    auto& store = dynamic_cast<platform::MemoryKeyValueStore&>(engine().Store());
    // Flushes made while loading are counted too, so the checks below compare with this starting
    // value.
    const int flushes = store.FlushCount();

    host->SetFocus(false);
    EXPECT_EQ(listener.saves, 1);
    EXPECT_EQ(store.FlushCount(), flushes + 1);
    host->SetFocus(true);
    EXPECT_EQ(listener.saves, 1);
    EXPECT_EQ(store.FlushCount(), flushes + 1);

    host->Quit();
    EXPECT_EQ(listener.saves, 2);
    // Quitting may flush more than once, so just a lower bound is checked.
    EXPECT_GE(store.FlushCount(), flushes + 2);
    // The listener is a local object, so its callback must be removed before it goes out of scope;
    // a later SaveGame message would otherwise call into a dead object.
    Send::UnregisterMsg(SendType::SaveGame, BroadcastCallBack::Of(&listener, &SaveListener::OnSaveGame));
}

// The value is stored after Awake but before the first frame and still takes effect, so the
// countdown is read during start-up frames. Thirty frames are too few for a countdown step, which
// leaves 42 unchanged.
TEST_F(LaunchTest, LeftTimeResumesFromTheSave) {
    engine().Store().SetInt("LeftTime", 42);
    Frames(30);
    EXPECT_EQ(Launch::Instance().LeftTime(), 42);
}

}  // namespace
}  // namespace game
