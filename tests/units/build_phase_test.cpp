// The Brick and Build phases of island 1 in the real headless game (the
// earlier phases finished by the developer shortcut), and the move to the
// next island.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/pool/object_pool.h"
#include "core/save/local_save.h"
#include "economy/island_info.h"
#include "meta/boost_mgr.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/rvo.h"
#include "platform/scene/node.h"
#include "sand_game_fixture.h"
#include "truck_jam.h"
#include "ui/framework/window_mgr.h"
#include "units/brick_truck.h"
#include "units/build_worker.h"
#include "units/worker_components.h"
#include "world/box_proxy.h"
#include "world/building_view.h"
#include "world/ground_ctrl.h"
#include "world/island_buildings.h"
#include "world/land_point.h"
#include "world/next_world_flow.h"

namespace game {
namespace {

// Each test opens phases through IslandViewMgr, buys or sets upgrades, then steps the game until a
// truck, a builder or the world move reaches the awaited state. The truck, builder and lane
// helpers read through the fixture's island pointer, so after a move to another world that pointer
// must be loaded again before they are used. Tests that buy brick trucks or builders call
// ShortcutToBrick first, because it is what opens both phases.
class BuildPhaseTest : public SandGameTest {
protected:
    void SetUp() override {
        // The worker components go into the global registry before the base set-up runs, so they
        // are already known to anything that set-up creates.
        RegisterWorkerComponents(platform::ComponentRegistry::Global());
        SandGameTest::SetUp();
    }

