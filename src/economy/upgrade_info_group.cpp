/*
 * Builds the UpgradeInfo objects of one island from the rows of the upgrade table and keeps them
 * by phase, then type. Lookups go through a flat array of pointers into that map, so the map's
 * entries must stay in place once the constructor has run.
 */
#include "economy/upgrade_info_group.h"

namespace game {

UpgradeInfoGroup::UpgradeInfoGroup(int islandID) : IslandID(islandID) {
    for (const auto& entry : RefUpgrade::cacheMap) {
        const RefUpgrade& row = *entry.value;
        upgradeDic[row.UpgradePhase][row.UpgradeType] = std::make_unique<UpgradeInfo>(islandID, row);
    }
    // Runs after the map is full, because the array stores whatever Search finds now; a type
    // without a row stays null.
    for (int t = 0; t < kTypes; ++t) m_byType[static_cast<size_t>(t)] = Search(static_cast<UpgradeType>(t));
}

void UpgradeInfoGroup::Reset() {
    for (auto& [phase, infos] : upgradeDic)
        for (auto& [type, info] : infos) info->Reset();
}

void UpgradeInfoGroup::Refresh() {
    for (auto& [phase, infos] : upgradeDic)
        for (auto& [type, info] : infos) info->Refresh();
}

UpgradeInfo* UpgradeInfoGroup::Get(UpgradeType type) const {
    const int t = static_cast<int>(type);
    return t >= 0 && t < kTypes ? m_byType[static_cast<size_t>(t)] : Search(type);
}

// The first phase holding the type wins.
UpgradeInfo* UpgradeInfoGroup::Search(UpgradeType type) const {
    for (const auto& [phase, infos] : upgradeDic) {
        auto it = infos.find(type);
        if (it != infos.end()) return it->second.get();
    }
    return nullptr;
}

}  // namespace game
