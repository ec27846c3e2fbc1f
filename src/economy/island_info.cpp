/*
 * Creates an island's five phases, brings their saved flags into a consistent order and works out
 * what the island earns per second. The constructor loads every BuildProgress before the repair,
 * because the repair compares phases with one another. Income combines the complete flags with the
 * upgrade levels in the island's UpgradeMgr group and is worked out afresh on each call;
 * CurIslandIncome keeps one such result.
 */
#include "economy/island_info.h"

#include <fmt/format.h>

#include "economy/island_mgr.h"
#include "economy/upgrade_mgr.h"
#include "platform/log.h"

namespace game {

IslandInfo::IslandInfo(int islandID) : IslandID(islandID) {
    for (int p = 0; p < kPhases; ++p) {
        const auto phase = static_cast<UpgradePhase>(p);
        // progressDic owns the object and m_byPhase only points to it, so replacing a map entry
        // later would leave a dangling pointer there.
        auto& progress = progressDic[phase] = std::make_unique<BuildProgress>(islandID, phase);
        m_byPhase[static_cast<size_t>(p)] = progress.get();
    }
    RepairSavedPhases();
}

// Grass opens with the Sand phase half done; SetGrass when Sand is complete,
// Brick when Grass is, Build when SetGrass is. A saved phase that is open before
// that (an edited or damaged save) is closed again, and a complete phase is open.
void IslandInfo::RepairSavedPhases() {
    for (int p = 1; p <= 4; ++p) {
        BuildProgress* progress = Progress(static_cast<UpgradePhase>(p));
        const UpgradePhase opener = OpenedBy(progress->phase);
        const BuildProgress* before = Progress(opener);
        // Grass runs alongside Sand, so an open Sand is enough for it; the other phases in this
        // loop need their opener complete.
        const bool mayBeOpen = progress->phase == UpgradePhase::Grass ? before->CanUpgrade() : before->IsComplete();
        if (!mayBeOpen && (progress->CanUpgrade() || progress->IsComplete())) {
            platform::Log::Error(fmt::format("Saved phase {} of island {} is open before phase {} is {}; closing it",
                                             EnumName(progress->phase), IslandID, EnumName(opener),
                                             progress->phase == UpgradePhase::Grass ? "open" : "complete"));
            // Reset also clears the complete flag, so a later phase in this loop that needs this
            // one complete is closed in the same pass.
            progress->Reset();
            progress->SetCanUpgrade(false);
        }
    }
    // Runs after the closing loop, so a phase closed there is no longer complete and is not opened
    // again here.
    for (auto& [phase, progress] : progressDic)
        if (progress->IsComplete() && !progress->CanUpgrade()) {
            platform::Log::Error(fmt::format("Saved phase {} of island {} is complete but not open; opening it",
                                             EnumName(phase), IslandID));
            progress->SetCanUpgrade(true);
        }
}

UpgradePhase IslandInfo::OpenedBy(UpgradePhase phase) {
    switch (phase) {
        case UpgradePhase::Grass:
        case UpgradePhase::SetGrass: return UpgradePhase::Sand;
        case UpgradePhase::Brick: return UpgradePhase::Grass;
        case UpgradePhase::Build: return UpgradePhase::SetGrass;
        default: return UpgradePhase::Sand;
    }
}

void IslandInfo::Reset() {
    for (auto& [phase, progress] : progressDic) progress->Reset();
}

// Trucks earn income x number / trip time, workers income x capacity x number / 20, and a complete
// phase earns nothing. On island 1, one sand truck with speed and income at level 0 earns 20 x 1 /
// 20 = 1 per second.
double IslandInfo::GetPerSecondIncome(const UpgradeInfo* changed, int changedLevel) const {
    const UpgradeInfoGroup* group = UpgradeMgr::Instance().GetGroup(IslandID);
    if (!group) return 0;
    auto profit = [=](UpgradeType t) {
        const UpgradeInfo* info = group->Get(t);
        if (!info) return 0.f;
        // Compared by address: only the object in this island's own group takes changedLevel, and
        // a null `changed` matches nothing.
        return info == changed ? info->GetProfitAt(changedLevel) : info->GetProfit();
    };
    auto income = [=](UpgradeType t) {
        const UpgradeInfo* info = group->Get(t);
        if (!info) return 0.0;
        return info == changed ? info->GetIncomeAt(changedLevel) : info->GetIncome();
    };
    auto complete = [this](UpgradePhase p) { return Progress(p)->IsComplete(); };
    // Trip time of a truck in float, as the game computes it.
    auto tripTime = [&](float distance, UpgradeType speed) { return distance / (profit(speed) / 20.f); };

    double r = 0;
    // The speed profit is level + 20, so a trip over 20 takes 20 / (20 / 20) = 20 at level 0 and
    // 20 / (40 / 20) = 10 at level 20.
    if (!complete(UpgradePhase::Sand))
        r += (income(UpgradeType::SandTruckIncome) * profit(UpgradeType::SandTruckNumber)) /
             tripTime(20.f, UpgradeType::SandTruckSpeed);
    if (!complete(UpgradePhase::Grass))
        r += (income(UpgradeType::GrassTruckIncome) * profit(UpgradeType::GrassTruckNumber)) /
             tripTime(10.f, UpgradeType::GrassTruckSpeed);
    if (!complete(UpgradePhase::SetGrass))
        r += income(UpgradeType::GrassWorkerIncome) * profit(UpgradeType::GrassWorkerCapacity) *
             profit(UpgradeType::GrassWorkerNumber) / 20;
    if (!complete(UpgradePhase::Brick))
        r += (income(UpgradeType::BrickTruckIncome) * profit(UpgradeType::BrickTruckNumber)) /
             tripTime(10.f, UpgradeType::BrickTruckSpeed);
    if (!complete(UpgradePhase::Build))
        r += income(UpgradeType::BuildWorkerIncome) * profit(UpgradeType::BuildWorkerCapacity) *
             profit(UpgradeType::BuildWorkerNumber) / 20;
    return r;
}

// An income of 0 is a valid result, so m_known marks whether it has been worked out. The value is
// kept for the object's lifetime, so each refresh needs a new object.
double CurIslandIncome::Get() {
    if (!m_known) {
        const IslandInfo* island = IslandMgr::Instance().GetCurIslandInfo();
        m_value = island ? island->GetPerSecondIncome() : 0.0;
        m_known = true;
    }
    return m_value;
}

}  // namespace game
