#include "economy/upgrade_info_group.h"

namespace game {

UpgradeInfoGroup::UpgradeInfoGroup(int islandID) : IslandID(islandID) {
    for (const auto& entry : RefUpgrade::cacheMap) {
        const RefUpgrade& row = *entry.value;
        upgradeDic[row.UpgradePhase][row.UpgradeType] = std::make_unique<UpgradeInfo>(islandID, row);
    }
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
    for (const auto& [phase, infos] : upgradeDic) {
        auto it = infos.find(type);
        if (it != infos.end()) return it->second.get();
    }
    return nullptr;
}

}  // namespace game
