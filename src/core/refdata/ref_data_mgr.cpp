/*
 * Fills the static record stores, either in one blocking call for four tables or as a coroutine
 * that takes eleven tables in turn, and empties them again through ClearAll.
 */
#include "core/refdata/ref_data_mgr.h"

#include <functional>
#include <vector>

#include "core/framework/co_delegator.h"
#include "core/refdata/ref_tables.h"
#include "platform/log.h"

namespace game {

void RefDataMgr::InitBasic() {
    LoadGeneric(RefShop::cacheMap);
    LoadGeneric(RefUnits::cacheMap);
    LoadGeneric(RefUpgrade::cacheMap);
    LoadGeneric(RefLanguage::cacheMap);
}

platform::Sequence RefDataMgr::Init() {
    platform::Log::Info("RefDataMgr Init Start!!!");
    // Each load is wrapped in a lambda so that its sequence is created only when its turn comes,
    // not all eleven up front.
    const std::vector<std::function<platform::Sequence()>> loads = {
        [] { return Co_LoadGeneric(RefUnits::cacheMap); },
        [] { return Co_LoadGeneric(RefUpgrade::cacheMap); },
        [] { return Co_LoadGeneric(RefUpgradeLvCost::cacheMap); },
        [] { return Co_LoadGeneric(RefTipGift::cacheMap); },
        [] { return Co_LoadGeneric(RefBoost::cacheMap); },
        [] { return Co_LoadGeneric(RefCEO::cacheMap); },
        [] { return Co_LoadGeneric(RefCEOSkill::cacheMap); },
        [] { return Co_LoadGeneric(RefMission::cacheMap); },
        [] { return Co_LoadGeneric(RefResearch::cacheMap); },
        [] { return Co_LoadGeneric(RefShop::cacheMap); },
        [] { return Co_LoadGeneric(RefLanguage::cacheMap); },
    };
    for (const auto& load : loads) {
        platform::SequenceHandle handle = CoDelegator::Instance().StartCo(load());
        // The next load starts only after this one has ended, so two tables are not read at the
        // same time by this sequence.
        co_await handle;
        // A load that finished at once still leaves the frame to the rest of the game.
        co_await platform::NextFrame{};
    }
    platform::Log::Info("RefDataMgr Init End!!!");
}

// Destroys the records, so pointers from GetRef or Find must not be used afterwards. It also
// covers RefSign and RefTask, which neither InitBasic nor Init loads.
void RefDataMgr::ClearAll() {
    RefUnits::cacheMap.Clear();
    RefUpgrade::cacheMap.Clear();
    RefUpgradeLvCost::cacheMap.Clear();
    RefTipGift::cacheMap.Clear();
    RefBoost::cacheMap.Clear();
    RefCEO::cacheMap.Clear();
    RefCEOSkill::cacheMap.Clear();
    RefMission::cacheMap.Clear();
    RefResearch::cacheMap.Clear();
    RefShop::cacheMap.Clear();
    RefLanguage::cacheMap.Clear();
    RefSign::cacheMap.Clear();
    RefTask::cacheMap.Clear();
}

}  // namespace game
