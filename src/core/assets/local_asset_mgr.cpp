#include "core/assets/local_asset_mgr.h"

#include <optional>

#include "core/refdata/ref_data_diag.h"
#include "platform/assets/asset_root.h"

namespace game {
namespace {
constexpr std::string_view kTableExtension = ".tsv";
}

void LocalAssetMgr::Load_RefData(const std::string& name, const TextCallback& callback) {
    const std::string path = "refdata/" + name;
    std::optional<std::string> text = platform::AssetRoot::ReadText(path, kTableExtension);
    if (!text) {
        // Name the file when the name is acceptable: that is what a designer looks for.
        std::string shown = path;
        if (platform::AssetRoot::RefusalReason(path).empty())
            if (auto file = platform::AssetRoot::Resolve(path, kTableExtension)) shown = file->string();
        RefDataDiag::Error(name, 0, "Failed Load_RefData from " + shown);
        if (callback) callback(nullptr);
        return;
    }
    platform::TextAsset asset{name, std::move(*text)};
    if (callback) callback(&asset);
}

}  // namespace game
