/*
 * Checks the truck in three layers: the static income and speed formulas on plain numbers, a
 * SandTruck instantiated from the "Truck/Truck" template, and the body tilt that
 * TruckRotationProxy derives from real colliders. The template tests share the node and truck that
 * SetUp builds anew for each test; they call the truck's methods directly, then step frames and
 * read the node. Speed has to be refreshed before a scripted move begins, because the move fixes
 * its duration from maxSpeed at its start and later changes reach it only through the tween's time
 * scale. The tilt tests use a bare node with the proxy and, where ground is wanted, a slab.
 */
#include "units/truck.h"

#include <gtest/gtest.h>

#include "economy/upgrade_info.h"
#include "platform/effects/animator.h"
#include "platform/effects/particle_system.h"
#include "platform/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/node.h"
#include "units/sand_truck.h"
#include "units/truck_rotation_proxy.h"
#include "units/truck_test_fixture.h"
#include "world/island.h"

namespace game {
namespace {

// --- the pure rules

struct IncomeCase {
    double price;
    float totalMul;
    float exProfitMul;
    // Expected cash, price * totalMul * exProfitMul.
    double cash;
    // Expected popup amount, price * exProfitMul, with totalMul left out.
    double popup;
};

class TruckIncomeRule : public ::testing::TestWithParam<IncomeCase> {};

// With a price of 100, a totalMul of 3 and an exProfitMul of 1.5, the cash is 100 * 3 * 1.5 = 450
// while the popup shows 100 * 1.5 = 150.
TEST_P(TruckIncomeRule, CashTakesEveryMultiplierThePopupLeavesTheBoostOut) {
    const IncomeCase& c = GetParam();
    EXPECT_DOUBLE_EQ(Truck::DeliveryIncome(c.price, c.totalMul, c.exProfitMul), c.cash);
    EXPECT_DOUBLE_EQ(Truck::PopupValue(c.price, c.exProfitMul), c.popup);
}

// The multipliers are values a float holds exactly, so widening them to double adds no error and
// the strict double comparison can pass. The 1e18 row would fail if the product went through a
// 32-bit integer or a float, and a zero exProfitMul has to bring both amounts to zero.
INSTANTIATE_TEST_SUITE_P(Cases, TruckIncomeRule,
                         ::testing::Values(IncomeCase{100, 3.f, 1.5f, 450, 150}, IncomeCase{20, 1.f, 1.f, 20, 20},
                                           IncomeCase{1e18, 2.f, 1.25f, 2.5e18, 1.25e18},
                                           IncomeCase{100, 1.f, 0.f, 0, 0}));

TEST(TruckRules, ProfitFactorAddsCeoAndResearchToOne) {
    EXPECT_FLOAT_EQ(Truck::ComputeExProfitMul(0.f, 0.f, 0.f), 1.f);
    // The bonuses are summed, not compounded: 1 + 0.25 + 0.1 + 0.15 = 1.5, where multiplying them
    // one by one would give about 1.58.
    EXPECT_FLOAT_EQ(Truck::ComputeExProfitMul(0.25f, 0.1f, 0.15f), 1.5f);
}

TEST(TruckRules, SpeedIsBaseTimesBoostTimesResearch) {
    // The last argument is a bonus on top of one: 20 * 1 * (1 + 0.5) = 30, and a boost factor of 2
    // doubles that to 60.
    EXPECT_FLOAT_EQ(Truck::ComputeMaxSpeed(20.f, 1.f, 0.5f), 30.f);
    EXPECT_FLOAT_EQ(Truck::ComputeMaxSpeed(20.f, 2.f, 0.5f), 60.f);
    EXPECT_FLOAT_EQ(Truck::ComputeMaxSpeed(50.f, 1.f, 0.f), 50.f);
}

// --- a sand truck built from the shipped template

class TruckTest : public TruckUnitTest {
protected:
    void SetUp() override {
        TruckUnitTest::SetUp();
        platform::Log::ClearCaptured();  // the small test tables leave lines of their own
        // Built after the log is cleared, so that an error counted by the template test comes from
        // creating this truck. The assertions that follow end the test before its body if a part
        // is absent, which lets the tests use node, truck and ai without null checks.
        node = Make("Truck/Truck");
        ASSERT_NE(node, nullptr);
        truck = node->GetComponent<SandTruck>();
        ASSERT_NE(truck, nullptr);
        ASSERT_NE(truck->ai, nullptr);
    }
    bool RingsShown() const { return truck->goPsSpeed->ActiveSelf(); }
    // Runs simulated time at 60 frames a second. Adding 0.5 before the cast rounds to the nearest
    // frame, so a product that lands just under a whole number, such as 8.9999 for 0.15 s, still
    // gives 9 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }

