// One grass truck in the real game on island 1: a full load into one box, a box
// that fills up on the way, double loads at the maximum, a trip with no box left,
// the round back to the road's entrance and the recycling once Grass is done.
#include "units/grass_truck.h"

#include <gtest/gtest.h>

#include "core/pool/object_pool.h"
#include "economy/build_progress.h"
#include "economy/island_info.h"
#include "meta/boost_mgr.h"
#include "platform/effects/mesh_renderer.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/rvo.h"
#include "units/grass_game_fixture.h"
#include "units/grass_material.h"
#include "units/truck_report.h"

namespace game {
namespace {

// Tolerance unit for the unload timing: a state change is noticed only once a frame has run, so a
// measured time can be off by a frame at either end.
constexpr float kFrame = 1.f / 60.f;

// Buys one truck and hands it to the test once it has begun its first trip. The counts in the
// tests (8, 5, 6, 16) all start from that single full load.
class GrassTruckTest : public GrassGameTest {
protected:
    void SetUp() override {
        GrassGameTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the purchase would run on a half-prepared island.
        if (HasFatalFailure()) return;
        Buy(UpgradeType::GrassTruckNumber);
        // The emptiness test must come first, because the list may still have no element 0 in the
        // frames after the purchase.
        ASSERT_TRUE(RunUntil([&] { return !GrassTrucks().empty() && GrassTrucks()[0]->state != TruckState::None; },
                             2.f))
            << "the bought truck never started";
        truck = GrassTrucks()[0];
        ASSERT_EQ(truck->grassList.size(), 8u) << "the shipped Truck02 carries eight rolls";
    }
    bool InState(TruckState s) const { return truck->state == s; }
    // Uses the price and multipliers as they stand at the moment of the call, so the comparison
    // holds only while no boost or price changes between the payment and the check.
    double OneDelivery() const {
        return Truck::DeliveryIncome(truck->price, BoostMgr::Instance().GetTotalMul(), truck->exProfitMul);
    }
    // Counts the rolls that are switched on, independently of truck->number, so a test can check
    // that the visible load and the counted load agree.
    int Shown() const {
        int n = 0;
        for (platform::Node* piece : truck->grassList) n += piece->ActiveSelf() ? 1 : 0;
        return n;
    }

