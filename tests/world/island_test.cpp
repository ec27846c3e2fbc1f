/*
 * Runs a whole island through deliveries of sand, grass and bricks and checks the phase counters,
 * boxes, messages, saves, workers and trucks that follow. Loads raise a phase's CompleteNumber,
 * and reaching its threshold opens later phases and announces completion once. Boxes hold grass
 * and bricks between delivery and use, with separate searches for a box to fill and a box to draw
 * from. CompletePhase, ClearPhase and ResetIsland jump straight to an end state. Phases and
 * upgrades live outside the island, so levels and saves that binding must see are set before
 * MakeIsland.
 */
#include "world/island.h"

#include <gtest/gtest.h>

#include "core/bus/send.h"
#include "core/save/local_save.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "world/box_proxy.h"
#include "world/grass_island.h"
#include "world/island_buildings.h"
#include "world/island_plants.h"
#include "world/plant_unlock_ui.h"
#include "world/sand_island.h"
#include "world/sand_line_proxy.h"
#include "world/world_fixture.h"

namespace game::world_testing {
namespace {

// A MsgRecorder holds what is sent after its construction, so the place where a test creates it
// decides which messages are compared. The helpers turn those records into plain vectors, which
// makes order and number part of the comparison.
class IslandTest : public WorldTest {
protected:
    // The phases named by the messages of one recorder, in order.
    static std::vector<UpgradePhase> Phases(const MsgRecorder& r) {
        // Argument 0 has to be an UpgradePhase, as it is for ChangePhaseCanUpgrade and
        // ChangePhaseComplete.
        std::vector<UpgradePhase> out;
        for (const MsgArgs& a : r.received) out.push_back(a.Get<UpgradePhase>(0));
        return out;
    }
    // (mission type, value) of every MissionValueAdd.
    static std::vector<std::pair<MissionType, double>> Missions(const MsgRecorder& r) {
        std::vector<std::pair<MissionType, double>> out;
        for (const MsgArgs& a : r.received) out.emplace_back(a.Get<MissionType>(0), a.Get<double>(1));
        return out;
    }
};

TEST_F(IslandTest, AWholeSmallWorldBindsWithoutErrorLines) {
    // Lines captured earlier are dropped, so the loop below judges the making of this island
    // alone.
    platform::Log::ClearCaptured();
    Island* island = MakeIsland();
    ASSERT_NE(island, nullptr);
    for (const auto& line : platform::Log::Captured())
        EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
    EXPECT_EQ(island->IslandID, 1);
    EXPECT_FLOAT_EQ(island->roadWidth, 3.5f);
    // Two boxes with two slots each give 4, for grass and for bricks alike.
    EXPECT_EQ(island->maxGrassCount, 4);
    EXPECT_EQ(island->maxBrickCount, 4);
    EXPECT_NE(island->helicopterGetSandPoint, nullptr);
}

TEST_F(IslandTest, MissingPartsAreLoggedAndSkipped) {
    // The template has an Island component and an empty child, with no sand, boxes or markers. The
    // world is taken from the pool directly, so the test makes the Init() and SetIslandInfo()
    // calls itself.
    files["Island/World_09"] = R"({"components": [{"type": "Island"}], "children": [{"name": "Island"}]})";
    platform::Node* node = ObjectPool::Instance().Get("Island", "World_09", false);
    ASSERT_NE(node, nullptr);
    Island* island = node->GetComponent<Island>();
    island->Init();
    island->SetIslandInfo(IslandMgr::Instance().GetIslandInfo(2));
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "Island World_09(Clone): child \"Island/Sand\" not found"));
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "has no sand points"));
    // Without road parts the width is 6, against the 3.5 of the full world.
    EXPECT_FLOAT_EQ(island->roadWidth, 6.f);
    // Every delivery and query still works on the empty world.
    island->AddSand(0);
    island->AddGrassBox(false);
    island->AddGrass(0, false, 0.f);
    island->AddBrickBox(true);
    island->AddBuildBrick(false, 0.f);
    EXPECT_EQ(island->GetSandPoint(), nullptr);
    EXPECT_EQ(island->GetGrassBox(), nullptr);
    EXPECT_EQ(island->GetNearGrassBox({0, 0, 0}), nullptr);
    // NaN is not equal to itself, so this comparison fails if a maximum of zero led to 0 / 0.
    EXPECT_FLOAT_EQ(island->GetProgress(), island->GetProgress());  // not NaN
    // Both jumps run for five phases that have nothing to fill or empty; getting through the loop
    // is the check.
    for (UpgradePhase p : {UpgradePhase::Sand, UpgradePhase::Grass, UpgradePhase::SetGrass, UpgradePhase::Brick,
                           UpgradePhase::Build}) {
        island->CompletePhase(p);
        island->ClearPhase(p);
    }
}

