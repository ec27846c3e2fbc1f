/*
 * Checks how IslandMgr tracks the current island, its build phases and the income per second.
 * Phase messages set flags that are saved per island, and finishing a phase or buying an upgrade
 * changes the income at once. NextWorld moves through five islands and then begins a new cycle
 * with an empty purse. The tests drive this through messages and direct calls, then compare
 * manager state, saved values and the analytics events.
 */
#include "economy/island_mgr.h"

#include <gtest/gtest.h>

#include "economy_fixture.h"

namespace game {
namespace {

class IslandMgrTest : public EconomyTest {
protected:
    // Picks out the reported pairs of island number and phase name. An event with too few
    // arguments or other argument types makes at() or std::get throw, which fails the test.
    std::vector<std::pair<int64_t, std::string>> OpenBuildPhaseEvents() {
        std::vector<std::pair<int64_t, std::string>> out;
        for (const auto& e : engine->Analytics().Events())
            if (e.name == "OpenBuildPhase")
                out.push_back({std::get<int64_t>(e.args.at(0)), std::get<std::string>(e.args.at(1))});
        return out;
    }
};

TEST_F(IslandMgrTest, AFreshInstallStartsOnIslandOneWithOnlySandOpenAndReportsOnce) {
    InitEconomy();
    auto& mgr = IslandMgr::Instance();
    EXPECT_EQ(mgr.CurIslandID(), 1);
    EXPECT_EQ(mgr.ResetNumber(), 0);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 0);
    // On all five islands phase 0, Sand, is the only one open, whichever island is current.
    for (int id = 1; id <= 5; ++id)
        for (int p = 0; p <= 4; ++p) {
            const BuildProgress* progress = mgr.GetIslandInfo(id)->Progress(static_cast<UpgradePhase>(p));
            EXPECT_EQ(progress->CanUpgrade(), p == 0);
            EXPECT_FALSE(progress->IsComplete());
            EXPECT_EQ(progress->CompleteNumber(), 0);
        }
    EXPECT_EQ(OpenBuildPhaseEvents(), (std::vector<std::pair<int64_t, std::string>>{{1, "Sand"}}));
    // The default of -1 tells a stored 0 apart from a missing key.
    EXPECT_EQ(LocalSave::GetInt("FirstGame", -1), 0);

