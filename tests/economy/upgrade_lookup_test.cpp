// The by-type and by-phase lookups of an island's upgrades and phases must find
// exactly what a search of the maps finds, whatever the table's layout.
#include <gtest/gtest.h>

#include "economy/island_info.h"
#include "economy/upgrade_info_group.h"
#include "economy_fixture.h"

namespace game {
namespace {

class UpgradeLookupTest : public EconomyTest {
protected:
    // Rows as "<type>\t<phase>", numbered in order.
    void LoadUpgrades(const std::vector<std::string>& rows) {
        std::string t = "desc\nId\tUpgradeType\tUpgradePhase\tName\tMaxLevel\tCostMul\tIconName\n";
        for (size_t i = 0; i < rows.size(); ++i) t += std::to_string(i + 1) + "\t" + rows[i] + "\tName\t60\t1\ticon\n";
        RefUpgrade::cacheMap.Clear();
        D2TableMgr::LoadByTable(RefUpgrade::cacheMap, D2TableMgr::LoadTableByText("upgrade", t, 2, 3));
    }
    // What a search of every phase's upgrades, in phase order, finds.
    static const UpgradeInfo* Searched(const UpgradeInfoGroup& group, UpgradeType type) {
        for (const auto& [phase, infos] : group.upgradeDic)
            if (auto it = infos.find(type); it != infos.end()) return it->second.get();
        return nullptr;
    }
};

TEST_F(UpgradeLookupTest, GetFindsWhatASearchOfThePhasesFinds) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"the usual table", {}},
        // A type in another phase than its own, one missing, one in two phases (the earlier phase wins).
        {"an odd table",
         {"SandTruckSpeed\tBuild", "SandTruckIncome\tSand", "GrassTruckSpeed\tSand", "GrassTruckSpeed\tGrass",
          "BuildWorkerNumber\tGrass"}},
    };
    for (const Case& c : cases) {
        if (!c.rows.empty()) LoadUpgrades(c.rows);
        const UpgradeInfoGroup group(1);
        for (int t = -1; t <= 16; ++t) {
            const auto type = static_cast<UpgradeType>(t);
            EXPECT_EQ(group.Get(type), Searched(group, type)) << c.name << ", type " << t;
        }
    }
    const UpgradeInfoGroup odd(1);
    EXPECT_EQ(odd.Get(UpgradeType::SandTruckNumber), nullptr);
    EXPECT_EQ(odd.Get(UpgradeType::GrassTruckSpeed),
              odd.upgradeDic.at(UpgradePhase::Sand).at(UpgradeType::GrassTruckSpeed).get());
}

TEST_F(UpgradeLookupTest, ProgressOfEachPhaseIsItsOwnAndOfNoOtherValueNull) {
    InitEconomy();
    const IslandInfo info(2);
    for (int p = -1; p <= 5; ++p) {
        const auto phase = static_cast<UpgradePhase>(p);
        const auto it = info.progressDic.find(phase);
        const BuildProgress* expected = it == info.progressDic.end() ? nullptr : it->second.get();
        EXPECT_EQ(info.Progress(phase), expected) << "phase " << p;
        if (expected) {
            EXPECT_EQ(expected->phase, phase);
        }
    }
}

TEST_F(UpgradeLookupTest, IslandsAreFoundByIdAsInTheMapAndNoneBeforeInit) {
    auto& islands = IslandMgr::Instance();
    EXPECT_EQ(islands.GetIslandInfo(1), nullptr);
    EXPECT_EQ(islands.GetCurIslandInfo(), nullptr);
    InitEconomy();
    for (int id = -1; id <= IslandMgr::MaxIslandNumber + 2; ++id) {
        const auto it = islands.islandInfoDic.find(id);
        EXPECT_EQ(islands.GetIslandInfo(id), it == islands.islandInfoDic.end() ? nullptr : it->second.get()) << id;
    }
    // Past the last island the cycle starts again at the first.
    for (int step = 0; step < IslandMgr::MaxIslandNumber; ++step) {
        EXPECT_EQ(islands.GetCurIslandInfo(), islands.islandInfoDic.at(islands.CurIslandID()).get());
        islands.NextWorld();
    }
    EXPECT_EQ(islands.CurIslandID(), 1);
    EXPECT_EQ(islands.GetCurIslandInfo(), islands.islandInfoDic.at(1).get());
}

}  // namespace
}  // namespace game