TEST_F(IslandTest, SandOfAnOddPointCountOpensGrassAtHalfAndCompletesAtAllOnce) {
    WorldSpec spec;
    // With an odd count half is an integer division, 5 / 2 = 2, so the second load opens Grass and
    // not the third.
    spec.points1 = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}};
    Island* island = MakeIsland(spec);
    ASSERT_EQ(island->sandIsland->MaxNumber, 5);
    MsgRecorder canUpgrade(SendType::ChangePhaseCanUpgrade);
    MsgRecorder complete(SendType::ChangePhaseComplete);
    MsgRecorder fill(SendType::RefreshFill);

    island->AddSand(0);
    EXPECT_TRUE(canUpgrade.received.empty());
    island->AddSand(1);  // 2 >= 5 / 2
    EXPECT_EQ(Phases(canUpgrade), std::vector<UpgradePhase>{UpgradePhase::Grass});
    EXPECT_TRUE(Phase(UpgradePhase::Grass).CanUpgrade());
    island->AddSand(2);
    island->AddSand(3);
    EXPECT_TRUE(complete.received.empty());
    EXPECT_TRUE(island->sandLineProxy->active);
    // The fifth load opens SetGrass, completes Sand and switches the sand line off. Grass was
    // opened at half and is not announced again.
    island->AddSand(4);
    EXPECT_EQ(Phases(canUpgrade), (std::vector<UpgradePhase>{UpgradePhase::Grass, UpgradePhase::SetGrass}));
    EXPECT_EQ(Phases(complete), std::vector<UpgradePhase>{UpgradePhase::Sand});
    EXPECT_TRUE(Phase(UpgradePhase::Sand).IsComplete());
    EXPECT_FALSE(island->sandLineProxy->active);
    // A late load (a double load passing the maximum) sends nothing more.
    island->AddSand(4);
    EXPECT_EQ(canUpgrade.received.size(), 2u);
    EXPECT_EQ(complete.received.size(), 1u);
    // The late load still counts and still refreshes the fill, giving six of both, so
    // CompleteNumber may exceed the five points.
    EXPECT_EQ(fill.received.size(), 6u);
    EXPECT_EQ(Phase(UpgradePhase::Sand).CompleteNumber(), 6);
}

TEST_F(IslandTest, BoxLoadsCountDoubleAndStopOnceThePhaseIsComplete) {
    Island* island = MakeIsland();  // four grass slots, four brick slots
    MsgRecorder complete(SendType::ChangePhaseComplete);
    MsgRecorder canUpgrade(SendType::ChangePhaseCanUpgrade);
    MsgRecorder missions(SendType::MissionValueAdd);
    island->AddGrassBox(true);
    island->AddGrassBox(false);
    EXPECT_TRUE(complete.received.empty());
    // 2 + 1 + 2 = 5 passes the maximum of 4 without ever equalling it, and the excess is kept. A
    // test for equality would leave the phase open.
    island->AddGrassBox(true);  // 5 >= 4
    EXPECT_EQ(Phase(UpgradePhase::Grass).CompleteNumber(), 5);
    EXPECT_EQ(Phases(canUpgrade), std::vector<UpgradePhase>{UpgradePhase::Brick});
    EXPECT_EQ(Phases(complete), std::vector<UpgradePhase>{UpgradePhase::Grass});
    const size_t sent = missions.received.size();
    // Unlike AddSand, which goes on counting after completion, AddGrassBox turns this load away
    // before it is counted or reported.
    island->AddGrassBox(false);
    EXPECT_EQ(Phase(UpgradePhase::Grass).CompleteNumber(), 5);
    EXPECT_EQ(missions.received.size(), sent) << "a load after completion sends nothing at all";

    for (int i = 0; i < 4; ++i) island->AddBrickBox(false);
    EXPECT_EQ(Phases(complete), (std::vector<UpgradePhase>{UpgradePhase::Grass, UpgradePhase::Brick}));
    EXPECT_EQ(canUpgrade.received.size(), 1u) << "Brick completing opens no phase";
}

