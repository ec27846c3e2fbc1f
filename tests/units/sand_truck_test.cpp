// One sand truck in the real game on island 1: the unload timings, the double
// fill, an empty trip, driving off after completion, recycling and the
// camera-follow tutorial step.
#include "units/sand_truck.h"

#include <gtest/gtest.h>

#include "core/pool/object_pool.h"
#include "economy/build_progress.h"
#include "economy/island_info.h"
#include "platform/effects/animator.h"
#include "platform/effects/particle_system.h"
#include "platform/math/rotation.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/rvo.h"
#include "platform/ui/graphic.h"
#include "units/sand_game_fixture.h"
#include "units/truck_report.h"
#include "units/tutorial_mgr.h"
#include "truck_jam.h"
#include "world/land_point.h"

namespace game {
namespace {

// Buys one truck and waits until it has started, so each test begins with a truck that has left
// None. The tests read the same pointer after recycling as well, since a recycled truck goes back
// to the pool.
class SandTruckTest : public SandGameTest {
protected:
    void SetUp() override {
        SandGameTest::SetUp();
        if (HasFatalFailure()) return;
        Buy(UpgradeType::SandTruckNumber);
        // The predicate stores the truck as it looks for it, on each frame, so the pointer is set
        // before its state is read.
        ASSERT_TRUE(RunUntil([&] { return (truck = FirstTruck()) != nullptr && truck->state != TruckState::None; },
                             2.f));
    }
    bool InState(TruckState s) const { return truck->state == s; }
    double Gold() const { return CurrencyMgr::Instance().Gold(); }
    float Fill() const { return truck->imgSlider->FillAmount(); }
    int SandCount() const { return Progress(UpgradePhase::Sand).CompleteNumber(); }
    // During an unload the stream's node hangs elsewhere than under waterPoint; being back under
    // it is the sign that the unload has put its parts back.
    bool StreamAtHome() const { return truck->psWater->GetNode()->Parent() == truck->waterPoint; }

    SandTruck* truck = nullptr;
};

// RunUntil looks after each frame, so an event is seen up to a frame late; the timing checks allow
// two frames.
constexpr float kFrame = 1.f / 60.f;

TEST_F(SandTruckTest, AFullCycleLoadsAtTheBayThenUnloadsAtTheFirstPoint) {
    ASSERT_TRUE(InState(TruckState::Load));
    EXPECT_EQ(truck->ai->destination, island->enterSandPoint->Position());
    EXPECT_FLOAT_EQ(truck->ai->endReachedDistance, 4.f);
    ASSERT_TRUE(RunUntil([&] { return truck->isLoad; }, 30.f)) << "never reached the bay";
    // While the script drives, the path agent must not move the truck as well; canMove is back on
    // once the drive ends at the leave point.
    EXPECT_FALSE(truck->ai->canMove) << "the bay is a scripted drive";
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Enter); }, 30.f));
    EXPECT_NEAR(glm::distance(truck->GetNode()->Position(), island->leaveSandPoint->Position()), 0.f, 0.5f);
    EXPECT_FALSE(truck->isLoad);
    EXPECT_FALSE(truck->HasScriptedMove());
    EXPECT_TRUE(truck->ai->canMove);
    EXPECT_TRUE(truck->animSand->GetNode()->ActiveSelf()) << "the heap shows while loaded";
    EXPECT_EQ(truck->animSand->TriggerHistory(), std::vector<std::string>{"Idle"});
    ASSERT_NE(truck->target, nullptr);
    EXPECT_EQ(truck->target->id, 0);
    // Choosing a point marks it InUse, which keeps other trucks from picking the same one.
    EXPECT_TRUE(truck->target->InUse);
    EXPECT_EQ(truck->ai->destination, truck->target->pos);
    EXPECT_FLOAT_EQ(truck->rvo->priority, 0.5f);
}

