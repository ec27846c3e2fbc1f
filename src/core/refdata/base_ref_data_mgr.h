// Loads one table into a record type's cacheMap, named after the type
// (RefUpgradeLvCost -> refdata/upgradelvcost). LoadGeneric finishes at once;
// Co_LoadGeneric is the timed-sequence form that also waits, a frame at a
// time, until no other table load is pending.
//   BaseRefDataMgr::LoadGeneric(RefBoost::cacheMap);
#pragma once

#include <string>

#include <fmt/format.h>

#include "core/assets/local_asset_mgr.h"
#include "core/refdata/d2_table_mgr.h"
#include "platform/log.h"
#include "platform/sequence.h"

namespace game {

class BaseRefDataMgr {
public:
    // Table loads started and not yet finished.
    static inline int pendings = 0;

    template <typename K, typename R>
    static void LoadGeneric(RefCache<K, R>& cacheMap) {
        ++pendings;
        platform::Log::Info(fmt::format("LoadTable:<{0}> start ...", R::TableName()));
        Load(cacheMap);
    }

    template <typename K, typename R>
    static platform::Sequence Co_LoadGeneric(RefCache<K, R>& cacheMap) {
        ++pendings;
        Load(cacheMap);
        while (pendings > 0) co_await platform::NextFrame{};
    }

private:
    template <typename K, typename R>
    static void Load(RefCache<K, R>& cacheMap) {
        LocalAssetMgr::Instance().Load_RefData(R::TableName(), [&cacheMap](const platform::TextAsset* resource) {
            ParsedTable table = D2TableMgr::LoadTable(resource, 2, 3);
            if (D2TableMgr::LoadByTable(cacheMap, table)) --pendings;
        });
    }
};

}  // namespace game
