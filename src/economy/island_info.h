// One island's five phases and its income per second.
#pragma once

#include <array>
#include <map>
#include <memory>

#include "economy/build_progress.h"

namespace game {

class UpgradeInfo;

class IslandInfo {
public:
    explicit IslandInfo(int islandID);

    BuildProgress* Progress(UpgradePhase phase) const {
        const int p = static_cast<int>(phase);
        return p >= 0 && p < kPhases ? m_byPhase[static_cast<size_t>(p)] : nullptr;
    }
    double GetPerSecondIncome() const { return GetPerSecondIncome(nullptr, 0); }
    // The income per second with one upgrade at another level (a planned purchase).
    double GetPerSecondIncome(const UpgradeInfo* changed, int changedLevel) const;
    void Reset();
    void RepairSavedPhases();
    // The phase whose progress opens this one (Grass: Sand half done; the others: complete).
    static UpgradePhase OpenedBy(UpgradePhase phase);

    int IslandID;
    std::map<UpgradePhase, std::unique_ptr<BuildProgress>> progressDic;

private:
    static constexpr int kPhases = 5;
    // progressDic's entries by phase: Progress is asked for several times a frame.
    std::array<BuildProgress*, kPhases> m_byPhase{};
};

// The current island's income per second for one refresh of several price tags: worked out when
// the first tag needs it and the same for the others, as nothing a tag does changes it (0 without
// an island).
class CurIslandIncome {
public:
    double Get();

private:
    bool m_known = false;
    double m_value = 0;
};

}  // namespace game
