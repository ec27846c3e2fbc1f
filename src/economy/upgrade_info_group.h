// The fifteen upgrades of one island, by phase and type.
#pragma once

#include <array>
#include <map>
#include <memory>

#include "economy/upgrade_info.h"

namespace game {

class UpgradeInfoGroup {
public:
    explicit UpgradeInfoGroup(int islandID);

    void Reset();
    void Refresh();
    // The upgrade of a type, or null when the table has no row for it.
    UpgradeInfo* Get(UpgradeType type) const;

    int IslandID;
    std::map<UpgradePhase, std::map<UpgradeType, std::unique_ptr<UpgradeInfo>>> upgradeDic;

private:
    static constexpr int kTypes = 15;
    UpgradeInfo* Search(UpgradeType type) const;
    // What Search finds for each type, worked out once: incomes ask for upgrades many times a frame.
    std::array<UpgradeInfo*, kTypes> m_byType{};
};

}  // namespace game
