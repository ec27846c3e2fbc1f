// One upgradeable stat of one island: its level (saved), the price of the next
// level and the formulas that turn the level into a game value. The float
// steps of the formulas are part of the game's numbers and are kept exactly.
#pragma once

#include "core/refdata/ref_upgrade.h"
#include "core/refdata/ref_upgrade_lv_cost.h"
#include "economy/upgrade_type.h"

namespace game {

class UpgradeInfo {
public:
    UpgradeInfo(int islandID, const RefUpgrade& row);

    int Level() const { return m_level; }
    void SetLevel(int level);

    double GetCost() const;
    float GetProfit() const { return GetProfitAt(m_level); }
    double GetIncome() const { return GetIncomeAt(m_level); }
    // The same values at another level: what a purchase would bring.
    float GetProfitAt(int level) const;
    double GetIncomeAt(int level) const;
    bool IsMax() const { return m_level >= maxLevel; }
    bool CanUpgrade() const;
    void TryUpgrade();
    void Upgrade();
    void Reset();
    void Refresh() { Cost = GetCost(); }

    static bool IsLv0Free(UpgradeType type);
    static bool IsNumberType(UpgradeType type) { return IsLv0Free(type); }
    static bool IsIncomeType(UpgradeType type);

    UpgradeType type;
    const RefUpgrade* data;
    int IslandID;
    double Cost = 0;
    double baseCost = 0;
    float GrindRate = 0;
    float baseMul = 0.43f;
    int basePow = 10;
    double islandMul = 1e18;
    const RefUpgradeLvCost* refUpgradeLvCost = nullptr;
    int maxLevel = 0;

private:
    std::string SaveKey() const;
    float IncomeValue(int level) const;

    int m_level = 0;
};

}  // namespace game
