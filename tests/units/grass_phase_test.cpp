// The Grass and SetGrass phases of island 1 in the real headless game, played
// by the simulator's autoplayer from the moment the sand is complete: trucks
// fill the boxes once, workers lay every grass point, each phase completes once,
// and everyone leaves for the pool.
#include <gtest/gtest.h>

#include <map>

#include "app/sim/auto_player.h"
#include "core/pool/object_pool.h"
#include "economy/build_progress.h"
#include "economy/island_info.h"
#include "platform/engine.h"
#include "platform/input/headless_input_feeder.h"
#include "units/grass_game_fixture.h"
#include "world/island_plants.h"
#include "world/land_point.h"
#include "world/plant_unlock_ui.h"

namespace game {
namespace {

// Counts the phase messages per phase.
struct PhaseMessages {
    std::map<UpgradePhase, int> complete, canUpgrade;
    PhaseMessages() {
        Send::RegisterMsg(SendType::ChangePhaseCanUpgrade, MSG_CB(OnCanUpgrade));
        Send::RegisterMsg(SendType::ChangePhaseComplete, MSG_CB(OnComplete));
    }
    ~PhaseMessages() {
        Send::UnregisterMsg(SendType::ChangePhaseCanUpgrade, MSG_CB(OnCanUpgrade));
        Send::UnregisterMsg(SendType::ChangePhaseComplete, MSG_CB(OnComplete));
    }
    void OnCanUpgrade(const MsgArgs& a) { ++canUpgrade[a.Get<UpgradePhase>(0)]; }
    void OnComplete(const MsgArgs& a) { ++complete[a.Get<UpgradePhase>(0)]; }
};

class GrassPhase : public GrassGameTest {
protected:
    // Frames with the autoplayer thinking, until `done` or `seconds` of game time.
    bool Play(const std::function<bool()>& done, float seconds) {
        return RunUntil(
            [&] {
                player.Tick(kDt);
                return done();
            },
            seconds);
    }
    app::AutoPlayer player;
};

TEST_F(GrassPhase, TheAutoplayerLaysIslandOnesGrassThroughTrucksBoxesAndWorkers) {
    PhaseMessages log;
    BuildProgress& grass = Progress(UpgradePhase::Grass);
    BuildProgress& setGrass = Progress(UpgradePhase::SetGrass);
    GrassIsland& land = *island->grassIsland;
    const float start = Now();

    ASSERT_TRUE(Play([&] { return grass.IsComplete(); }, 900.f))
        << "Grass at " << grass.CompleteNumber() << " of " << island->maxGrassCount;
    EXPECT_GE(grass.CompleteNumber(), island->maxGrassCount);
    EXPECT_LE(grass.CompleteNumber(), island->maxGrassCount + 1) << "at most one double load past the end";
    // A box takes loads only until it has received its capacity once.
    for (BoxProxy* box : island->grassBoxList) EXPECT_LE(box->RecordNumber(), box->Capacity()) << "box " << box->ID;

    ASSERT_TRUE(Play([&] { return setGrass.IsComplete(); }, 900.f))
        << "SetGrass at " << setGrass.CompleteNumber() << " of " << land.MaxNumber;
    const float took = Now() - start;
    EXPECT_LT(took, 900.f);
    for (const auto& p : land.landPoints) EXPECT_TRUE(p->IsComplete) << "point " << p->id;
    EXPECT_EQ(land.CompleteNumber(), land.MaxNumber) << "no load laid twice, none lost";
    EXPECT_EQ(engine().Store().GetInt("GrassLand_1", 0), land.MaxNumber);
    EXPECT_TRUE(land.goFinish->ActiveSelf());
    EXPECT_FALSE(land.goIsland->ActiveSelf());
    for (BoxProxy* box : island->grassBoxList) EXPECT_EQ(box->viewNumber, 0) << "emptied when the grass is laid";

    // Each phase completes once and opens its successor once.
    EXPECT_EQ(log.complete[UpgradePhase::Grass], 1);
    EXPECT_EQ(log.complete[UpgradePhase::SetGrass], 1);
    EXPECT_EQ(log.canUpgrade[UpgradePhase::Brick], 1);
    EXPECT_EQ(log.canUpgrade[UpgradePhase::Build], 1);
    EXPECT_TRUE(Progress(UpgradePhase::Build).CanUpgrade());

    // Trucks and workers finish their rounds and go back to the pool.
    ASSERT_TRUE(Play([&] { return island->grassTrucks.empty() && island->grassWorkers.empty(); }, 120.f))
        << island->grassTrucks.size() << " trucks and " << island->grassWorkers.size() << " workers still out";
    const int trucks = Upgrade(UpgradeType::GrassTruckNumber).Level();
    const int workers = Upgrade(UpgradeType::GrassWorkerNumber).Level();
    EXPECT_GT(trucks, 0);
    EXPECT_GT(workers, 0);
    EXPECT_EQ(ObjectPool::Instance().PooledCount("Truck02(Clone)"), static_cast<size_t>(trucks));
    EXPECT_EQ(ObjectPool::Instance().PooledCount("Worker2(Clone)"), static_cast<size_t>(workers));
    EXPECT_EQ(setGrass.CompleteNumber(), land.MaxNumber) << "nothing laid after the end";
    EXPECT_GE(CurrencyMgr::Instance().Gold(), 0.0);
}

TEST_F(GrassPhase, HoldingTheDeveloperKeySLaysOnePointPerFrameUntilTheLandIsDone) {
    PhaseMessages log;
    GrassIsland& land = *island->grassIsland;
    const int points = static_cast<int>(land.landPoints.size());
    engine().HeadlessInput()->HoldKey("S", 3);
    Frames(4);
    EXPECT_EQ(land.CompleteNumber(), 3);
    for (int i = 0; i < points; ++i) EXPECT_EQ(land.landPoints[static_cast<size_t>(i)]->IsComplete, i < 3) << i;
    EXPECT_EQ(SetGrassCount(), 3) << "one load counted per point";

    engine().HeadlessInput()->HoldKey("S", points + 5);
    Frames(points + 6);
    EXPECT_EQ(land.CompleteNumber(), points) << "it stops at the last point";
    EXPECT_TRUE(Progress(UpgradePhase::SetGrass).IsComplete()) << "every point done completes SetGrass early";
    EXPECT_LT(SetGrassCount(), land.MaxNumber);
    EXPECT_EQ(log.complete[UpgradePhase::SetGrass], 1);
}

}  // namespace
}  // namespace game