    // Sand, Grass and SetGrass done: Brick and Build are open.
    void ShortcutToBrick() {
        for (UpgradePhase p : {UpgradePhase::Sand, UpgradePhase::Grass, UpgradePhase::SetGrass})
            IslandViewMgr::Instance().CompletePhase(p);
        // A failed ASSERT leaves only this helper, not the calling test, which then carries on
        // with the phases still closed.
        ASSERT_TRUE(Progress(UpgradePhase::Brick).CanUpgrade());
        ASSERT_TRUE(Progress(UpgradePhase::Build).CanUpgrade());
    }
    // Returns null for an index past the end, so a purchase that spawned nothing shows up as a
    // failed check instead of a bad read. The method shares its name with the Truck type;
    // Truck::DeliveryIncome and Truck::kStuckSeconds still resolve, because lookup before ::
    // ignores functions.
    BrickTruck* Truck(size_t i = 0) const {
        return i < island->brickTrucks.size() ? island->brickTrucks[i]->GetComponent<BrickTruck>() : nullptr;
    }
    BuildWorker* Builder(size_t i = 0) const {
        return i < island->buildWorkers.size() ? island->buildWorkers[i]->GetComponent<BuildWorker>() : nullptr;
    }
    float Lane() const { return island->roadEnter->Position().z + island->roadWidth; }
    double Gold() const { return CurrencyMgr::Instance().Gold(); }
    // Seconds from the first throw until that brick lands and goes back to the pool.
    float FirstFlight(bool allMax) {
        // Finishing Brick first fills the boxes, so the builder has something to fetch. A missing
        // builder or a timeout returns -1, which is far outside the tolerance of both flight tests
        // and so fails them.
        ShortcutToBrick();
        IslandViewMgr::Instance().CompletePhase(UpgradePhase::Brick);
        Buy(UpgradeType::BuildWorkerNumber);
        BuildWorker* w = Builder();
        if (!w) return -1.f;
        // The flag is set on the worker itself, after the purchase and before its first throw, so
        // no upgrade really has to be at its maximum.
        w->isAllMax = allMax;
        if (!RunUntil([&] { return w->state == WorkerState::Unload; }, 120.f)) return -1.f;
        const float thrown = Now();
        // The pool count at the moment of the throw is the baseline. The builder carries one
        // brick, so the first rise above that count is this brick landing.
        const size_t pooled = ObjectPool::Instance().PooledCount("Brick02(Clone)");
        if (!RunUntil([&] { return ObjectPool::Instance().PooledCount("Brick02(Clone)") > pooled; }, 2.f)) return -1.f;
        return Now() - thrown;
    }
    // Sets the level directly instead of through Buy, then sends the change message by hand so
    // that listeners react. IslandOneFromItsBrickPhaseToIslandTwo depends on that reaction: it
    // expects at least five builders straight after its calls, with no frame in between.
    void SetLevel(UpgradeType type, int level) {
        Upgrade(type).SetLevel(level);
        Send::SendMsg(SendType::UpgradeInfoChange, {MsgArgs::Of(type)});
    }
};

TEST_F(BuildPhaseTest, ABrickTruckFillsTheLastBoxFirstMovesOnWhenItIsFullAndIsPaidOnce) {
    ShortcutToBrick();
    std::vector<BoxProxy*>& boxes = island->brickBoxList;
    ASSERT_GE(boxes.size(), 3u);
    BoxProxy* last = boxes.back();
    BoxProxy* before = boxes[boxes.size() - 2];
    last->SetNumber(last->Capacity() - 3);  // room for three bricks

    Buy(UpgradeType::BrickTruckNumber);
    ASSERT_EQ(island->brickTrucks.size(), 1u);
    BrickTruck* truck = Truck();
    ASSERT_NE(truck, nullptr);
    EXPECT_NEAR(truck->GetNode()->Position().z, Lane(), 1e-3) << "the brick lane is the far side of the road";
    const int load = static_cast<int>(truck->brickList.size());
    // The load must be larger than the gap left in the last box, or nothing would spill over. With
    // a load of 8, for example, 3 bricks fill the last box and 5 go to the one before it.
    ASSERT_GT(load, 3);

    // Read after the purchase, so the truck's price does not enter the difference.
    const double gold = Gold();
    ASSERT_TRUE(RunUntil([&] { return truck->state == TruckState::Leave; }, 120.f));
    EXPECT_EQ(last->Number(), last->Capacity());
    EXPECT_EQ(before->Number(), load - 3) << "the rest went to the next box from the back";
    // Writing i + 2 < size() avoids an unsigned subtraction. With three boxes only box 0 is
    // checked, which is why at least three are required above.
    for (size_t i = 0; i + 2 < boxes.size(); ++i) EXPECT_EQ(boxes[i]->Number(), 0) << "box " << i;
    // The bricks put into the last box by hand do not count here: phase progress grows only by
    // what the truck delivers.
    EXPECT_EQ(Progress(UpgradePhase::Brick).CompleteNumber(), load);
    EXPECT_EQ(truck->number, 0);
    const double pay = Truck::DeliveryIncome(truck->price, BoostMgr::Instance().GetTotalMul(), truck->exProfitMul);
    EXPECT_NEAR(Gold() - gold, pay, 1.0) << "paid once, for the whole load";

    // Back at the road's entrance on its lane with a full load.
    ASSERT_TRUE(RunUntil([&] { return truck->state == TruckState::Enter; }, 60.f));
    EXPECT_TRUE(truck->IsFull());
    EXPECT_NEAR(truck->GetNode()->Position().z, Lane(), 1e-3);
    for (platform::Node* brick : truck->brickList) EXPECT_TRUE(brick->ActiveSelf());
}

TEST_F(BuildPhaseTest, ABrickTruckThatFinishesThePhaseIsRecycledAtTheEndOfItsDrive) {
    ShortcutToBrick();
    // Two bricks short of the maximum, so the first load completes the phase. Only the progress
    // count is changed; the boxes stay as they were.
    Progress(UpgradePhase::Brick).SetCompleteNumber(island->maxBrickCount - 2);
    Buy(UpgradeType::BrickTruckNumber);
    ASSERT_TRUE(RunUntil([&] { return Progress(UpgradePhase::Brick).IsComplete(); }, 120.f));
    ASSERT_EQ(island->brickTrucks.size(), 1u) << "it drives off first";
    ASSERT_TRUE(RunUntil([&] { return island->brickTrucks.empty(); }, 60.f));
    EXPECT_EQ(ObjectPool::Instance().PooledCount("Truck03(Clone)"), 1u);
}

// The worker is bought with capacity 1; the test gives it a bigger one and
// no later upgrade refreshes it back.
TEST_F(BuildPhaseTest, ABuilderThrowsItsBricksATenthOfASecondApartAndIsPaidForTheTrip) {
    ShortcutToBrick();
    IslandViewMgr::Instance().CompletePhase(UpgradePhase::Brick);  // every box full, Brick02 on top
    Buy(UpgradeType::BuildWorkerNumber);
    BuildWorker* w = Builder();
    ASSERT_NE(w, nullptr);
    w->capacity = 4;
    ASSERT_TRUE(RunUntil([&] { return w->state == WorkerState::ToUnload; }, 120.f));
    ASSERT_EQ(w->itemList.size(), 4u);
    for (platform::Node* item : w->itemList) EXPECT_EQ(item->Name(), "Brick02(Clone)");

    IslandBuildings& b = *island->islandBuildings;
    std::vector<float> throws;
    float paidAt = -1.f;
    const double gold = Gold();
    // Each change of BrickNumber is noted as one throw. Two throws seen in the same step would
    // merge into one entry, and the check for exactly four entries would catch it. If the first
    // throw is at t, the others are expected at t+0.1, t+0.2 and t+0.3, and the pay at t+0.4.
    int bricks = b.BrickNumber();
    ASSERT_TRUE(RunUntil(
        [&] {
            if (b.BrickNumber() != bricks) {
                bricks = b.BrickNumber();
                throws.push_back(Now());
            }
            // The wait ends at the first change of gold. Pay given brick by brick would therefore
            // stop it early, with fewer than four throws recorded.
            if (paidAt < 0 && Gold() != gold) paidAt = Now();
            return paidAt >= 0;
        },
        120.f));
    ASSERT_EQ(throws.size(), 4u);
    for (size_t i = 1; i < throws.size(); ++i) EXPECT_NEAR(throws[i] - throws[i - 1], 0.1f, 0.02f) << i;
    EXPECT_NEAR(paidAt - throws.back(), 0.1f, 0.02f);
    EXPECT_NEAR(Gold() - gold, Worker::TripPay(w->price, 4, BoostMgr::Instance().GetTotalMul(), w->ceoProfit), 1.0);
}

TEST_F(BuildPhaseTest, TheBrickOnABuildersBackFollowsTheBoxItem) {
    ShortcutToBrick();
    // Only the lower, "Brick01" half of every box is shown.
    for (BoxProxy* box : island->brickBoxList) box->SetNumber(box->Capacity() / 2);
    Buy(UpgradeType::BuildWorkerNumber);
    BuildWorker* w = Builder();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(RunUntil([&] { return w->state == WorkerState::ToUnload; }, 120.f));
    ASSERT_EQ(w->itemList.size(), 1u);
    EXPECT_EQ(w->itemList[0]->Name(), "Brick01(Clone)");
    // The box item's name carries a suffix that has to be dropped to get the brick's name:
    // "Brick02_140" gives "Brick02".
    EXPECT_EQ(BuildWorker::BrickFor("Brick02_140"), "Brick02");
    EXPECT_EQ(BuildWorker::BrickFor("Brick01_02"), "Brick01");
}

TEST_F(BuildPhaseTest, AThrownBrickFliesHalfASecond) { EXPECT_NEAR(FirstFlight(false), 0.5f, 0.03f); }

TEST_F(BuildPhaseTest, WhileEveryBuildUpgradeIsMaxedAThrownBrickFliesAQuarterSecond) {
    EXPECT_NEAR(FirstFlight(true), 0.25f, 0.03f);
}

TEST_F(BuildPhaseTest, WithEveryBuildingFinishedABuilderLeavesWithItsBricksUnpaid) {
    ShortcutToBrick();
    IslandViewMgr::Instance().CompletePhase(UpgradePhase::Brick);
    Buy(UpgradeType::BuildWorkerNumber);
    BuildWorker* w = Builder();
    ASSERT_NE(w, nullptr);
    w->capacity = 3;
    ASSERT_TRUE(RunUntil([&] { return w->state == WorkerState::ToUnload; }, 120.f));
    island->islandBuildings->Complete();
    // Read after Complete(), so anything that finishing the buildings does to the gold is left
    // out, and the exact comparison at the end concerns the builder alone.
    const double gold = Gold();
    ASSERT_TRUE(RunUntil([&] { return w->state == WorkerState::Leave; }, 2.f));
    EXPECT_EQ(w->itemList.size(), 3u);
    ASSERT_TRUE(RunUntil([&] { return island->buildWorkers.empty(); }, 120.f)) << "it reaches the exit";
    EXPECT_EQ(Gold(), gold);
}

// A save whose island 1 is at its Brick phase, played to the end of Build and on to island 2.
TEST_F(BuildPhaseTest, IslandOneFromItsBrickPhaseToIslandTwo) {
    ShortcutToBrick();
    for (int i = 0; i < 3; ++i) Buy(UpgradeType::BrickTruckNumber);
    ASSERT_TRUE(RunUntil([&] { return Progress(UpgradePhase::Brick).CompleteNumber() >= 16; }, 120.f));
    EXPECT_GT(island->brickBoxList.back()->Number(), 0) << "the trucks start with the last box";
    EXPECT_EQ(island->brickBoxList.front()->Number(), 0);

    // The rest of the bricks by the shortcut; many strong builders raise the buildings.
    IslandViewMgr::Instance().CompletePhase(UpgradePhase::Brick);
    // No frame runs between the shortcut and this check, so the shortcut removes the trucks at
    // once. A truck that delivers the last brick itself stays in the list until its drive ends.
    EXPECT_TRUE(island->brickTrucks.empty());
    SetLevel(UpgradeType::BuildWorkerCapacity, Upgrade(UpgradeType::BuildWorkerCapacity).maxLevel);
    SetLevel(UpgradeType::BuildWorkerNumber, Upgrade(UpgradeType::BuildWorkerNumber).maxLevel);
    ASSERT_GE(island->buildWorkers.size(), 5u);
    IslandBuildings& b = *island->islandBuildings;
    ASSERT_TRUE(RunUntil([&] { return Progress(UpgradePhase::Build).IsComplete(); }, 900.f))
        << "building " << b.CurBuildingID() << " with " << b.CompleteNumber() << " of " << b.MaxNumber;
    // Build progress counts finished buildings, whereas Brick progress counts single bricks.
    EXPECT_EQ(Progress(UpgradePhase::Build).CompleteNumber(), static_cast<int>(b.buildingViews.size()));
    EXPECT_EQ(b.GetBuildingView(), nullptr);
    EXPECT_EQ(b.GetCurBuildingView(), nullptr);
    for (BuildingView* v : b.buildingViews) EXPECT_TRUE(v->IsComplete()) << v->GetNode()->Name();
    for (BoxProxy* box : island->brickBoxList) EXPECT_EQ(box->viewNumber, 0) << "the boxes are shown empty";
    EXPECT_TRUE(WindowMgr::Instance().IsOpen("NextWorldWindow"));
    ASSERT_TRUE(RunUntil([&] { return island->buildWorkers.empty(); }, 120.f)) << "the builders walk off";

    Island* first = island;
    NextWorldFlow::Run();
    EXPECT_TRUE(NextWorldFlow::Running());
    ASSERT_TRUE(RunUntil([] { return !NextWorldFlow::Running(); }, 1.f));
    EXPECT_EQ(IslandMgr::Instance().CurIslandID(), 2);
    // The move does not update the fixture's pointer, which still names island 1 until this line.
    island = IslandViewMgr::Instance().curIsland;
    ASSERT_NE(island, nullptr);
    EXPECT_NE(island, first);
    EXPECT_EQ(island->GetNode()->Name(), "World_02(Clone)");
    EXPECT_EQ(island->IslandID, 2);
    EXPECT_FALSE(WindowMgr::Instance().IsOpen("NextWorldWindow"));
    EXPECT_FALSE(WindowMgr::Instance().IsOpen("LoadingWindow"));
    const IslandInfo* left = IslandMgr::Instance().GetIslandInfo(1);
    EXPECT_FALSE(left->Progress(UpgradePhase::Build)->IsComplete());
    EXPECT_FALSE(left->Progress(UpgradePhase::Grass)->CanUpgrade());
    EXPECT_EQ(UpgradeMgr::Instance().GetGroup(1)->Get(UpgradeType::BuildWorkerNumber)->Level(), 0);
    // The default of -1 tells a missing key from a stored 0, so this passes only if the cleared
    // value was really saved.
    EXPECT_EQ(LocalSave::GetInt("IslandBuildingsBrick_1", -1), 0) << "island 1's buildings are cleared";
    EXPECT_TRUE(Progress(UpgradePhase::Sand).CanUpgrade());
}

TEST_F(BuildPhaseTest, TheNextWorldMoveRunsOnceAndWalksTheWorldsIntoTheNextCycle) {
    Island* first = island;
    const LandPoint* firstPoint = first->sandIsland->landPoints[0].get();
    // A level above zero on island 1, so that the zero expected after the move proves a reset.
    Upgrade(UpgradeType::SandTruckSpeed).SetLevel(3);
    const int scans = GroundCtrl::Instance().ScanCount();
    NextWorldFlow::Run();
    NextWorldFlow::Run();  // a second tap while the loading screen is up
    EXPECT_TRUE(WindowMgr::Instance().IsOpen("LoadingWindow"));
    EXPECT_EQ(IslandMgr::Instance().CurIslandID(), 1) << "the move waits 0.1 s";
    ASSERT_TRUE(RunUntil([] { return !NextWorldFlow::Running(); }, 1.f));
    EXPECT_EQ(IslandMgr::Instance().CurIslandID(), 2) << "one island, not two";
    EXPECT_EQ(UpgradeMgr::Instance().GetGroup(1)->Get(UpgradeType::SandTruckSpeed)->Level(), 0);
    EXPECT_FALSE(WindowMgr::Instance().IsOpen("LoadingWindow"));
    EXPECT_TRUE(RunUntil([&] { return GroundCtrl::Instance().ScanCount() > scans; }, 5.f)) << "the ground is rescanned";

    for (int id = 3; id <= 4; ++id) {
        NextWorldFlow::Run();
        ASSERT_TRUE(RunUntil([] { return !NextWorldFlow::Running(); }, 1.f));
        ASSERT_EQ(IslandMgr::Instance().CurIslandID(), id);
    }
    Island* fourth = IslandViewMgr::Instance().curIsland;
    // Comparing addresses shows that the node was reused and not built anew; the land point's
    // address below shows the same for the island's contents.
    EXPECT_EQ(fourth, first) << "island 4 takes the node island 1 used";
    EXPECT_EQ(fourth->sandIsland->landPoints[0].get(), firstPoint) << "without another Init";
    EXPECT_EQ(fourth->IslandID, 4);
    EXPECT_EQ(ObjectPool::Instance().PooledCount("World_03(Clone)"), 1u) << "World_03 is back in the pool";

    // Gives the player some gold, so the zero at the end shows it was wiped. The two moves that
    // follow go from island 4 to 5 and from 5 back to 1, which raises the reset number to 1.
    CurrencyMgr::Instance().AddCoin(500);
    NextWorldFlow::Run();
    ASSERT_TRUE(RunUntil([] { return !NextWorldFlow::Running(); }, 1.f));
    NextWorldFlow::Run();
    ASSERT_TRUE(RunUntil([] { return !NextWorldFlow::Running(); }, 1.f));
    EXPECT_EQ(IslandMgr::Instance().CurIslandID(), 1);
    EXPECT_EQ(IslandMgr::Instance().ResetNumber(), 1);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 0.0);
    EXPECT_EQ(IslandViewMgr::Instance().curIsland->GetNode()->Name(), "World_01(Clone)");
}

// A brick truck held still on its way to a box (here by a standing truck that never gives
// way, just ahead): near the box it drops its bricks from where it stands, farther away it
// gives the box up and comes back full.
struct BrickJamCase {
    const char* name;
    float within;  // the jam comes once the truck is this near its box
    // True expects the truck to unload from where it stands, false expects it to leave with its
    // target cleared and nothing delivered.
    bool unloads;
};

class BrickTruckJam : public BuildPhaseTest, public testing::WithParamInterface<BrickJamCase> {};

TEST_P(BrickTruckJam, AJammedBrickTruckNeverWaitsForGood) {
    ShortcutToBrick();
    Buy(UpgradeType::BrickTruckNumber);
    BrickTruck* truck = Truck();
    ASSERT_NE(truck, nullptr);
    auto toBox = [&] { return glm::distance(truck->GetNode()->Position(), truck->ai->destination); };
    // Waits until no scripted move is running and the ai may move, so the truck is steering itself
    // towards its destination when the jam appears.
    ASSERT_TRUE(RunUntil([&] {
        return truck->state == TruckState::Enter && !truck->HasScriptedMove() && truck->ai->canMove &&
               toBox() < GetParam().within;
    }, 120.f));
    BoxProxy* box = truck->target;
    ASSERT_NE(box, nullptr);
    // A heading close to zero would give no direction in which to place the jam.
    ASSERT_GT(glm::length(FlatAhead(*truck)), 0.5f);
    platform::Node* jam = PlaceJamAhead(engine().GetScene(), *truck);

    const float t0 = Now();
    const int bricks0 = Progress(UpgradePhase::Brick).CompleteNumber();
    // The wait allows twice the stuck time, so a truck that reacts somewhat late still gets
    // through and the next check reports how late it was.
    ASSERT_TRUE(RunUntil([&] { return truck->state != TruckState::Enter; }, 2.f * Truck::kStuckSeconds))
        << "held still in front of the jam for good";
    EXPECT_NEAR(Now() - t0, Truck::kStuckSeconds, 0.5f);
    if (GetParam().unloads) {
        EXPECT_EQ(truck->state, TruckState::Unload);
        ASSERT_TRUE(RunUntil([&] { return truck->state == TruckState::Leave; }, 5.f));
        EXPECT_EQ(Progress(UpgradePhase::Brick).CompleteNumber(), bricks0 + static_cast<int>(truck->brickList.size()));
        // The box count equals the whole load because this box was empty before and has room for
        // all of it.
        EXPECT_EQ(box->Number(), static_cast<int>(truck->brickList.size())) << "dropped into the box from there";
        return;
    }
    EXPECT_EQ(truck->state, TruckState::Leave);
    EXPECT_EQ(truck->target, nullptr);
    EXPECT_EQ(Progress(UpgradePhase::Brick).CompleteNumber(), bricks0) << "nothing delivered";
    // With the obstacle gone, the same truck can come back and deliver, which shows that giving up
    // the box did not strand it.
    engine().GetScene().Destroy(jam);
    ASSERT_TRUE(RunUntil([&] { return Progress(UpgradePhase::Brick).CompleteNumber() > bricks0; }, 120.f))
        << "back full, the next drive delivers";
}

// The limit of 1e9 is met as soon as the truck steers itself, so the jam comes early in the drive.
// With 45, a truck 120 away drives on until it is closer than 45. The names become test name
// suffixes, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Where, BrickTruckJam,
                         testing::Values(BrickJamCase{"FarFromTheBox", 1e9f, false},
                                         BrickJamCase{"NearTheBox", 45.f, true}),
                         [](const testing::TestParamInfo<BrickJamCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
