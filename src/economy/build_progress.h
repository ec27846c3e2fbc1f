// One build phase of one island: its progress counter and its open and
// complete flags, each saved the moment it changes.
#pragma once

#include <string>

#include "economy/upgrade_type.h"

namespace game {

class BuildProgress {
public:
    BuildProgress(int islandID, UpgradePhase phase);

    int CompleteNumber() const { return m_completeNumber; }
    void SetCompleteNumber(int value);
    bool IsComplete() const { return m_isComplete; }
    void SetIsComplete(bool value);
    bool CanUpgrade() const { return m_canUpgrade; }
    void SetCanUpgrade(bool value);
    void Reset();

    int id;
    UpgradePhase phase;

private:
    std::string Key(const char* middle) const;

    int m_completeNumber = 0;
    bool m_isComplete = false;
    bool m_canUpgrade = false;
};

}  // namespace game