    // Not owned. A test that recycles this truck has to fetch the new one from the island's list
    // before using the pointer again.
    GrassTruck* truck = nullptr;
};

TEST_F(GrassTruckTest, AFullLoadGoesIntoTheFirstBoxInEightTenthsAndIsPaidOnce) {
    // The rolls take the grass of the island's world style.
    const std::string* material = GrassMaterial(island->IslandID);
    ASSERT_NE(material, nullptr);
    for (platform::Node* piece : truck->grassList)
        EXPECT_EQ(piece->Child(0)->GetComponent<platform::MeshRenderer>()->material, *material);

    ASSERT_TRUE(InState(TruckState::Enter));
    EXPECT_EQ(truck->target, &Box(0)) << "the first box of the list that takes loads";
    EXPECT_TRUE(truck->HasScriptedMove()) << "a full truck on the road drives along its lane first";
    EXPECT_FLOAT_EQ(truck->rvo->priority, 0.5f);
    // The destination and reach distance are checked only after the scripted lane drive has ended
    // and the agent steers towards the box.
    ASSERT_TRUE(RunUntil([&] { return !truck->HasScriptedMove(); }, 20.f));
    const float laneZ = island->roadEnter->Position().z - island->roadWidth;
    EXPECT_NEAR(truck->GetNode()->Position().x, island->enterPoint->Position().x, 0.5f);
    EXPECT_NEAR(truck->GetNode()->Position().z, laneZ, 0.5f);
    EXPECT_EQ(truck->ai->destination, Box(0).GetNode()->Position());
    EXPECT_FLOAT_EQ(truck->ai->endReachedDistance, 10.f);

    // Taken before the wait, so a roll counted on the very frame that enters Unload is still part
    // of the difference.
    const int grass0 = GrassCount();
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Unload); }, 60.f));
    const float t0 = Now();
    const double gold0 = Gold();
    EXPECT_FALSE(truck->ai->canMove);
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Leave); }, 2.f));
    EXPECT_NEAR(Now() - t0, 0.8f, 2 * kFrame);
    EXPECT_DOUBLE_EQ(Gold() - gold0, OneDelivery());
    EXPECT_EQ(GrassCount() - grass0, 8);
    EXPECT_EQ(Box(0).Number(), 8);
    EXPECT_EQ(Box(0).RecordNumber(), 8);
    EXPECT_EQ(truck->number, 0);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(truck->target, nullptr);
    EXPECT_TRUE(truck->ai->canMove);
    EXPECT_FLOAT_EQ(truck->rvo->priority, 1.f);
    const glm::vec3 out = island->outPoint->Position() + glm::vec3(0.f, 0.f, -island->roadWidth);
    EXPECT_EQ(truck->ai->destination, out);

    // Back at the road's entrance with a full load, without another payment on the way.
    const double goldPaid = Gold();
    // The number was 0 after unloading, so its return to 8 marks the reload at the end of the
    // round.
    ASSERT_TRUE(RunUntil([&] { return truck->number == 8; }, 120.f)) << "never came back";
    EXPECT_EQ(Shown(), 8);
    EXPECT_TRUE(InState(TruckState::Enter));
    const glm::vec3 enter = island->roadEnter->Position() + glm::vec3(0.f, 0.f, -island->roadWidth);
    EXPECT_LT(glm::distance(truck->GetNode()->Position(), enter), 1.f);
    EXPECT_EQ(Gold(), goldPaid);
}

TEST_F(GrassTruckTest, ABoxThatFillsUpSendsTheTruckOnWithTheRestAndItIsPaidOnceAtTheEnd) {
    Box(0).SetNumber(17);  // room for three; never filled before, so not complete
    const int grass0 = GrassCount();
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Unload); }, 60.f));
    const double gold0 = Gold();
    // With rolls left over the truck goes back to Enter instead of Leave: 17 + 3 fills the box to
    // 20, and 8 - 3 leaves 5 for the next one.
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Enter); }, 2.f));
    EXPECT_EQ(truck->number, 5);
    EXPECT_EQ(Box(0).Number(), 20);
    EXPECT_EQ(truck->target, &Box(1)) << "on to the next box with room";
    EXPECT_EQ(Gold(), gold0) << "no pay for a part of the load";

    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Leave); }, 60.f));
    EXPECT_EQ(Box(1).Number(), 5);
    EXPECT_EQ(GrassCount() - grass0, 8);
    EXPECT_DOUBLE_EQ(Gold() - gold0, OneDelivery()) << "one payment for the whole load";
}

TEST_F(GrassTruckTest, AtTheMaximumEveryRollFillsTwoItemsAndCountsTwice) {
    // Set before the first unload, so the whole load counts double. Box 0 goes 17, 19, 20 and uses
    // two rolls, which count as 4 although only 3 items fit. The other six rolls put 12 items into
    // box 1, giving 4 + 12 = 16.
    truck->isAllMax = true;
    Box(0).SetNumber(17);
    const int grass0 = GrassCount();
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Unload); }, 60.f));
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Enter); }, 2.f));
    EXPECT_EQ(truck->number, 6) << "2 + 1 items: the second item of the second roll is dropped";
    EXPECT_EQ(Box(0).Number(), 20);
    EXPECT_EQ(GrassCount() - grass0, 4);
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Leave); }, 60.f));
    EXPECT_EQ(Box(1).Number(), 12);
    EXPECT_EQ(GrassCount() - grass0, 16);
}