TEST_F(IslandTest, SetGrassCompletesWhenEveryPointIsDoneBeforeTheCountIsReached) {
    Island* island = MakeIsland();  // two patches x perLength 4 = 8
    MsgRecorder complete(SendType::ChangePhaseComplete);
    MsgRecorder missions(SendType::MissionValueAdd);
    // The points are finished directly and bypass the count, so the next load stands at 1 of 8
    // with no bare point left. Either condition is enough to complete the phase.
    island->grassIsland->landPoints[0]->Complete();
    island->grassIsland->landPoints[1]->Complete();
    island->AddGrass(0, false, 0.f);
    EXPECT_EQ(Phases(complete), std::vector<UpgradePhase>{UpgradePhase::SetGrass});
    EXPECT_EQ(Phase(UpgradePhase::SetGrass).CompleteNumber(), 1);
    EXPECT_TRUE(island->islandPlants->plantUnlockUI->ItemGO->ActiveSelf() ||
                !island->islandPlants->CanUnlock())
        << "the buy button is shown, or hidden again because the plant cannot be afforded";
    // The loop overwrites this flag at each match, so the last UpgradeGrassWorker message decides,
    // and it has to carry 5.
    bool sawMission = false;
    for (const auto& [type, value] : Missions(missions))
        if (type == MissionType::UpgradeGrassWorker) sawMission = value == 5.0;
    EXPECT_TRUE(sawMission);
    // The phase is complete by now, so a further load, double or not, must not announce it again.
    island->AddGrass(1, true, 0.f);
    EXPECT_EQ(complete.received.size(), 1u);
}

TEST_F(IslandTest, SetGrassCompletesByCountWhenDoubleLoadsReachTheMaximumFirst) {
    Island* island = MakeIsland();  // two patches x perLength 4 = 8
    MsgRecorder complete(SendType::ChangePhaseComplete);
    // Double loads onto the first point: 8 counted while the second point is still bare.
    for (int i = 0; i < 3; ++i) island->AddGrass(0, true, 0.f);
    EXPECT_TRUE(complete.received.empty());
    island->AddGrass(0, true, 0.f);
    EXPECT_EQ(Phase(UpgradePhase::SetGrass).CompleteNumber(), 8);
    EXPECT_FALSE(island->grassIsland->CheckSetGrassIsComplete());
    EXPECT_EQ(Phases(complete), std::vector<UpgradePhase>{UpgradePhase::SetGrass});
    EXPECT_FALSE(island->grassIsland->goIsland->ActiveSelf()) << "the finished lawn shows";
    for (BoxProxy* box : island->grassBoxList) EXPECT_EQ(box->viewNumber, 0) << "the grass boxes are emptied";
    // Completing the rest later sends nothing more, by either test.
    island->grassIsland->landPoints[1]->Complete();
    island->AddGrass(1, false, 0.f);
    island->CheckSetGrassIsComplete();
    EXPECT_EQ(complete.received.size(), 1u);
}

TEST_F(IslandTest, ABoxDrainedBeforeARestartTakesLoadsUntilItsRecordIsFull) {
    WorldSpec spec;
    spec.grassBoxes = {{{-40, 0, -60}, 3}, {{-30, 0, -60}, 3}};
    // Saved: the first box received one item, which a worker laid; not complete.
    LocalSave::SetInt("Island_1_Grass__BoxItemNumber_0", 0);
    // The item number is what lies in the box now, and the record number is what it has received
    // in total. Both are read when the island is made.
    LocalSave::SetInt("Island_1_Grass__BoxRecordNumber_0", 1);
    Island* island = MakeIsland(spec);
    BoxProxy* first = island->grassBoxList[0];
    EXPECT_FALSE(first->IsComplete());
    ASSERT_EQ(island->GetGrassBox(), first);
    // The record goes from 1 to 2 to 3 and reaches the capacity with the second item, while the
    // contents go from 0 to 2. Completion follows the record; if it followed the contents, a box
    // that workers keep draining could take loads without end.
    first->AddItem(nullptr, false);
    ASSERT_EQ(island->GetGrassBox(), first) << "one more to its capacity";
    first->AddItem(nullptr, false);
    EXPECT_TRUE(first->IsComplete());
    EXPECT_EQ(first->Number(), 2) << "two items in it, one slot free";
    EXPECT_EQ(island->GetGrassBox(), island->grassBoxList[1]) << "a complete box takes no more trucks";
    EXPECT_TRUE(LocalSave::GetBool("Island_1_Grass__BoxComplete_0", false));
}

