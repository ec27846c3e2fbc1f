// The upgrade groups of the five islands.
#pragma once

#include <map>
#include <memory>

#include "core/bus/msg_args.h"
#include "core/framework/singleton.h"
#include "economy/upgrade_info_group.h"

namespace game {

class UpgradeMgr : public Singleton<UpgradeMgr> {
public:
    void Init();
    UpgradeInfoGroup* GetCurGroup() const;
    // The group of an island 1..5, or null for any other id.
    UpgradeInfoGroup* GetGroup(int islandId) const;
    void OnRefreshCEOAddition(const MsgArgs& args);

    std::map<int, std::unique_ptr<UpgradeInfoGroup>> infoGroupDic;
};

}  // namespace game