    platform::Node* node = nullptr;
    SandTruck* truck = nullptr;
};

TEST_F(TruckTest, TheTemplateHasEveryPartTheTruckLooksUp) {
    EXPECT_EQ(platform::Log::Count(platform::LogLevel::Error, ""), 0);
    EXPECT_NE(truck->rvo, nullptr);
    EXPECT_NE(truck->rotationProxy, nullptr);
    EXPECT_NE(truck->unlockEffect, nullptr);
    EXPECT_NE(truck->psUpgrade, nullptr);
    EXPECT_NE(truck->psIncome, nullptr);
    EXPECT_EQ(truck->psSmokeList.size(), 2u);
    EXPECT_NE(truck->sandBone, nullptr);
    EXPECT_NE(truck->sandDoor, nullptr);
    EXPECT_NE(truck->psSand, nullptr);
    EXPECT_NE(truck->psWater, nullptr);
    EXPECT_NE(truck->waterPoint, nullptr);
    EXPECT_NE(truck->imgSlider, nullptr);
    EXPECT_NE(truck->animSand, nullptr);
    // Hidden on creation: rings, unlock effect, progress bar and heap; gravity off.
    EXPECT_FALSE(RingsShown());
    EXPECT_FALSE(truck->unlockEffect->ActiveSelf());
    EXPECT_FALSE(truck->trSlider->ActiveSelf());
    EXPECT_FALSE(truck->animSand->GetNode()->ActiveSelf());
    EXPECT_FALSE(truck->rotationProxy->Enabled());
    EXPECT_EQ(truck->ai->gravity, glm::vec3(0.f));
    EXPECT_EQ(truck->state, TruckState::None);
}

TEST_F(TruckTest, SpeedFollowsTheBoostStateAndResearch) {
    ASSERT_FLOAT_EQ(truck->baseSpeed, 20.f);
    // The result tells whether the boost state changed, not whether the speed did: here research
    // lifts the speed from 20 to 30 and the call still returns false. The factor 2 is ignored
    // while the boost flag is off.
    EXPECT_FALSE(truck->RefreshSpeed(SpeedInputs{false, 2.f, 0.5f}));
    EXPECT_FLOAT_EQ(truck->maxSpeed, 30.f);
    EXPECT_FLOAT_EQ(truck->ai->maxSpeed, 30.f);
    EXPECT_FALSE(RingsShown());

    EXPECT_TRUE(truck->RefreshSpeed(SpeedInputs{true, 2.f, 0.5f})) << "the boost opened";
    EXPECT_FLOAT_EQ(truck->maxSpeed, 60.f);
    EXPECT_FLOAT_EQ(truck->ai->maxSpeed, 60.f);
    EXPECT_TRUE(RingsShown());
    EXPECT_FALSE(truck->RefreshSpeed(SpeedInputs{true, 2.f, 0.5f})) << "no change";
    EXPECT_FLOAT_EQ(truck->maxSpeed, 60.f);

    EXPECT_TRUE(truck->RefreshSpeed(SpeedInputs{false, 2.f, 0.5f})) << "the boost closed";
    EXPECT_FLOAT_EQ(truck->maxSpeed, 30.f);
    EXPECT_FALSE(RingsShown());
}

TEST_F(TruckTest, AMoveStartedBeforeTheBoostFinishesAtTwiceItsRemainingRate) {
    node->SetPosition(glm::vec3(0.f));
    truck->RefreshSpeed(SpeedInputs{false, 3.f, 0.f});
    ASSERT_FLOAT_EQ(truck->maxSpeed, 20.f);
    bool arrived = false;
    truck->MoveToTarget(glm::vec3(100.f, 0.f, 0.f), [&] { arrived = true; });  // 5 s at 20
    ASSERT_TRUE(truck->HasScriptedMove());
    Seconds(1.f);
    // A frame covers a third of a unit at speed 20 and two thirds at 40, so the tolerances of 0.5
    // here and 0.8 further down allow for one frame of lag.
    EXPECT_NEAR(node->Position().x, 20.f, 0.5f);
    // A boost of factor 3 opens: the running move goes twice as fast, not three times.
    ASSERT_TRUE(truck->RefreshSpeed(SpeedInputs{true, 3.f, 0.f}));
    EXPECT_FLOAT_EQ(truck->tweener->TimeScale(), 2.f);
    Seconds(1.f);
    // 20 units from the first second plus 40 from the second; a move sped up by the boost factor
    // of 3 would be at 80.
    EXPECT_NEAR(node->Position().x, 60.f, 0.8f);
    EXPECT_FALSE(arrived);
    // The last 40 units take one second at the doubled rate, and the extra 0.05 s gives three
    // frames of slack.
    Seconds(1.05f);
    EXPECT_TRUE(arrived) << "80 units left at double rate take 2 s";
    EXPECT_TRUE(truck->HasScriptedMove()) << "the caller clears tweener";
}

TEST_F(TruckTest, AMoveStartedDuringTheBoostUsesTheBoostedSpeedAtScaleOne) {
    node->SetPosition(glm::vec3(0.f));
    truck->RefreshSpeed(SpeedInputs{true, 2.f, 0.f});
    ASSERT_FLOAT_EQ(truck->maxSpeed, 40.f);
    bool arrived = false;
    truck->MoveToTarget(glm::vec3(0.f, 0.f, 100.f), [&] { arrived = true; });
    // The boost is already part of maxSpeed, so the move lasts 100 / 40 = 2.5 s and speeding up
    // the tween as well would count the boost twice. The checks at 2.4 s and 2.55 s bracket the
    // arrival.
    EXPECT_FLOAT_EQ(truck->tweener->TimeScale(), 1.f);
    Seconds(2.4f);
    EXPECT_FALSE(arrived);
    Seconds(0.15f);
    EXPECT_TRUE(arrived);
    EXPECT_NEAR(node->Position().z, 100.f, 1e-3f);
    // The boost closing after the move ended changes no tween.
    EXPECT_TRUE(truck->RefreshSpeed(SpeedInputs{false, 2.f, 0.f}));
}

TEST_F(TruckTest, ThePathMoveFacesAlongThePathAndEndsOnItsLastPoint) {
    node->SetPosition(glm::vec3(0.f));
    const std::vector<glm::vec3> path = SandTruck::LoadPathIn(glm::vec3(0.f));
    ASSERT_EQ(path.size(), 4u);
    EXPECT_EQ(path[3], glm::vec3(26.f, 0.f, -34.f));
    // Three legs: 26 straight along -z, a diagonal of 7.2 by 8, then 18.8 along x. They add up to
    // the end point above, 7.2 + 18.8 = 26 in x and 26 + 8 = 34 in -z.
    EXPECT_FLOAT_EQ(SandTruck::PathLength(path), 26.f + glm::length(glm::vec2(7.2f, 8.f)) + 18.8f);
    // The second argument is the duration in seconds. The first check, at 0.3 s, falls on the
    // first leg; the second, at 2.1 s, just after the end.
    truck->MoveByPath(path, 2.f);
    Seconds(0.3f);
    // Heading down the first leg, towards -z.
    EXPECT_NEAR(node->Forward().z, -1.f, 0.05f);
    Seconds(1.8f);
    EXPECT_NEAR(glm::distance(node->Position(), path[3]), 0.f, 1e-3f);
}

TEST_F(TruckTest, DataComesFromTheSandUpgrades) {
    Upgrade(UpgradeType::SandTruckSpeed).SetLevel(7);
    Upgrade(UpgradeType::SandTruckIncome).SetLevel(3);
    // Copies speed and price from the upgrades into the truck, so it has to follow the SetLevel
    // calls. maxSpeed equals baseSpeed afterwards because neither boost nor research applies here.
    truck->RefreshData();
    EXPECT_FLOAT_EQ(truck->baseSpeed, 27.f);
    EXPECT_FLOAT_EQ(truck->maxSpeed, 27.f);
    EXPECT_DOUBLE_EQ(truck->price, Upgrade(UpgradeType::SandTruckIncome).GetIncome());
    EXPECT_FLOAT_EQ(truck->exProfitMul, 1.f);
    EXPECT_FALSE(truck->isAllMax);
}

TEST_F(TruckTest, AllMaxNeedsAllThreeUpgradesAtTheirMaximum) {
    const UpgradeType types[] = {UpgradeType::SandTruckSpeed, UpgradeType::SandTruckIncome,
                                 UpgradeType::SandTruckNumber};
    // Each bit of mask puts one upgrade at its maximum, or one level below it when clear, so the
    // loop covers all eight combinations. Only 7, binary 111, may set isAllMax; 3, for instance,
    // leaves the truck number one level short.
    for (int mask = 0; mask < 8; ++mask) {
        for (int i = 0; i < 3; ++i) {
            UpgradeInfo& u = Upgrade(types[i]);
            u.SetLevel((mask >> i) & 1 ? u.maxLevel : u.maxLevel - 1);
        }
        truck->RefreshData();
        EXPECT_EQ(truck->isAllMax, mask == 7) << "mask " << mask;
    }
}

struct GravityCase {
    int islandID;
    bool gravity;
};

// TruckTest already brings in the gtest base class, so the parameter comes through
// WithParamInterface instead of TestWithParam.
class TruckGravity : public TruckTest, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(TruckGravity, OnlyTheUnevenIslandSwitchesGravityAndTheTiltOn) {
    platform::Node* world = scene().CreateNode("World");
    Island* island = world->AddComponent<Island>();
    // Set before SetIsland, which chooses gravity by this number.
    island->IslandID = GetParam().islandID;
    truck->SetIsland(island);
    const bool on = GetParam().gravity;
    EXPECT_EQ(truck->rotationProxy->Enabled(), on);
    EXPECT_FLOAT_EQ(truck->ai->gravity.y, on ? -9.8f : 0.f);
    // With gravity on, the tilting body and the speed rings are raised together by 2 units, so the
    // rings stay level with the body.
    const float height = on ? 2.f : 0.f;
    EXPECT_FLOAT_EQ(truck->rotationProxy->GetNode()->LocalPosition().y, height);
    EXPECT_FLOAT_EQ(truck->goPsSpeed->LocalPosition().y, height);
}

INSTANTIATE_TEST_SUITE_P(Islands, TruckGravity,
                         ::testing::Values(GravityCase{1, false}, GravityCase{2, true}, GravityCase{3, false},
                                           GravityCase{4, false}, GravityCase{5, false}));

TEST_F(TruckTest, AFallenTruckIsPutBackOnlyWhileGravityIsOn) {
    truck->ChangeGravity(true);
    // The heights -49 and -51 bracket the fall limit.
    node->SetPosition(glm::vec3(5.f, -49.f, 7.f));
    truck->CheckHeight();
    EXPECT_FLOAT_EQ(node->Position().y, -49.f) << "above the limit";
    node->SetPosition(glm::vec3(5.f, -51.f, 7.f));
    truck->CheckHeight();
    // Only the height is replaced, by 4; x and z stay where the truck fell.
    EXPECT_EQ(node->LocalPosition(), glm::vec3(5.f, 4.f, 7.f));

    truck->ChangeGravity(false);
    node->SetPosition(glm::vec3(5.f, -80.f, 7.f));
    truck->CheckHeight();
    EXPECT_FLOAT_EQ(node->Position().y, -80.f);
}

TEST_F(TruckTest, EffectsRestartAndSmokeFollowsItsSwitch) {
    truck->ShowUnlockEffect();
    EXPECT_TRUE(truck->unlockEffect->ActiveSelf());
    // Play counts are compared as differences, so plays from creation or earlier calls do not
    // matter.
    const int before = truck->psUpgrade->PlayCount();
    truck->ShowUpgradeEffect();
    EXPECT_EQ(truck->psUpgrade->PlayCount(), before + 1);
    const int incomeBefore = truck->psIncome->PlayCount();
    truck->ShowUpgradeIncomeEffect();
    EXPECT_EQ(truck->psIncome->PlayCount(), incomeBefore + 1);
    truck->SetSmokeActive(false);
    for (auto* ps : truck->psSmokeList) EXPECT_FALSE(ps->GetNode()->ActiveSelf());
    truck->SetSmokeActive(true);
    for (auto* ps : truck->psSmokeList) EXPECT_TRUE(ps->GetNode()->ActiveSelf());
}

// --- the body tilt over real colliders

class TruckTilt : public TruckUnitTest {
protected:
    // A wide slab turned about x by `pitch` degrees (negative: rising towards +z).
    void Ramp(float pitch) {
        platform::Node* ramp = scene().CreateNode("Ramp");
        ramp->SetEulerAngles(glm::vec3(pitch, 0.f, 0.f));
        auto* box = ramp->AddComponent<platform::BoxCollider>();
        box->size = glm::vec3(200.f, 1.f, 200.f);
        // Hands the slab's pose to the physics world at once; Measure steps no frame that could do
        // it before the proxy looks for ground.
        engine->Physics().SyncTransforms();
    }
    // Two measurements: the body steps one unit along +z.
    float Measure() {
        body->SetPosition(glm::vec3(0.f, 20.f, -1.f));
        // This result is dropped: the call gives the proxy a starting position, and the next one
        // takes the direction of travel from the step between the two.
        proxy->Steepness();
        body->SetPosition(glm::vec3(0.f, 20.f, 0.f));
        return proxy->Steepness();
    }
    void SetUp() override {
        TruckUnitTest::SetUp();
        body = scene().CreateNode("Truck");
        proxy = body->AddComponent<TruckRotationProxy>();
        proxy->needleHeightOffset = 1.f;
    }
    platform::Node* body = nullptr;
    TruckRotationProxy* proxy = nullptr;
};

TEST_F(TruckTilt, NoGroundMeansNoTilt) { EXPECT_FLOAT_EQ(Measure(), 0.f); }

TEST_F(TruckTilt, FlatGroundMeansNoTilt) {
    Ramp(0.f);
    EXPECT_NEAR(Measure(), 0.f, 1e-3f);
}

TEST_F(TruckTilt, TheSlopeAheadGivesTheAngleUpToFortyFiveDegrees) {
    Ramp(-30.f);
    // The sign is opposite to the slab's pitch: ground rising in the direction of travel gives a
    // positive angle.
    EXPECT_NEAR(Measure(), 30.f, 0.05f);
    EXPECT_NEAR(proxy->m_forward.z, 1.f, 1e-5f);
}

TEST_F(TruckTilt, ASteeperSlopeIsClamped) {
    // A pitch of +60 falls away towards +z, so the unclamped angle would be -60; the test covers
    // the lower limit of the range.
    Ramp(60.f);
    EXPECT_FLOAT_EQ(Measure(), -45.f);
}

TEST_F(TruckTilt, WhileDrivingUphillTheBodyPitchesNoseUp) {
    Ramp(-20.f);
    body->SetPosition(glm::vec3(0.f, 20.f, -10.f));
    // Ten units in forty steps, with a frame after each so that the proxy's own update can bring
    // the body to the slope.
    for (int i = 0; i < 40; ++i) {
        body->Translate(glm::vec3(0.f, 0.f, 0.25f), true);
        Frames(1);
    }
    // Nose up is a negative turn about x, and -20 degrees reads as 340.
    EXPECT_NEAR(body->LocalEulerAngles().x, 340.f, 0.5f);
}

}  // namespace
}  // namespace game