TEST_F(SandTruckTest, TheIncomeSliderHoldsItsWorldRotationWhileTheTruckTurnsAndStands) {
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Unload); }, 60.f));
    platform::Node* slider = truck->trSlider;
    const glm::quat held = platform::math::EulerToQuat(truck->eul);
    // What Node::SetRotation(held) gives from the truck's rotation of this frame, bit for bit.
    auto expected = [&] { return glm::normalize(glm::inverse(slider->Parent()->Rotation()) * held); };
    int frames = 0, standing = 0;
    bool turned = false;
    glm::quat last = truck->GetNode()->Rotation();
    RunUntil([&] {
        // The bar is hidden at the payment, which ends the run, so the checks cover the time it
        // shows; the 6 s limit is longer than its 5 s.
        if (!slider->ActiveSelf()) return true;
        ++frames;
        const glm::quat now = truck->GetNode()->Rotation();
        // The truck may turn after its update in a frame: only a frame it stood still is checked.
        const bool stood = platform::math::SameBits(now, last);
        // Updated before the early return below; otherwise one turn would make the later frames
        // look like turning too, and nothing would be compared.
        last = now;
        turned = turned || !stood;
        if (!stood) return false;
        ++standing;
        EXPECT_TRUE(platform::math::SameBits(slider->LocalRotation(), expected())) << "frame " << frames;
        // Turned by something else while the truck stands: the next frame puts it back.
        if (frames == 120) slider->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
        return false;
    }, 6.f);
    EXPECT_TRUE(turned) << "the truck backs up to the point first";
    // The bar shows for 5 s, about 300 frames, part of them spent turning. More than 200 standing
    // frames prove that the comparison really ran, also after the bar was turned away at frame
    // 120.
    EXPECT_GT(standing, 200);
}

TEST_F(SandTruckTest, UnloadTakesSixSecondsTheBarFillsInFiveAndPaysAtFive) {
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Unload); }, 60.f));
    const float t0 = Now();
    const double gold0 = Gold();
    const int sand0 = SandCount();
    LandPoint* point = truck->target;
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(truck->trSlider->ActiveSelf());
    EXPECT_FLOAT_EQ(Fill(), 0.f);
    EXPECT_FALSE(truck->ai->canMove);

    ASSERT_TRUE(RunUntil([&] { return SandCount() > sand0; }, 6.f));
    EXPECT_NEAR(Now() - t0, 1.5f, 2 * kFrame) << "the sand lands after the turn and the tip";
    EXPECT_TRUE(point->IsComplete);
    EXPECT_EQ(Gold(), gold0) << "not paid yet";

    // The bar runs evenly over 5 s, so at 2.5 s it stands at 2.5 / 5 = 0.5.
    RunUntil([&] { return Now() - t0 >= 2.5f; }, 3.f);
    EXPECT_NEAR(Fill(), 0.5f, 0.02f) << "linear fill";

    ASSERT_TRUE(RunUntil([&] { return Gold() > gold0; }, 6.f));
    EXPECT_NEAR(Now() - t0, 5.f, 2 * kFrame);
    EXPECT_DOUBLE_EQ(Gold() - gold0, truck->price);
    EXPECT_NEAR(Fill(), 1.f, 1e-4f);
    EXPECT_FALSE(truck->trSlider->ActiveSelf());
    EXPECT_TRUE(InState(TruckState::Leave)) << "it drives away as it is paid";
    EXPECT_EQ(truck->target, nullptr);
    EXPECT_TRUE(truck->ai->canMove);
    EXPECT_FLOAT_EQ(truck->rvo->priority, 1.f);
    // Payment and leaving come at 5 s, but the coroutine runs one second more to let the stream
    // end, so the truck is already driving while its unload still runs.
    EXPECT_TRUE(truck->coUnload.IsRunning()) << "the sand stream still runs out";
    EXPECT_FALSE(StreamAtHome());

    ASSERT_TRUE(RunUntil([&] { return !truck->coUnload.IsRunning(); }, 2.f));
    EXPECT_NEAR(Now() - t0, 6.f, 2 * kFrame);
    EXPECT_TRUE(StreamAtHome());
    EXPECT_EQ(truck->psWater->GetNode()->LocalPosition(), glm::vec3(0.f));
    EXPECT_FALSE(truck->psWater->IsEmitting());
    EXPECT_EQ(Gold() - gold0, truck->price) << "paid once";
}

