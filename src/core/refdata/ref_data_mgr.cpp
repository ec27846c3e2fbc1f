#include "core/refdata/ref_data_mgr.h"

#include "platform/log.h"

namespace game {

void RefDataMgr::InitBasic() {}

platform::Sequence RefDataMgr::Init() {
    platform::Log::Info("RefDataMgr Init Start!!!");
    co_await platform::NextFrame();
    platform::Log::Info("RefDataMgr Init End!!!");
}

}  // namespace game