TEST_F(IslandTest, ProgressSumsAFifthPerPhase) {
    Island* island = MakeIsland();  // 3 sand points, 4 grass slots, 8 grass loads, 4 brick slots
    island->AddSand(0);
    island->AddGrassBox(false);
    island->AddGrassBox(false);
    // Created after the earlier loads, so it holds what the one AddGrass call sends, with
    // BuildProgress as the last message.
    MsgRecorder missions(SendType::MissionValueAdd);
    island->AddGrass(0, false, 0.f);
    // About 0.067 + 0.1 + 0.025 = 0.192; bricks and buildings add nothing yet. A phase's share is
    // its count over its own maximum, so a single load weighs more in a small phase.
    const float expected = 0.2f * 1 / 3 + 0.2f * 2 / 4 + 0.2f * 1 / 8;
    EXPECT_FLOAT_EQ(island->GetProgress(), expected);
    EXPECT_FLOAT_EQ(island->GetSandProgress(), 1.f / 3.f);
    ASSERT_FALSE(missions.received.empty());
    const MsgArgs& last = missions.received.back();
    EXPECT_EQ(last.Get<MissionType>(0), MissionType::BuildProgress);
    // The product is formed in float and widened afterwards. EXPECT_DOUBLE_EQ tolerates a few
    // steps of a double, far less than a difference in float rounding.
    EXPECT_DOUBLE_EQ(last.Get<double>(1), static_cast<double>(expected * 100.f));
    EXPECT_EQ(last.Get<int>(2), 1);
}

// number is the amount to spread, and the vectors are the expected contents of boxes with room for
// 3, 2 and 4.
struct FillCase {
    int number;
    std::vector<int> grass;  // per box, in list order
    std::vector<int> brick;
};

class BoxFillTest : public IslandTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(BoxFillTest, GrassFillsFromTheLastBoxAndBricksFromTheFirst) {
    WorldSpec spec;
    spec.grassBoxes = {{{-40, 0, -60}, 3}, {{-30, 0, -60}, 2}, {{-20, 0, -60}, 4}};
    spec.brickBoxes = {{{40, 0, -60}, 3}, {{50, 0, -60}, 2}, {{60, 0, -60}, 4}};
    Island* island = MakeIsland(spec);
    island->RefreshGrassBox(GetParam().number);
    island->RefreshBrickBox(GetParam().number);
    std::vector<int> grass, brick, shown;
    for (BoxProxy* b : island->grassBoxList) grass.push_back(b->Number());
    for (BoxProxy* b : island->brickBoxList) brick.push_back(b->Number());
    EXPECT_EQ(grass, GetParam().grass);
    EXPECT_EQ(brick, GetParam().brick);
    // What is seen has to match what is stored: after a refresh the active slots, viewNumber and
    // Number() agree.
    for (BoxProxy* b : island->grassBoxList) {
        int active = 0;
        for (platform::Node* slot : b->itemList) active += slot->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(active, b->viewNumber);
        EXPECT_EQ(b->viewNumber, b->Number());
    }
}

// Five grass items put 4 in the last box and 1 in the middle one, while five bricks put 3 in the
// first and 2 in the second. The boxes hold 3 + 2 + 4 = 9, so of 20 items the remaining 11 find no
// place.
INSTANTIATE_TEST_SUITE_P(Numbers, BoxFillTest,
                         ::testing::Values(FillCase{0, {0, 0, 0}, {0, 0, 0}}, FillCase{3, {0, 0, 3}, {3, 0, 0}},
                                           FillCase{5, {0, 1, 4}, {3, 2, 0}}, FillCase{9, {3, 2, 4}, {3, 2, 4}},
                                           FillCase{20, {3, 2, 4}, {3, 2, 4}}));