TEST_F(SandTruckTest, TheTruckTurnsItsBackToThePointAndTipsItsBed) {
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Unload); }, 60.f));
    // Measured as the unload starts, before the truck has turned. The yaw a would face the point,
    // so the back faces it at a + 180.
    const glm::vec3 toPoint = truck->ai->destination - truck->GetNode()->Position();
    const float a = platform::math::SignedAngle(platform::math::kForward, toPoint, platform::math::kUp);
    RunSeconds(1.25f);
    const float yaw = truck->GetNode()->EulerAngles().y;
    // DeltaAngle compares across the wrap, so a yaw of 359 and one of -1 count as equal.
    EXPECT_NEAR(platform::math::DeltaAngle(yaw, a + 180.f), 0.f, 0.5f);
    RunSeconds(1.f);
    // The angles are read in the range 0 to 360, so a bed tipped by -30 degrees shows as 330.
    EXPECT_NEAR(truck->sandBone->LocalEulerAngles().x, 330.f, 0.5f);
    EXPECT_NEAR(truck->sandDoor->LocalEulerAngles().x, 60.f, 0.5f);
    EXPECT_TRUE(truck->psSand->IsPlaying());
    EXPECT_NEAR(truck->psWater->GetNode()->Position().y, SandTruck::kSandStreamHeight, 1e-3f);
    RunSeconds(2.9f);  // the bed comes down from 4 s to 5 s
    EXPECT_NEAR(truck->sandBone->LocalEulerAngles().x, 0.f, 0.5f);
    EXPECT_FALSE(truck->animSand->GetNode()->ActiveSelf()) << "the heap is gone";
}

TEST_F(SandTruckTest, AtAllMaxOneDeliveryFillsTwoNearPointsAndIsPaidOnce) {
    for (UpgradeType type : {UpgradeType::SandTruckSpeed, UpgradeType::SandTruckIncome, UpgradeType::SandTruckNumber})
        Upgrade(type).SetLevel(Upgrade(type).maxLevel);  // no message: no more trucks come
    // SetLevel sends no message, so the island has to pass the new levels on to its truck here
    // before isAllMax can hold.
    island->RefreshSandTruckData();
    ASSERT_TRUE(truck->isAllMax);
    ASSERT_EQ(SandTrucks().size(), 1u);

    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Unload); }, 60.f));
    LandPoint* first = truck->target;
    LandPoint* second = truck->exTarget;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->id, 0);
    EXPECT_EQ(second->id, 1) << "the next point in the island's order";
    EXPECT_LT(glm::distance(first->pos, second->pos), SandTruck::kExTargetRange);
    EXPECT_TRUE(second->InUse);

    const double gold0 = Gold();
    const int sand0 = SandCount();
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Leave); }, 7.f));
    EXPECT_TRUE(first->IsComplete);
    EXPECT_TRUE(second->IsComplete);
    EXPECT_EQ(SandCount(), sand0 + 2);
    // Two points are filled, yet the gold grows by one price: pay goes by delivery, not by point.
    EXPECT_DOUBLE_EQ(Gold() - gold0, truck->price);
    EXPECT_EQ(truck->exTarget, nullptr);
}

TEST_F(SandTruckTest, APointTooFarAwayIsNotTakenAsSecond) {
    for (UpgradeType type : {UpgradeType::SandTruckSpeed, UpgradeType::SandTruckIncome, UpgradeType::SandTruckNumber})
        Upgrade(type).SetLevel(Upgrade(type).maxLevel);
    island->RefreshSandTruckData();
    // Leave free only point 0 and the last point of the list, which lies across the island.
    auto& points = island->sandIsland->landPoints;
    // Runs from 1 to the second last index: with five points it marks 1, 2 and 3 and leaves 0 and
    // 4 free.
    for (size_t i = 1; i + 1 < points.size(); ++i) points[i]->InUse = true;
    ASSERT_GE(glm::distance(points.front()->pos, points.back()->pos), SandTruck::kExTargetRange);

    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Unload); }, 60.f));
    EXPECT_EQ(truck->target, points.front().get());
    EXPECT_EQ(truck->exTarget, nullptr);
    EXPECT_FALSE(points.back()->InUse) << "the far point stays free for another truck";
    const int sand0 = SandCount();
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Leave); }, 7.f));
    EXPECT_EQ(SandCount(), sand0 + 1);
}

TEST_F(SandTruckTest, WithNoFreePointTheTruckLeavesEmptyAndComesBackUnpaid) {
    // With each point marked in use the loaded truck finds no target, so it goes on to Leave
    // without an Unload, and hence without sand or gold.
    for (auto& p : island->sandIsland->landPoints) p->InUse = true;
    const double gold0 = Gold();
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Leave); }, 60.f));
    EXPECT_EQ(truck->target, nullptr);
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Load); }, 30.f)) << "back for a new load";
    EXPECT_EQ(Gold(), gold0);
    EXPECT_EQ(SandCount(), 0);
}