    // The second start reports nothing.
    Restart();
    // Removes the report of the first start, so an empty list afterwards speaks for the second
    // start alone.
    engine->Analytics().Clear();
    InitEconomy();
    EXPECT_TRUE(OpenBuildPhaseEvents().empty());
}

// The first start has already reported Sand, so two messages for Grass bring the count of events
// to three.
TEST_F(IslandMgrTest, PhaseMessagesSetTheFlagsReportAndRecomputeIncome) {
    InitEconomy();
    MsgRecorder states(SendType::PhaseStateChange);
    Send::SendMsg(SendType::ChangePhaseCanUpgrade, {MsgArgs::Of(UpgradePhase::Grass)});
    Send::SendMsg(SendType::ChangePhaseCanUpgrade, {MsgArgs::Of(UpgradePhase::Grass)});
    const BuildProgress* grass = IslandMgr::Instance().GetCurIslandInfo()->Progress(UpgradePhase::Grass);
    EXPECT_TRUE(grass->CanUpgrade());
    EXPECT_EQ(LocalSave::GetInt("Grass_Island_Upgrade_1", 0), 1);
    // No guard: opening twice reports twice.
    EXPECT_EQ(OpenBuildPhaseEvents().size(), 3u);
    EXPECT_EQ(states.received.size(), 2u);

    // Completion is a flag of its own, saved under its own key with the island number at the end.
    Send::SendMsg(SendType::ChangePhaseComplete, {MsgArgs::Of(UpgradePhase::Sand)});
    EXPECT_TRUE(IslandMgr::Instance().GetCurIslandInfo()->Progress(UpgradePhase::Sand)->IsComplete());
    EXPECT_EQ(LocalSave::GetInt("Sand_Island_Complete_1", 0), 1);
}

// Each phase earns income per load times number of units, divided by the trip time. For sand that
// is two trucks over 20 / 1.2, about 16.67 s, and for grass one truck over 10 s. Workers also
// multiply by capacity, which is 2 at level 1, so three of them carry 2 * 3 loads per 20 s.
TEST_F(IslandMgrTest, IncomePerSecondCountsOnlyUnfinishedPhases) {
    InitEconomy();
    EXPECT_EQ(IslandMgr::Instance().PerSecondIncome(), 0);  // every number at level 0
    Upgrade(UpgradeType::SandTruckNumber).SetLevel(2);
    Upgrade(UpgradeType::SandTruckSpeed).SetLevel(4);  // speed 24: trip 20 / 1.2 s
    Upgrade(UpgradeType::GrassTruckNumber).SetLevel(1);
    Upgrade(UpgradeType::GrassWorkerNumber).SetLevel(3);
    Upgrade(UpgradeType::GrassWorkerCapacity).SetLevel(1);
    IslandMgr::Instance().RefreshIslandIncome();

    const double sand = Upgrade(UpgradeType::SandTruckIncome).GetIncome() * 2 / (20.f / (24.f / 20.f));
    const double grass = Upgrade(UpgradeType::GrassTruckIncome).GetIncome() * 1 / (10.f / (20.f / 20.f));
    const double setGrass = Upgrade(UpgradeType::GrassWorkerIncome).GetIncome() * 2 * 3 / 20;
    EXPECT_DOUBLE_EQ(IslandMgr::Instance().PerSecondIncome(), sand + grass + setGrass);

    // Finishing Sand takes its share out of the sum without an explicit refresh.
    Send::SendMsg(SendType::ChangePhaseComplete, {MsgArgs::Of(UpgradePhase::Sand)});
    EXPECT_DOUBLE_EQ(IslandMgr::Instance().PerSecondIncome(), grass + setGrass);

    // An upgrade recomputes it at once.
    Upgrade(UpgradeType::GrassTruckNumber).Upgrade();
    // The truck count goes from 1 to 2, which doubles the grass share and leaves the workers'
    // share as it was.
    EXPECT_DOUBLE_EQ(IslandMgr::Instance().PerSecondIncome(), grass * 2 + setGrass);
}

// Gold survives the steps from island 1 to 5 and is cleared only by the step from 5 back to 1.
// Diamonds and parts survive that step too.
TEST_F(IslandMgrTest, TheWorldCyclesFromIslandFiveBackToOne) {
    InitEconomy();
    auto& mgr = IslandMgr::Instance();
    CurrencyMgr::Instance().SetGold(5000);
    CurrencyMgr::Instance().SetDiamond(70);
    CurrencyMgr::Instance().SetPart(9);
    EXPECT_FALSE(mgr.World1Complete());

    for (int expected = 2; expected <= 5; ++expected) {
        // The final phase is marked complete on each island before leaving it, which gives the
        // check on island 4 below a flag that must have been cleared.
        mgr.GetCurIslandInfo()->Progress(UpgradePhase::Build)->SetIsComplete(true);
        mgr.NextWorld();
        EXPECT_EQ(mgr.CurIslandID(), expected);
        EXPECT_TRUE(mgr.World1Complete());
        EXPECT_EQ(CurrencyMgr::Instance().Gold(), 5000);
    }
    // The island just left is back to its fresh state.
    EXPECT_FALSE(mgr.GetIslandInfo(4)->Progress(UpgradePhase::Build)->IsComplete());

    // The recorders start only now, so they see the messages of the wrap back to island 1 and
    // nothing earlier.
    MsgRecorder gold(SendType::GoldChange);
    MsgRecorder missions(SendType::MissionValueAdd);
    engine->Analytics().Clear();
    mgr.NextWorld();
    EXPECT_EQ(mgr.CurIslandID(), 1);
    EXPECT_EQ(mgr.ResetNumber(), 1);
    EXPECT_EQ(LocalSave::GetInt("ResetNumber", -1), 1);
    EXPECT_EQ(LocalSave::GetInt("IslandID", -1), 1);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 0);
    ASSERT_EQ(gold.received.size(), 1u);
    EXPECT_EQ(gold.received[0].Get<double>(0), -5000);
    EXPECT_TRUE(missions.received.empty());  // the reset is no spending
    EXPECT_EQ(CurrencyMgr::Instance().Diamond(), 70);
    EXPECT_EQ(CurrencyMgr::Instance().Part(), 9);
    // The reported number keeps counting across cycles: five islands of the first cycle plus
    // island 1 of the second give 6.
    EXPECT_EQ(OpenBuildPhaseEvents(), (std::vector<std::pair<int64_t, std::string>>{{6, "Sand"}}));
    // Being on island 1 again does not undo this, since the first world was finished in the
    // earlier cycle.
    EXPECT_TRUE(mgr.World1Complete());
}

// 0 and 6 are the nearest values outside the range. The fallback is also written back to the save,
// so the next start finds a valid island.
TEST_F(IslandMgrTest, ASavedIslandOutsideOneToFiveFallsBackToOneWithAnError) {
    for (int bad : {0, 6, -3}) {
        SCOPED_TRACE(bad);
        // The order matters: fresh managers first, then the bad value, then InitEconomy, which
        // reads it.
        Restart();
        LocalSave::SetInt("IslandID", bad);
        InitEconomy();
        EXPECT_EQ(IslandMgr::Instance().CurIslandID(), 1);
        EXPECT_NE(IslandMgr::Instance().GetCurIslandInfo(), nullptr);
        EXPECT_EQ(LocalSave::GetInt("IslandID", -1), 1);
        EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "outside 1..5"));
    }
}

}  // namespace
}  // namespace game
