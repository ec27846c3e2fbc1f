/*
 * Loads a phase's counter and flags from LocalSave on construction, then passes later changes
 * through setters that update the member and the save together.
 */
#include "economy/build_progress.h"

#include "core/save/local_save.h"

namespace game {

// Key uses id and phase, so both are set before the first read. Without a save, only Sand starts
// open.
BuildProgress::BuildProgress(int islandID, UpgradePhase p) : id(islandID), phase(p) {
    m_completeNumber = LocalSave::GetInt(Key("_Island_"), 0);
    m_isComplete = LocalSave::GetBool(Key("_Island_Complete_"), false);
    m_canUpgrade = LocalSave::GetBool(Key("_Island_Upgrade_"), phase == UpgradePhase::Sand);
}

// The island id comes last: "_Island_" on island 2 gives the phase name followed by "_Island_2".
std::string BuildProgress::Key(const char* middle) const { return EnumName(phase) + middle + std::to_string(id); }

void BuildProgress::SetCompleteNumber(int value) {
    m_completeNumber = value;
    LocalSave::SetInt(Key("_Island_"), value);
}

void BuildProgress::SetIsComplete(bool value) {
    m_isComplete = value;
    LocalSave::SetBool(Key("_Island_Complete_"), value);
}

void BuildProgress::SetCanUpgrade(bool value) {
    m_canUpgrade = value;
    LocalSave::SetBool(Key("_Island_Upgrade_"), value);
}

void BuildProgress::Reset() {
    SetCompleteNumber(0);
    SetIsComplete(false);
    SetCanUpgrade(phase == UpgradePhase::Sand);
}

}  // namespace game
