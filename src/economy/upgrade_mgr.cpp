/*
 * Owns the groups for island ids 1 to 5 and recomputes their stored costs when the CEO addition
 * message arrives. Init must run first, since until then the lookups return null.
 */
#include "economy/upgrade_mgr.h"

#include "core/bus/send.h"
#include "economy/island_mgr.h"

namespace game {

void UpgradeMgr::Init() {
    for (int id = 1; id <= 5; ++id) infoGroupDic[id] = std::make_unique<UpgradeInfoGroup>(id);
    Send::RegisterMsg(SendType::RefreshCEOAddition, MSG_CB(OnRefreshCEOAddition));
}

// Null when the current island id has no group.
UpgradeInfoGroup* UpgradeMgr::GetCurGroup() const { return GetGroup(IslandMgr::Instance().CurIslandID()); }

UpgradeInfoGroup* UpgradeMgr::GetGroup(int islandId) const {
    auto it = infoGroupDic.find(islandId);
    return it == infoGroupDic.end() ? nullptr : it->second.get();
}

void UpgradeMgr::OnRefreshCEOAddition(const MsgArgs&) {
    for (auto& [id, group] : infoGroupDic) group->Refresh();
}

}  // namespace game