TEST_F(IslandTest, TrucksTakeTheFirstOpenBoxGrassFromTheFrontBricksFromTheBack) {
    Island* island = MakeIsland();
    auto& g = island->grassBoxList;
    auto& b = island->brickBoxList;
    EXPECT_EQ(island->GetGrassBox(), g[0]);
    EXPECT_EQ(island->GetBrickBox(), b[1]);
    // A box closes to trucks in two ways: its contents are at capacity, or its record is, even
    // with nothing inside. Grass and bricks use them in opposite order, so both searches meet both
    // cases.
    g[0]->SetNumber(2);  // full
    b[1]->SetRecordNumber(2);  // complete, though empty
    EXPECT_EQ(island->GetGrassBox(), g[1]);
    EXPECT_EQ(island->GetBrickBox(), b[0]);
    g[1]->SetRecordNumber(2);
    b[0]->SetNumber(2);
    // With no open box left the result is null, so a caller has to be ready for it.
    EXPECT_EQ(island->GetGrassBox(), nullptr);
    EXPECT_EQ(island->GetBrickBox(), nullptr);
}

// boxes lists the grass boxes in list order, expected is an index into that list, and name becomes
// the suffix of the test's name.
struct NearCase {
    const char* name;
    int islandId;
    glm::vec3 seeker;
    std::vector<glm::vec3> boxes;  // every box shows an item
    int expected;
};

class NearBoxTest : public IslandTest, public ::testing::WithParamInterface<NearCase> {};

// Plain distance decides, with one exception: on island 1, for a seeker inside a band of z, a box
// with x below -100 has its own z - 80 added to its distance. The first box in the list is exempt.
TEST_P(NearBoxTest, NearestGrassBoxWithTheFirstIslandPenalty) {
    const NearCase& c = GetParam();
    WorldSpec spec;
    spec.grassBoxes.clear();
    for (const glm::vec3& p : c.boxes) spec.grassBoxes.push_back({p, 2});
    Island* island = MakeIsland(spec, c.islandId);
    // An item has to show in the boxes, because the search passes over empty ones.
    for (BoxProxy* box : island->grassBoxList) box->SetNumber(1);
    BoxProxy* got = island->GetNearGrassBox(c.seeker);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got, island->grassBoxList[static_cast<size_t>(c.expected)]);
}

// From z 100 the box at (-101, -100) is about 224 away; adding -100 - 80 = -180 leaves about 44,
// which beats 60. At x exactly -100 nothing is added, so about 224 stands and 60 wins. For the
// seeker at (-90, 100) the box at z 130 is about 32 away, but 130 - 80 = 50 more makes 82. The box
// 50 away therefore wins on island 1 and loses on island 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearBoxTest,
    ::testing::Values(
        // Equal distances: the earlier box wins.
        NearCase{"TieKeepsTheEarlier", 2, {0, 0, 0}, {{10, 0, 0}, {-10, 0, 0}}, 0},
        // Island 1, seeker in the band: a far west box far south gets (z - 80) < 0 added and wins.
        NearCase{"PenaltyPullsInAWestBox", 1, {0, 0, 100}, {{60, 0, 100}, {-101, 0, -100}}, 1},
        NearCase{"NoPenaltyOnOtherIslands", 2, {0, 0, 100}, {{60, 0, 100}, {-101, 0, -100}}, 0},
        NearCase{"NoPenaltyOutsideTheBand", 1, {0, 0, 240}, {{60, 0, 240}, {-101, 0, 40}}, 0},
        NearCase{"NoPenaltyForBoxesEastOfX100", 1, {0, 0, 100}, {{60, 0, 100}, {-100, 0, -100}}, 0},
        // The first box never carries the penalty.
        NearCase{"FirstBoxIsPlain", 1, {0, 0, 100}, {{-101, 0, -100}, {60, 0, 100}}, 1},
        // North of z 80 the penalty is positive and pushes a near west box away.
        NearCase{"PositivePenalty", 1, {-90, 0, 100}, {{-90, 0, 150}, {-101, 0, 130}}, 0},
        NearCase{"PositivePenaltyElsewhere", 2, {-90, 0, 100}, {{-90, 0, 150}, {-101, 0, 130}}, 1}),
    [](const ::testing::TestParamInfo<NearCase>& info) { return std::string(info.param.name); });

