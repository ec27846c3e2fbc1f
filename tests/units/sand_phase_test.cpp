// The Sand phase of island 1 in the real headless game: trucks bought through
// the upgrades load at the conveyor, fill the sand points in the island's
// order, get paid and finally drive off.
#include <gtest/gtest.h>

#include "core/pool/object_pool.h"
#include "economy/build_progress.h"
#include "economy/island_info.h"
#include "platform/engine.h"
#include "units/sand_game_fixture.h"
#include "world/land_point.h"

namespace game {
namespace {

// Records the phase messages with the sand counter at the moment they arrive.
struct PhaseLog {
    struct Entry {
        SendType type;
        UpgradePhase phase;
        int sandCount;
    };
    std::vector<Entry> entries;
    BuildProgress* sand = nullptr;

    explicit PhaseLog(BuildProgress* sandProgress) : sand(sandProgress) {
        Send::RegisterMsg(SendType::ChangePhaseCanUpgrade, MSG_CB(OnCanUpgrade));
        Send::RegisterMsg(SendType::ChangePhaseComplete, MSG_CB(OnComplete));
    }
    ~PhaseLog() {
        Send::UnregisterMsg(SendType::ChangePhaseCanUpgrade, MSG_CB(OnCanUpgrade));
        Send::UnregisterMsg(SendType::ChangePhaseComplete, MSG_CB(OnComplete));
    }
    void OnCanUpgrade(const MsgArgs& a) {
        entries.push_back({SendType::ChangePhaseCanUpgrade, a.Get<UpgradePhase>(0), sand->CompleteNumber()});
    }
    void OnComplete(const MsgArgs& a) {
        entries.push_back({SendType::ChangePhaseComplete, a.Get<UpgradePhase>(0), sand->CompleteNumber()});
    }
};

class SandPhase : public SandGameTest {};

TEST_F(SandPhase, IslandOneIsRaisedByItsTrucksAndOpensTheNextPhases) {
    BuildProgress& sand = Progress(UpgradePhase::Sand);
    ASSERT_TRUE(sand.CanUpgrade()) << "Sand is open from the start";
    ASSERT_FALSE(Progress(UpgradePhase::Grass).CanUpgrade());
    const int points = island->sandIsland->MaxNumber;
    ASSERT_GT(points, 2);
    PhaseLog log(&sand);

    // A full fleet at top speed; income stays at its first level, so every delivery fills one point.
    UpgradeInfo& number = Upgrade(UpgradeType::SandTruckNumber);
    UpgradeInfo& speed = Upgrade(UpgradeType::SandTruckSpeed);
    while (!number.IsMax()) Buy(UpgradeType::SandTruckNumber);
    while (!speed.IsMax()) Buy(UpgradeType::SandTruckSpeed);
    const double goldAfterPurchases = CurrencyMgr::Instance().Gold();
    const double price = Upgrade(UpgradeType::SandTruckIncome).GetIncome();

    ASSERT_TRUE(RunUntil([&] { return static_cast<int>(SandTrucks().size()) == number.maxLevel; }, 2.f));
    const float start = Now();
    ASSERT_TRUE(RunUntil([&] { return sand.IsComplete(); }, 600.f)) << "only " << sand.CompleteNumber() << " of "
                                                                   << points << " points after 600 s";
    EXPECT_LT(Now() - start, 400.f);

    // Grass opens at half the points, SetGrass and the completion at all of them, each once.
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[0].type, SendType::ChangePhaseCanUpgrade);
    EXPECT_EQ(log.entries[0].phase, UpgradePhase::Grass);
    EXPECT_EQ(log.entries[0].sandCount, points / 2);
    EXPECT_EQ(log.entries[1].type, SendType::ChangePhaseCanUpgrade);
    EXPECT_EQ(log.entries[1].phase, UpgradePhase::SetGrass);
    EXPECT_EQ(log.entries[1].sandCount, points);
    EXPECT_EQ(log.entries[2].type, SendType::ChangePhaseComplete);
    EXPECT_EQ(log.entries[2].phase, UpgradePhase::Sand);
    EXPECT_TRUE(Progress(UpgradePhase::Grass).CanUpgrade());

    // The trucks drive off and go back to the pool.
    ASSERT_TRUE(RunUntil([&] { return island->sandTrucks.empty(); }, 30.f));
    EXPECT_EQ(ObjectPool::Instance().PooledCount("Truck(Clone)"), static_cast<size_t>(number.maxLevel));

    EXPECT_EQ(sand.CompleteNumber(), points) << "no point counted twice";
    EXPECT_EQ(island->sandIsland->CompleteNumber(), points);
    for (const auto& p : island->sandIsland->landPoints) EXPECT_TRUE(p->IsComplete) << "point " << p->id;
    EXPECT_EQ(engine().Store().GetInt("SandLand_1", 0), points);
    // One payment per point at the income level's price.
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold() - goldAfterPurchases, price * points);
}

TEST_F(SandPhase, PointsAreFilledInTheIslandsOrder) {
    Buy(UpgradeType::SandTruckNumber);
    Buy(UpgradeType::SandTruckNumber);
    std::vector<int> chosen;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (SandTruck* t : SandTrucks())
                if (t->target && (chosen.empty() || std::find(chosen.begin(), chosen.end(), t->target->id) == chosen.end()))
                    chosen.push_back(t->target->id);
            return chosen.size() >= 6;
        },
        120.f));
    for (size_t i = 0; i < chosen.size(); ++i) EXPECT_EQ(chosen[i], static_cast<int>(i));
}

}  // namespace
}  // namespace game