TEST_F(GrassTruckTest, WithNoBoxLeftTheTruckDrivesARoundUnpaidAndComesBackFull) {
    // The truck from SetUp already has a box as its target. It is recycled first, and the boxes
    // are closed before the next purchase, so the new truck makes its first choice with none open.
    island->RecycleGrassTruck(truck->GetNode());
    for (BoxProxy* box : island->grassBoxList) box->SetRecordNumber(box->Capacity());  // all filled once
    Buy(UpgradeType::GrassTruckNumber);
    ASSERT_TRUE(RunUntil([&] { return !GrassTrucks().empty() && GrassTrucks()[0]->state != TruckState::None; }, 2.f));
    truck = GrassTrucks()[0];
    EXPECT_TRUE(InState(TruckState::Leave));
    EXPECT_EQ(truck->target, nullptr);
    EXPECT_TRUE(truck->ai->canMove) << "it drives off, it does not stand on the road";
    const double gold0 = Gold();
    // The exit drive runs to the road's leave point on the grass lane, then the truck is put back east.
    const glm::vec3 exit = island->roadLeave->Position() + glm::vec3(0.f, 0.f, GrassTruck::kExitLaneOffset);
    // The truck is moved away from the exit within the same wait, so its final position cannot
    // show that it got there. The smallest distance over all frames does; the start value is
    // simply larger than any real distance.
    float closest = 1e9f;
    ASSERT_TRUE(RunUntil(
        [&] {
            closest = std::min(closest, glm::distance(truck->GetNode()->Position(), exit));
            // A position this far east tells that the truck has been put back for its next round.
            return truck->GetNode()->Position().x > 300.f;
        },
        120.f));
    EXPECT_LT(closest, 1.f);
    EXPECT_EQ(truck->number, 8);
    EXPECT_EQ(Shown(), 8);
    EXPECT_EQ(Gold(), gold0);
    EXPECT_TRUE(InState(TruckState::Leave)) << "still no box: straight out again";
}

TEST_F(GrassTruckTest, OnceGrassIsCompleteTheTruckEndsItsLeaveDriveInThePool) {
    // The phase is completed only when the truck is already leaving, so this covers the end of a
    // drive in progress, where it is pooled instead of refilled.
    ASSERT_TRUE(RunUntil([&] { return InState(TruckState::Leave); }, 60.f));
    Progress(UpgradePhase::Grass).SetIsComplete(true);  // the other trucks finished the phase
    // Kept for the checks after the island's list is empty; the pool hides the node but keeps it,
    // so node and truck can still be read.
    platform::Node* node = truck->GetNode();
    ASSERT_TRUE(RunUntil([&] { return island->grassTrucks.empty(); }, 60.f));
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_EQ(ObjectPool::Instance().PooledCount("Truck02(Clone)"), 1u);
    // A reused truck must start from None, since SetUp and the test without boxes take any other
    // state as the sign that it has set off.
    EXPECT_EQ(truck->state, TruckState::None);
    EXPECT_FALSE(truck->HasScriptedMove());
    EXPECT_FALSE(truck->coUnload.IsRunning());
    const glm::vec3 exit = island->roadLeave->Position() + glm::vec3(0.f, 0.f, GrassTruck::kExitLaneOffset);
    EXPECT_LT(glm::distance(node->Position(), exit), 1.f) << "recycled where the exit drive ends";
}

TEST_F(GrassTruckTest, TheConsoleListsTheTruckAndItsBox) {
    const nlohmann::json trucks = TrucksJson();
    ASSERT_EQ(trucks.size(), 1u);
    EXPECT_EQ(trucks[0]["type"], "Grass");
    EXPECT_EQ(trucks[0]["state"], "Enter");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test and the text after the bracket is free to vary.
    EXPECT_EQ(trucks[0]["target"].get<std::string>().rfind("box 0 (", 0), 0u) << trucks[0]["target"];
    EXPECT_EQ(TruckCountsJson()["Grass"], 1);
}

}  // namespace
}  // namespace game