TEST_F(IslandTest, NearestBrickBoxKeepsTheEarliestOnTiesAndSkipsEmptyBoxes) {
    WorldSpec spec;
    spec.brickBoxes = {{{0, 0, 10}, 2}, {{0, 0, -10}, 2}, {{0, 0, 5}, 2}};
    Island* island = MakeIsland(spec);
    // The boxes start empty, so there is no candidate and the result is null.
    EXPECT_EQ(island->GetNearBrickBox({0, 0, 0}), nullptr);
    island->brickBoxList[0]->SetNumber(1);
    island->brickBoxList[1]->SetNumber(1);
    // Boxes 0 and 1 are both 10 away, and a later box has to be strictly nearer to replace an
    // earlier one.
    EXPECT_EQ(island->GetNearBrickBox({0, 0, 0}), island->brickBoxList[0]);
    island->brickBoxList[2]->SetNumber(1);
    EXPECT_EQ(island->GetNearBrickBox({0, 0, 0}), island->brickBoxList[2]);
    // Losing its shown item takes the nearest box, 5 away, out of the search, and the tie at 10
    // decides again.
    island->brickBoxList[2]->RemoveViewItem();
    EXPECT_EQ(island->GetNearBrickBox({0, 0, 0}), island->brickBoxList[0]);
}

TEST_F(IslandTest, CompletePhaseFinishesAtOnceWithoutPhaseMessages) {
    Island* island = MakeIsland();
    MsgRecorder complete(SendType::ChangePhaseComplete);
    MsgRecorder state(SendType::PhaseStateChange);
    MsgRecorder missions(SendType::MissionValueAdd);

    // Besides setting the flag, the call raises the count to its maximum and opens the phases that
    // normal deliveries would have opened, here Grass and SetGrass.
    island->CompletePhase(UpgradePhase::Sand);
    EXPECT_TRUE(Phase(UpgradePhase::Sand).IsComplete());
    EXPECT_EQ(Phase(UpgradePhase::Sand).CompleteNumber(), 3);
    EXPECT_TRUE(Phase(UpgradePhase::Grass).CanUpgrade());
    EXPECT_TRUE(Phase(UpgradePhase::SetGrass).CanUpgrade());
    EXPECT_EQ(island->sandIsland->CompleteNumber(), 3);
    EXPECT_EQ(island->GetSandPoint(), nullptr);
    EXPECT_FALSE(island->sandLineProxy->active);

    // Completing Grass stocks the boxes with all four items, and completing SetGrass below empties
    // them. The order of the two calls therefore matters to the box checks.
    island->CompletePhase(UpgradePhase::Grass);
    int inBoxes = 0;
    for (BoxProxy* b : island->grassBoxList) inBoxes += b->Number();
    EXPECT_EQ(inBoxes, 4);
    EXPECT_TRUE(Phase(UpgradePhase::Brick).CanUpgrade());

    island->CompletePhase(UpgradePhase::SetGrass);
    EXPECT_EQ(Phase(UpgradePhase::SetGrass).CompleteNumber(), 8);
    EXPECT_TRUE(island->grassIsland->CheckSetGrassIsComplete());
    for (BoxProxy* b : island->grassBoxList) EXPECT_EQ(b->Number(), 0);
    EXPECT_TRUE(Phase(UpgradePhase::Build).CanUpgrade());

    // The only building is finished outright, so the phase counts 1 and there is no building left
    // to work on.
    island->CompletePhase(UpgradePhase::Build);
    EXPECT_EQ(Phase(UpgradePhase::Build).CompleteNumber(), 1);
    EXPECT_EQ(island->GetBuilding(), nullptr);
    EXPECT_FLOAT_EQ(island->islandBuildings->GetProgress(), 1.f);

    EXPECT_TRUE(complete.received.empty());
    EXPECT_EQ(state.received.size(), 4u);
    // Comparing the whole list also rules out extra messages such as BuildProgress. Brick is not
    // completed in this test, so UpgradeBrickTruck is absent.
    const std::vector<std::pair<MissionType, double>> expected{{MissionType::UpgradeSandTruck, 10.0},
                                                               {MissionType::UpgradeGrassTruck, 10.0},
                                                               {MissionType::UpgradeGrassWorker, 10.0},
                                                               {MissionType::UpgradeBuildWorker, 10.0}};
    EXPECT_EQ(Missions(missions), expected);
}

