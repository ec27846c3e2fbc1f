// One grass worker in the real game on island 1 with Sand and Grass finished by
// the shortcut: loading from the nearest box, throwing onto a grass point, the
// pay of a trip, double loads at the maximum, idling, and the ways a trip ends
// early (the point done by others, no point left).
#include "units/grass_worker.h"

#include <gtest/gtest.h>

#include "core/pool/object_pool.h"
#include "economy/build_progress.h"
#include "meta/boost_mgr.h"
#include "platform/effects/animator.h"
#include "platform/effects/mesh_renderer.h"
#include "platform/nav/nav_agent.h"
#include "units/grass_game_fixture.h"
#include "units/grass_material.h"
#include "units/worker_report.h"
#include "world/land_point.h"

namespace game {
namespace {

// Game time is read between frames, so an event can be seen a frame late; the timing checks allow
// two or three of these steps.
constexpr float kFrame = 1.f / 60.f;

class GrassWorkerTest : public GrassGameTest {
protected:
    void SetUp() override {
        GrassGameTest::SetUp();
        // An ASSERT that fails in the base SetUp leaves just that function, so this return keeps
        // the rest from running on a game that never got ready.
        if (HasFatalFailure()) return;
        IslandViewMgr::Instance().CompletePhase(UpgradePhase::Grass);
        // Starts with no grass on show, so a hired worker finds just the boxes a test fills
        // itself.
        FillBoxes(0);
        while (Upgrade(UpgradeType::GrassWorkerCapacity).GetProfit() < 3.f) Buy(UpgradeType::GrassWorkerCapacity);
        // The loop above stops at the first level worth 3 or more. A step from 2 to 4 would get
        // past it, yet the stack sizes and timings below need exactly 3.
        ASSERT_EQ(static_cast<int>(Upgrade(UpgradeType::GrassWorkerCapacity).GetProfit()), 3);
    }

    // Buys one more worker and waits until it has started.
    GrassWorker* Hire() {
        const size_t before = island->grassWorkers.size();
        Buy(UpgradeType::GrassWorkerNumber);
        // The size test comes first, so back() is not reached on an empty list, and the worker
        // must also have left None before a test may look at its target. On a timeout the result
        // is null, which the callers assert on.
        if (!RunUntil([&] { return GrassWorkers().size() > before && GrassWorkers().back()->state != WorkerState::None; },
                      2.f))
            return nullptr;
        return GrassWorkers().back();
    }
    LandPoint& Point(size_t i) const { return *island->grassIsland->landPoints[i]; }
    // Computes the expected pay from the worker's fields and the boost at the time of the call. It
    // takes the capacity and not the load, which is what the double trip relies on.
    double TripPay(const Worker& w) const {
        return Worker::TripPay(w.price, w.capacity, BoostMgr::Instance().GetTotalMul(), w.ceoProfit);
    }
    // Runs until the worker's stack changes size; the time it took.
    float UntilStackIs(const Worker& w, size_t n, float limit) {
        // Time counts from the call, so an interval between two items is right only when the call
        // directly follows the previous change. A timeout records a failure but still returns the
        // elapsed time.
        const float t = Now();
        EXPECT_TRUE(RunUntil([&] { return w.itemList.size() == n; }, limit)) << "stack never reached " << n;
        return Now() - t;
    }
};


TEST_F(GrassWorkerTest, ATripTakesThreeFromTheNearestBoxThrowsThemOntoAPointAndPaysTheCapacity) {
    Box(2).SetNumber(5);
    Box(0).SetNumber(5);  // the nearest to the workers' yard
    GrassWorker* w = Hire();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->state, WorkerState::ToLoad);
    EXPECT_EQ(w->target, &Box(0));
    EXPECT_EQ(w->ai->destination, Box(0).GetNode()->Position());
    EXPECT_EQ(w->capacity, 3);

