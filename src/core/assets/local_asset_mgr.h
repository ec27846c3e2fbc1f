// Turns short asset names into resources under the asset root and loads them
// synchronously. A missing resource gives nothing and an error line.
//   LocalAssetMgr::Instance().Load_RefData("upgrade", [](const platform::TextAsset* t) { ... });
#pragma once

#include <functional>
#include <string>

#include "core/framework/singleton.h"
#include "platform/assets/text_asset.h"

namespace game {

class LocalAssetMgr : public Singleton<LocalAssetMgr> {
public:
    using TextCallback = std::function<void(const platform::TextAsset*)>;

    // The table text "refdata/" + name (file refdata/<name>.tsv). Calls `callback`
    // in every case, with null after "Failed Load_RefData from <path>".
    void Load_RefData(const std::string& name, const TextCallback& callback);

private:
    friend class Singleton<LocalAssetMgr>;
    LocalAssetMgr() = default;
};

}  // namespace game