TEST_F(IslandTest, ClearPhaseEmptiesThePhaseAndResetsItsUpgrades) {
    Island* island = MakeIsland();
    // One upgrade belongs to the phase to be cleared and one to another phase, which shows how far
    // the reset reaches.
    Upgrade(UpgradeType::SandTruckSpeed).SetLevel(4);
    Upgrade(UpgradeType::GrassTruckSpeed).SetLevel(2);
    island->CompletePhase(UpgradePhase::Sand);
    // Created after CompletePhase, so the single state change counted below comes from ClearPhase.
    MsgRecorder state(SendType::PhaseStateChange);

    island->ClearPhase(UpgradePhase::Sand);
    EXPECT_EQ(Phase(UpgradePhase::Sand).CompleteNumber(), 0);
    EXPECT_FALSE(Phase(UpgradePhase::Sand).IsComplete());
    EXPECT_TRUE(Phase(UpgradePhase::Sand).CanUpgrade()) << "the open flag stays";
    EXPECT_EQ(Upgrade(UpgradeType::SandTruckSpeed).Level(), 0);
    EXPECT_EQ(Upgrade(UpgradeType::GrassTruckSpeed).Level(), 2) << "other phases keep theirs";
    EXPECT_EQ(island->sandIsland->CompleteNumber(), 0);
    // A default of -1 tells a stored 0 apart from a missing key.
    EXPECT_EQ(LocalSave::GetInt("Sand_0_1", -1), 0);
    // After clearing, deliveries start over at the first point, where the completed phase offered
    // none.
    EXPECT_EQ(island->GetSandPoint(), island->sandIsland->landPoints[0].get());
    EXPECT_TRUE(island->sandLineProxy->active);
    EXPECT_EQ(state.received.size(), 1u);

    // The boxes are filled first so that clearing has something to empty.
    island->CompletePhase(UpgradePhase::Brick);
    island->ClearPhase(UpgradePhase::Brick);
    for (BoxProxy* b : island->brickBoxList) EXPECT_EQ(b->Number(), 0);
    EXPECT_EQ(Phase(UpgradePhase::Brick).CompleteNumber(), 0);
}

TEST_F(IslandTest, MembersFollowTheNumberUpgradeAndLeaveWithTheirPhase) {
    // The level is set before MakeIsland, so the three workers are placed while the island is
    // bound.
    Upgrade(UpgradeType::GrassWorkerNumber).SetLevel(3);
    Island* island = MakeIsland();
    ASSERT_EQ(island->grassWorkers.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const glm::vec3 p = island->grassWorkers[i]->Position();
        // Workers stand in a row 5 apart, at x -30, -25 and -20.
        EXPECT_FLOAT_EQ(p.x, 5.f * static_cast<float>(i) - 30.f);
        EXPECT_FLOAT_EQ(p.y, 2.f);
        EXPECT_FLOAT_EQ(p.z, -125.f);
        EXPECT_EQ(island->grassWorkers[i]->Parent(), island->workerRoot);
    }
    // Recycling leaves 2 in the list while level 3 still asks for 3, so the refresh below adds one
    // back.
    island->RecycleGrassWorker(island->grassWorkers[1]);
    EXPECT_EQ(island->grassWorkers.size(), 2u);
    island->RefreshGrassWorker(false);
    EXPECT_EQ(island->grassWorkers.size(), 3u) << "refresh only adds up to the wanted count";
    island->CompletePhase(UpgradePhase::SetGrass);
    EXPECT_TRUE(island->grassWorkers.empty());
    // The level is still 3 here. If the refresh went by the level alone, it would bring back the
    // workers that completion sent away.
    island->RefreshGrassWorker(false);
    EXPECT_TRUE(island->grassWorkers.empty()) << "a complete phase wants none";
}

