/*
 * Walks through the game's state and collects one line for each rule it finds broken. It goes from
 * the currencies and the current island through the phases and upgrades of each island to the
 * boxes of the island now built. A finding doesn't end the walk, so a single call can report
 * several problems at once.
 */
#include "app/invariants.h"

#include <fmt/format.h>

#include <cmath>

#include "core/framework/enum_names.h"
#include "economy/currency_mgr.h"
#include "economy/island_info.h"
#include "economy/island_mgr.h"
#include "economy/upgrade_mgr.h"
#include "world/box_proxy.h"
#include "world/island.h"
#include "world/island_view_mgr.h"

namespace app {
namespace {

void CheckAmount(const char* name, double v, std::vector<std::string>& out) {
    // Infinity equals its own rounded value and isn't negative, so isfinite has to catch it. A
    // value of 2.5 rounds to 2 and is reported; 0 and 3 pass.
    if (!std::isfinite(v) || v < 0 || std::nearbyint(v) != v)
        out.push_back(fmt::format("{} is {}, not a whole non-negative number", name, v));
}

void CheckBoxes(const std::vector<game::BoxProxy*>& boxes, const char* kind, std::vector<std::string>& out) {
    for (const game::BoxProxy* box : boxes) {
        // An empty slot in the list isn't an error and is passed over. A box filled exactly to its
        // capacity is fine, while the record number is held to a lower bound alone.
        if (!box) continue;
        if (box->Number() < 0 || box->Number() > box->Capacity())
            out.push_back(fmt::format("{} box {} holds {} of {}", kind, box->ID, box->Number(), box->Capacity()));
        if (box->RecordNumber() < 0)
            out.push_back(fmt::format("{} box {} has record number {}", kind, box->ID, box->RecordNumber()));
    }
}

}  // namespace

std::vector<std::string> CheckInvariants() {
    using namespace game;
    std::vector<std::string> out;
    auto& currency = CurrencyMgr::Instance();
    CheckAmount("gold", currency.Gold(), out);
    CheckAmount("diamond", currency.Diamond(), out);
    CheckAmount("part", currency.Part(), out);

    auto& islands = IslandMgr::Instance();
    if (islands.CurIslandID() < 1 || islands.CurIslandID() > IslandMgr::MaxIslandNumber)
        out.push_back(fmt::format("current island is {}", islands.CurIslandID()));
    if (islands.ResetNumber() < 0) out.push_back(fmt::format("reset number is {}", islands.ResetNumber()));

    for (int id = 1; id <= IslandMgr::MaxIslandNumber; ++id) {
        const IslandInfo* info = islands.GetIslandInfo(id);
        if (!info) {
            out.push_back(fmt::format("island {} has no progress", id));
            // Without progress there are no phases to test, and this island's upgrade levels are
            // skipped too.
            continue;
        }
        for (int p = 0; p <= 4; ++p) {
            const auto phase = static_cast<UpgradePhase>(p);
            const BuildProgress* progress = info->Progress(phase);
            // A phase the island has no progress for is not a finding.
            if (!progress) continue;
            const std::string where = fmt::format("island {} {}", id, EnumName(phase));
            if (progress->CompleteNumber() < 0)
                out.push_back(fmt::format("{} complete number is {}", where, progress->CompleteNumber()));
            // Phases open in a fixed order, and only an open phase completes.
            if (progress->IsComplete() && !progress->CanUpgrade()) out.push_back(where + " is complete but not open");
            // Phase 0 has nothing before it. For the others, OpenedBy names the phase that must
            // come first, and the island must have progress for that one. Grass is the exception:
            // it may open as soon as its predecessor is open, where the rest wait for theirs to be
            // complete.
            if (p > 0 && progress->CanUpgrade()) {
                const BuildProgress* before = info->Progress(IslandInfo::OpenedBy(phase));
                const bool grass = phase == UpgradePhase::Grass;
                if (grass ? !before->CanUpgrade() : !before->IsComplete())
                    out.push_back(fmt::format("{} is open before {} is {}", where, EnumName(before->phase),
                                              grass ? "open" : "complete"));
            }
        }
        // An island without an upgrade group has no levels to check. Levels run from 0 to
        // maxLevel, both included.
        if (const UpgradeInfoGroup* group = UpgradeMgr::Instance().GetGroup(id))
            for (const auto& [phase, byType] : group->upgradeDic)
                for (const auto& [type, upgrade] : byType)
                    if (upgrade->Level() < 0 || upgrade->Level() > upgrade->maxLevel)
                        out.push_back(fmt::format("island {} {} is at level {} of {}", id, EnumName(type),
                                                  upgrade->Level(), upgrade->maxLevel));
    }

    // Exists is asked first so that a check made before there is a view manager doesn't call
    // Instance. With no island built, the box checks are left out.
    if (const Island* island = IslandViewMgr::Exists() ? IslandViewMgr::Instance().curIsland : nullptr) {
        CheckBoxes(island->grassBoxList, "grass", out);
        CheckBoxes(island->brickBoxList, "brick", out);
    }
    return out;
}

}  // namespace app
