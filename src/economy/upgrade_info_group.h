// The fifteen upgrades of one island, by phase and type.
#pragma once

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
};

}  // namespace game