TEST_F(IslandTest, TrucksBoughtWithinASecondQueueAlongTheRoad) {
    Island* island = MakeIsland();
    // The level is raised before the notification, because the handler compares the number of
    // trucks with the level it finds.
    Upgrade(UpgradeType::GrassTruckNumber).SetLevel(1);
    island->OnUpgradeInfoChange(UpgradeType::GrassTruckNumber);
    Upgrade(UpgradeType::GrassTruckNumber).SetLevel(2);
    island->OnUpgradeInfoChange(UpgradeType::GrassTruckNumber);
    ASSERT_EQ(island->grassTrucks.size(), 2u);
    EXPECT_EQ(island->waitGrassTruckNumber, 2);
    const glm::vec3 a = island->grassTrucks[0]->Position(), b = island->grassTrucks[1]->Position();
    // The second truck starts 20 further along x, because the first is still in the waiting count.
    // Without that offset both would appear in the same spot.
    EXPECT_FLOAT_EQ(a.x, 150.f);
    EXPECT_FLOAT_EQ(b.x, 170.f);
    // The lane lies one roadWidth beyond z -80, and this world's road is 3.5 wide.
    EXPECT_FLOAT_EQ(a.z, -80.f - 3.5f);
    EXPECT_NEAR(island->grassTrucks[0]->EulerAngles().y, 270.f, 1e-3f);
    // Seventy frames are more than the second after which a truck leaves the waiting count.
    Frames(70);
    EXPECT_EQ(island->waitGrassTruckNumber, 0);
}

TEST_F(IslandTest, ResetIslandEmptiesEverythingBoundToTheIsland) {
    Upgrade(UpgradeType::BuildWorkerNumber).SetLevel(2);
    Island* island = MakeIsland();
    island->AddSand(0);
    // Contents and record are set separately so that the reset has to clear both: Number() reads
    // the first and IsComplete() follows the second.
    island->grassBoxList[0]->SetNumber(2);
    island->grassBoxList[0]->SetRecordNumber(2);
    island->AddGrass(0, false, 0.f);
    ASSERT_EQ(island->buildWorkers.size(), 2u);
    island->ResetIsland();
    EXPECT_EQ(LocalSave::GetInt("SandLand_1", -1), 0);
    EXPECT_EQ(LocalSave::GetInt("GrassLand_1", -1), 0);
    EXPECT_EQ(island->grassBoxList[0]->Number(), 0);
    EXPECT_FALSE(island->grassBoxList[0]->IsComplete());
    EXPECT_TRUE(island->buildWorkers.empty());
    // The workers are returned to the pool for reuse and not destroyed, so both can be counted
    // there.
    EXPECT_EQ(ObjectPool::Instance().PooledCount("Worker1(Clone)"), 2u);
}

TEST_F(IslandTest, CheckMissionReportsProgressAndEachPhaseNumberLevel) {
    Upgrade(UpgradeType::SandTruckNumber).SetLevel(2);
    Upgrade(UpgradeType::BrickTruckNumber).SetLevel(1);
    Phase(UpgradePhase::Grass).SetIsComplete(true);
    // This recorder comes before MakeIsland, because the messages under test are sent while the
    // island is bound.
    MsgRecorder missions(SendType::MissionValueAdd);
    Island* island = MakeIsland();
    // Sand and brick trucks report their levels, 2 and 1. The grass truck reports 10 because its
    // phase is complete, although its level was never raised. BuildProgress stays 0, since
    // progress goes by the counts and not by the complete flag.
    const std::vector<std::pair<MissionType, double>> expected{
        {MissionType::BuildProgress, 0.0},      {MissionType::UpgradeSandTruck, 2.0},
        {MissionType::UpgradeGrassTruck, 10.0}, {MissionType::UpgradeGrassWorker, 0.0},
        {MissionType::UpgradeBrickTruck, 1.0},  {MissionType::UpgradeBuildWorker, 0.0}};
    // With fewer than six messages, the end minus six used in the erase below would lie before the
    // beginning.
    ASSERT_GE(missions.received.size(), expected.size());
    std::vector<std::pair<MissionType, double>> last = Missions(missions);
    // Binding can send other mission messages first, so the comparison takes the last six.
    last.erase(last.begin(), last.end() - static_cast<long>(expected.size()));
    EXPECT_EQ(last, expected);
    (void)island;
}

}  // namespace
}  // namespace game::world_testing
