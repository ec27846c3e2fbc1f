// The current island, the reset count and the income per second.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class IslandMgr : public Singleton<IslandMgr> {
public:
    void Init() {}
    void RefreshIslandIncome() {}
    int CurIslandID() const { return m_curIslandID; }
    int ResetNumber() const { return m_resetNumber; }
    double PerSecondIncome() const { return m_perSecondIncome; }
    // Whether the Build phase of the current island is complete.
    bool IsCurBuildComplete() const { return false; }

private:
    int m_curIslandID = 1;
    int m_resetNumber = 0;
    double m_perSecondIncome = 0;
};

}  // namespace game