    ASSERT_TRUE(RunUntil([&] { return w->state == WorkerState::Load; }, 60.f)) << "never reached the box";
    const float t0 = Now();
    EXPECT_EQ(w->itemList.size(), 1u) << "the first item is taken at once";
    EXPECT_NEAR(UntilStackIs(*w, 2, 1.f), 0.1f, 2 * kFrame);
    EXPECT_NEAR(UntilStackIs(*w, 3, 1.f), 0.1f, 2 * kFrame);
    ASSERT_TRUE(RunUntil([&] { return w->state == WorkerState::ToUnload; }, 2.f));
    // Three items 0.1 s apart, the first at time zero, put the last at 0.2 s; another 0.1 s and a
    // pause of 0.4 s follow, 0.7 s in all.
    EXPECT_NEAR(Now() - t0, 0.2f + 0.1f + 0.4f, 2 * kFrame);
    EXPECT_EQ(w->itemList.size(), 3u);
    // Loading lowers viewNumber at once, 5 - 3 = 2, while Number stays at 5 until rolls are laid;
    // boxNumberDic keeps how many items came from box 0.
    EXPECT_EQ(Box(0).viewNumber, 2) << "three taken out of view";
    EXPECT_EQ(Box(0).Number(), 5) << "but still the box's until they are laid";
    EXPECT_EQ(w->boxNumberDic[0], 3);
    const std::string* material = GrassMaterial(island->IslandID);
    ASSERT_NE(material, nullptr);
    for (platform::Node* piece : w->itemList)
        EXPECT_EQ(piece->Child(0)->GetComponent<platform::MeshRenderer>()->material, *material);

    LandPoint* point = w->grassLandPoint;
    ASSERT_EQ(point, &Point(0)) << "the first point that needs grass";
    EXPECT_EQ(point->waitLength, 3) << "room reserved for the whole stack";
    EXPECT_EQ(w->ai->destination, point->pos);

    ASSERT_TRUE(RunUntil([&] { return w->state == WorkerState::Unload; }, 60.f)) << "never reached the point";
    const float t1 = Now();
    const double gold0 = Gold();
    // Read after the first roll is already laid, so the later difference is 2 although the trip
    // lays three.
    const int laid0 = SetGrassCount();
    EXPECT_EQ(w->itemList.size(), 2u) << "the first roll is thrown at once";
    EXPECT_NEAR(UntilStackIs(*w, 1, 1.f), 0.1f, 2 * kFrame);
    EXPECT_NEAR(UntilStackIs(*w, 0, 1.f), 0.1f, 2 * kFrame);
    // An empty stack alone does not pay: the last roll goes at 0.2 s and the gold comes one throw
    // interval later, at 0.3 s.
    EXPECT_EQ(Gold(), gold0);
    ASSERT_TRUE(RunUntil([&] { return Gold() > gold0; }, 1.f));
    EXPECT_NEAR(Now() - t1, 0.3f, 2 * kFrame) << "paid a tenth after the last throw";
    EXPECT_DOUBLE_EQ(Gold() - gold0, TripPay(*w));
    EXPECT_EQ(SetGrassCount() - laid0, 2) << "two more rolls laid while it was throwing";
    EXPECT_EQ(SetGrassCount(), 3);
    EXPECT_EQ(point->curLength, 3);
    EXPECT_EQ(point->waitLength, 0);
    EXPECT_EQ(Box(0).Number(), 2) << "the laid rolls have left the box for good";
    EXPECT_TRUE(w->boxList.empty());
    EXPECT_EQ(w->state, WorkerState::ToLoad) << "straight back for more";