TEST_F(SandTruckTest, ATruckArrivingAfterCompletionDrivesOffTheRoadAndIsRecycled) {
    // The truck has to be past its unload before the phase completes, so that it learns of the
    // completion at the leave point. SetIsComplete leaves it on the road, whereas CompletePhase
    // recycles it on the spot.
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Leave); }, 60.f));
    Progress(UpgradePhase::Sand).SetIsComplete(true);
    const glm::vec3 exit = island->roadLeave->Position() + glm::vec3(0.f, 0.f, island->roadWidth);
    platform::Node* node = truck->GetNode();

    ASSERT_TRUE(RunUntil([&] { return truck->HasScriptedMove(); }, 30.f)) << "never reached the leave point";
    EXPECT_FALSE(truck->ai->canMove);
    EXPECT_TRUE(InState(TruckState::Leave));
    RunSeconds(0.6f);
    EXPECT_NEAR(platform::math::DeltaAngle(node->EulerAngles().y, -90.f), 0.f, 0.5f) << "turned west";

    ASSERT_TRUE(RunUntil([&] { return !node->ActiveSelf(); }, 60.f));
    EXPECT_NEAR(glm::distance(node->Position(), exit), 0.f, 1e-3f);
    EXPECT_TRUE(island->sandTrucks.empty());
    EXPECT_EQ(truck->state, TruckState::None);
    EXPECT_FALSE(truck->HasScriptedMove());
    EXPECT_EQ(node->Parent(), ObjectPool::Instance().GetTrans());
    EXPECT_EQ(ObjectPool::Instance().PooledCount("Truck(Clone)"), 1u);
}

TEST_F(SandTruckTest, ATruckStartedAfterCompletionDrivesOffAtOnce) {
    Buy(UpgradeType::SandTruckNumber);  // starts one second after the purchase
    // The truck is listed as soon as it is bought, though it stays in None until it starts, so the
    // completion can fall in between.
    ASSERT_EQ(SandTrucks().size(), 2u);
    SandTruck* late = SandTrucks().back();
    Progress(UpgradePhase::Sand).SetIsComplete(true);
    ASSERT_TRUE(RunUntil([&] { return late->state != TruckState::None; }, 2.f));
    EXPECT_EQ(late->state, TruckState::Load);
    EXPECT_TRUE(late->HasScriptedMove()) << "the drive off the road";
    ASSERT_TRUE(RunUntil([&] { return !late->GetNode()->ActiveSelf(); }, 60.f));
    EXPECT_EQ(SandTrucks().size(), 1u);
}

TEST_F(SandTruckTest, CompletingThePhaseMidUnloadRecyclesWithNothingLeftRunning) {
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Unload); }, 60.f));
    // Two seconds in, the sand has landed but the pay at 5 s is still to come, so the stop falls
    // in the middle of the delivery.
    RunSeconds(2.f);  // bed up, stream detached
    ASSERT_FALSE(StreamAtHome());
    platform::Node* node = truck->GetNode();
    IslandViewMgr::Instance().CompletePhase(UpgradePhase::Sand);
    // No frame runs between the call and these checks: CompletePhase itself recycles the truck,
    // leaves no coroutine running and puts bed, door, bar and stream back for the next use from
    // the pool.
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_TRUE(island->sandTrucks.empty());
    EXPECT_EQ(truck->state, TruckState::None);
    EXPECT_FALSE(truck->coUnload.IsRunning());
    EXPECT_FALSE(truck->coLoad.IsRunning());
    EXPECT_FALSE(truck->trSlider->ActiveSelf());
    EXPECT_TRUE(StreamAtHome());
    EXPECT_EQ(truck->sandBone->LocalEulerAngles(), glm::vec3(0.f));
    EXPECT_EQ(truck->sandDoor->LocalEulerAngles(), glm::vec3(0.f));
    const double gold0 = Gold();
    // The payment was 3 s away, so 5 s more would have shown it.
    RunSeconds(5.f);
    EXPECT_EQ(Gold(), gold0) << "the stopped delivery pays nothing";
}

// Two trucks that meet head-on, already touching, are held still by the avoidance for as
// long as each wants to drive through the other; so is a truck behind a crowd that stands.
// Here the jam is a standing truck that never gives way, just ahead on the way to the point.
struct JamCase {
    const char* name;
    float within;  // the jam comes when the truck is this near its point
    bool unloads;  // near the point it unloads from where it stands, else it gives the point up
};

class SandTruckJam : public SandTruckTest, public testing::WithParamInterface<JamCase> {
protected:
    // In Enter the destination is the target's position, so this is the distance left to the
    // point.
    float ToPoint() const { return glm::distance(truck->GetNode()->Position(), truck->ai->destination); }
    platform::Node* JamAhead() { return PlaceJamAhead(engine().GetScene(), *truck); }
};

