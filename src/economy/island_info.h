// One island's five phases and its income per second.
#pragma once

#include <map>
#include <memory>

#include "economy/build_progress.h"

namespace game {

class IslandInfo {
public:
    explicit IslandInfo(int islandID);

    BuildProgress* Progress(UpgradePhase phase) const;
    double GetPerSecondIncome() const;
    void Reset();

    int IslandID;
    std::map<UpgradePhase, std::unique_ptr<BuildProgress>> progressDic;
};

}  // namespace game