    // Each roll flies for half a second before its patch grows (the shore strip keeps its X scale).
    platform::Node* patch = island->grassIsland->firstList[0];
    EXPECT_FLOAT_EQ(patch->LocalScale().z, 0.f);
    // At 1.25 s the first patch has had 1.25 - 0.5 = 0.75 s to grow, which matches the Z scale
    // expected below.
    RunUntil([&] { return Now() - t1 >= 1.25f; }, 2.f);
    EXPECT_NEAR(patch->LocalScale().z, 0.75f, 1e-3f);
}

struct AllMaxCase {
    const char* name;
    int firstBox;      // items the nearest box shows
    int taken;         // items on the worker's back when it stops loading there
    WorkerState next;  // where it goes then
};

class GrassWorkerAllMaxTest : public GrassWorkerTest, public ::testing::WithParamInterface<AllMaxCase> {};

TEST_P(GrassWorkerAllMaxTest, TakesUpToTwiceItsCapacityAndMovesOnWhenTheBoxRunsEmpty) {
    const AllMaxCase& c = GetParam();
    Box(0).SetNumber(c.firstBox);
    Box(2).SetNumber(20);
    GrassWorker* w = Hire();
    ASSERT_NE(w, nullptr);
    // Set on the worker itself while it is still walking, so the doubled limit and the quicker
    // pace hold from the first item it takes.
    w->isAllMax = true;
    ASSERT_TRUE(RunUntil([&] { return w->state == WorkerState::Load; }, 60.f));
    const float t0 = Now();
    ASSERT_TRUE(RunUntil([&] { return w->state != WorkerState::Load; }, 3.f));
    EXPECT_EQ(static_cast<int>(w->itemList.size()), c.taken);
    EXPECT_EQ(w->state, c.next);
    // Each item costs 0.05 s and a pause of 0.4 s ends the loading: six items take 0.7 s, four 0.6
    // s and two 0.5 s.
    EXPECT_NEAR(Now() - t0, 0.05f * static_cast<float>(c.taken) + 0.4f, 2 * kFrame) << "a twentieth apart";
    if (c.next == WorkerState::ToLoad) {
        EXPECT_EQ(w->target, &Box(2)) << "on to the next box that shows grass";
    }
}

// With capacity 3 the limit is 6. A box of 8 gives 6; a box of 4 runs dry, but 4 covers the
// capacity, so the worker delivers; 2 falls short of 3, so it looks for another box.
INSTANTIATE_TEST_SUITE_P(Boxes, GrassWorkerAllMaxTest,
                         ::testing::Values(AllMaxCase{"Plenty", 8, 6, WorkerState::ToUnload},
                                           AllMaxCase{"AtLeastTheCapacity", 4, 4, WorkerState::ToUnload},
                                           AllMaxCase{"LessThanTheCapacity", 2, 2, WorkerState::ToLoad}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GrassWorkerTest, ADoubleTripIsPaidForTheCapacityOnly) {
    Box(0).SetNumber(8);
    GrassWorker* w = Hire();
    ASSERT_NE(w, nullptr);
    w->isAllMax = true;
    ASSERT_TRUE(RunUntil([&] { return w->state == WorkerState::Unload; }, 90.f));
    EXPECT_EQ(w->itemList.size(), 5u) << "six on its back, one thrown as it arrived";
    const double gold0 = Gold();
    EXPECT_NEAR(UntilStackIs(*w, 4, 1.f), 0.05f, 2 * kFrame) << "throws a twentieth apart";
    // The first point takes four; the other two go to the next point.
    ASSERT_TRUE(RunUntil([&] { return w->state == WorkerState::ToUnload; }, 1.f));
    EXPECT_TRUE(Point(0).IsComplete);
    EXPECT_EQ(w->itemList.size(), 2u);
    ASSERT_TRUE(RunUntil([&] { return Gold() > gold0; }, 60.f));
    EXPECT_DOUBLE_EQ(Gold() - gold0, TripPay(*w)) << "six carried, three paid";
    EXPECT_EQ(Point(0).curLength, 4);
    EXPECT_EQ(Point(1).curLength, 2);
}

TEST_F(GrassWorkerTest, OnlyTheFirstFruitlessSearchWaitsASecond) {
    GrassWorker* w = Hire();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->state, WorkerState::Idle) << "no box shows grass";
    const float idleSince = Now();
    // Grass appears halfway through the wait, and the worker must still sit out the rest: it
    // leaves at 1 s and not at 0.5 s.
    RunSeconds(0.5f);
    Box(0).SetNumber(3);
    RunUntil([&] { return w->state != WorkerState::Idle; }, 2.f);
    EXPECT_EQ(w->state, WorkerState::ToLoad);
    EXPECT_NEAR(Now() - idleSince, 1.f, 3 * kFrame) << "the first wait lasts the check interval";

    // At the box the grass is gone: back to idle, and from now on it looks again every frame.
    Box(0).SetNumber(0);
    ASSERT_TRUE(RunUntil([&] { return w->state == WorkerState::Idle; }, 60.f));
    // Five frames are under a tenth of a second, far less than the check interval, so leaving on
    // the very next frame proves there is no second wait.
    Frames(5);
    Box(0).SetNumber(3);
    Frames(1);
    EXPECT_EQ(w->state, WorkerState::ToLoad);
    EXPECT_EQ(w->target, &Box(0));
}

TEST_F(GrassWorkerTest, APointFinishedByOthersOnTheWaySendsTheWorkerToTheNextWithoutAReservation) {
    Box(0).SetNumber(3);
    GrassWorker* w = Hire();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(RunUntil([&] { return w->state == WorkerState::ToUnload; }, 60.f));
    ASSERT_EQ(w->grassLandPoint, &Point(0));
    // Completing the point from outside plays the part of other workers. One frame is enough for
    // the walking worker to switch, and it does not reserve the new point, unlike a worker whose
    // throw fills a point.
    Point(0).Complete();
    Frames(1);
    EXPECT_EQ(w->grassLandPoint, &Point(1));
    EXPECT_EQ(Point(1).waitLength, 0);
    EXPECT_EQ(w->ai->destination, Point(1).pos);
    EXPECT_EQ(w->state, WorkerState::ToUnload);
}

TEST_F(GrassWorkerTest, APointThatFillsWhileThrowingSendsTheRestToTheNextPointPaidOnce) {
    Point(0).curLength = 2;  // room for two more
    Box(0).SetNumber(3);
    GrassWorker* w = Hire();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(RunUntil([&] { return w->state == WorkerState::Unload; }, 90.f));
    const double gold0 = Gold();
    ASSERT_TRUE(RunUntil([&] { return w->state == WorkerState::ToUnload; }, 2.f));
    EXPECT_TRUE(Point(0).IsComplete);
    // A point takes four, so with 2 already laid two of the three rolls fit and one is left over
    // for the next point.
    EXPECT_EQ(w->itemList.size(), 1u);
    EXPECT_EQ(w->grassLandPoint, &Point(1));
    EXPECT_EQ(Point(1).waitLength, 1) << "the rest is reserved on the next point";
    ASSERT_TRUE(RunUntil([&] { return Gold() > gold0; }, 60.f));
    EXPECT_DOUBLE_EQ(Gold() - gold0, TripPay(*w));
    EXPECT_EQ(Point(1).curLength, 1);
}

TEST_F(GrassWorkerTest, WithNoPointLeftAWorkerCarryingGrassWalksOffUnpaidAndIsRecycled) {
    Box(0).SetNumber(3);
    GrassWorker* w = Hire();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(RunUntil([&] { return w->state == WorkerState::ToUnload; }, 60.f));
    for (auto& p : island->grassIsland->landPoints) p->Complete();
    const double gold0 = Gold();
    Frames(1);
    EXPECT_EQ(w->state, WorkerState::Leave);
    EXPECT_EQ(w->ai->destination, Worker::kExitPoint);
    // Fetched in advance and still read after the island has dropped the worker: node and worker
    // go back to the pool and are not destroyed.
    platform::Node* node = w->GetNode();
    ASSERT_TRUE(RunUntil([&] { return island->grassWorkers.empty(); }, 90.f)) << "never reached the exit";
    EXPECT_EQ(Gold(), gold0);
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_LT(glm::distance(node->Position(), Worker::kExitPoint), 15.f);
    EXPECT_EQ(ObjectPool::Instance().PooledCount("Worker2(Clone)"), 1u);
    EXPECT_EQ(ObjectPool::Instance().PooledCount("Grass03(Clone)"), 3u) << "its load went back to the pool";
    EXPECT_TRUE(w->itemList.empty());
    EXPECT_EQ(w->state, WorkerState::None);
}

// The run flag is set only when it changes, but an animator that forgot its bools (a rebind)
// gets it again on the next frame of the walk.
TEST_F(GrassWorkerTest, TheRunFlagFollowsTheWalkAlsoAfterTheAnimatorForgotIt) {
    Box(0).SetNumber(5);
    GrassWorker* w = Hire();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->anim, nullptr);
    ASSERT_TRUE(RunUntil([&] { return glm::length(w->ai->velocity()) > 0.f; }, 5.f));
    Frames(2);
    ASSERT_TRUE(w->anim->GetBool("IsRun"));
    w->anim->Rebind();
    ASSERT_FALSE(w->anim->GetBool("IsRun"));
    // One frame has to be enough: the worker must notice that the animator lost the flag, although
    // its own walking has not changed.
    Frames(1);
    ASSERT_GT(glm::length(w->ai->velocity()), 0.f) << "still walking";
    EXPECT_TRUE(w->anim->GetBool("IsRun"));
}

TEST_F(GrassWorkerTest, TheConsoleListsTheWorkerWithItsBoxAndLoad) {
    Box(0).SetNumber(3);
    GrassWorker* w = Hire();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(RunUntil([&] { return w->state == WorkerState::ToUnload; }, 60.f));
    const nlohmann::json workers = WorkersJson();
    ASSERT_EQ(workers.size(), 1u);
    EXPECT_EQ(workers[0]["type"], "Grass");
    EXPECT_EQ(workers[0]["state"], "ToUnload");
    EXPECT_EQ(workers[0]["box"], 0);
    EXPECT_EQ(workers[0]["carrying"], 3);
    // A type without workers is still listed, with a count of 0.
    EXPECT_EQ(WorkerCountsJson(), (nlohmann::json{{"Grass", 1}, {"Brick", 0}}));
}

}  // namespace
}  // namespace game