TEST_P(SandTruckJam, AJammedTruckNeverHoldsItsPointForGood) {
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Enter); }, 60.f));
    ASSERT_TRUE(RunUntil([&] { return ToPoint() < GetParam().within; }, 60.f));
    LandPoint* point = truck->target;
    ASSERT_NE(point, nullptr);
    platform::Node* jam = JamAhead();
    const double gold0 = Gold();
    const float t0 = Now();
    // Twice the stuck time makes a truck that waits for good fail here, while one that reacts must
    // do so within half a second of kStuckSeconds.
    ASSERT_TRUE(RunUntil([&] { return !InState(TruckState::Enter); }, 2.f * Truck::kStuckSeconds))
        << "held still in front of the jam for good, keeping point " << point->id;
    EXPECT_NEAR(Now() - t0, Truck::kStuckSeconds, 0.5f);
    if (GetParam().unloads) {
        EXPECT_TRUE(InState(TruckState::Unload));
        ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Leave); }, 7.f));
        EXPECT_TRUE(point->IsComplete) << "filled from where the truck stood";
        EXPECT_GT(Gold(), gold0);
        return;
    }
    EXPECT_TRUE(InState(TruckState::Leave));
    EXPECT_FALSE(point->InUse) << "handed back for the next truck";
    EXPECT_FALSE(point->IsComplete);
    EXPECT_EQ(truck->target, nullptr);
    RunSeconds(1.f);
    // Two bodies of the truck's radius touch at two radii; a greater distance after one second
    // shows that the truck is really getting away.
    EXPECT_GT(glm::distance(truck->GetNode()->Position(), jam->Position()), 2.f * truck->rvo->radius)
        << "drives away from the jam";
    EXPECT_EQ(Gold(), gold0);
    // The jam never gives way, so it has to go before the same point can be reached on a later
    // trip.
    engine().GetScene().Destroy(jam);
    ASSERT_TRUE(RunUntil([&] { return point->IsComplete; }, 120.f)) << "the next trip fills the point";
}

// A limit of 1e9 is met as soon as the truck enters, so the jam comes far out; at 45 the truck is
// close enough to unload from where it stands. The names become part of the test names, so they
// must differ and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Where, SandTruckJam,
                         testing::Values(JamCase{"FarFromThePoint", 1e9f, false}, JamCase{"NearThePoint", 45.f, true}),
                         [](const testing::TestParamInfo<JamCase>& info) { return std::string(info.param.name); });

TEST_F(SandTruckTest, TheFirstUnloadEndsTheCameraFollowStepOnce) {
    ASSERT_EQ(TutorialMgr::Instance().curTutorialType, TutorialType::CameraFollw)
        << "buying the first truck moves the tutorial on";
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Unload); }, 60.f));
    EXPECT_EQ(TutorialMgr::Instance().curTutorialType, TutorialType::ClickMission);
    // Waiting for Leave first is needed: the truck is still in Unload here, so a direct wait for
    // Unload would end at once within the same delivery.
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Leave); }, 7.f));
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Unload); }, 60.f));
    EXPECT_EQ(TutorialMgr::Instance().curTutorialType, TutorialType::ClickMission) << "later unloads leave it alone";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(SandTruckTest, TheConsoleSnapshotListsEachTruckAndCountsThemByType) {
    Buy(UpgradeType::SandTruckNumber);
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Enter); }, 60.f));
    const nlohmann::json trucks = TrucksJson();
    ASSERT_EQ(trucks.size(), 2u);
    EXPECT_EQ(trucks[0]["type"], "Sand");
    EXPECT_EQ(trucks[0]["state"], "Enter");
    const glm::vec3 p = truck->GetNode()->Position();
    // No frame runs between the two readings, so the coordinates can be compared exactly.
    EXPECT_EQ(trucks[0]["position"], (nlohmann::json{p.x, p.y, p.z}));
    // Searching backwards from position 0 tests for a prefix, so the text after the point's id is
    // left open.
    EXPECT_EQ(trucks[0]["target"].get<std::string>().rfind("point 0 ", 0), 0u) << trucks[0]["target"];
    EXPECT_EQ(TruckCountsJson(), (nlohmann::json{{"Sand", 2}, {"Grass", 0}, {"Brick", 0}}));
}

}  // namespace
}  // namespace game
