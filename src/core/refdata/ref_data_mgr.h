// Loads the data tables at start-up: four at once (InitBasic), then all
// eleven, one per frame, as a timed sequence (Init). Start Init through
// CoDelegator and wait on its handle; the tables are complete when it ends.
#pragma once

#include "core/framework/singleton.h"
#include "core/refdata/base_ref_data_mgr.h"
#include "platform/sequence.h"

namespace game {

class RefDataMgr : public BaseRefDataMgr, public Singleton<RefDataMgr> {
public:
    void InitBasic();
    platform::Sequence Init();

    // Empties the store of every record type (tests and the data check).
    static void ClearAll();

private:
    friend class Singleton<RefDataMgr>;
    RefDataMgr() = default;
};

}  // namespace game
