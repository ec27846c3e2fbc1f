/*
 * Builds a resource name from a fixed or given folder and a short name, then reads the text, loads
 * a template or only checks that a file is there. The three template loaders meet in LoadTemplate,
 * which keeps what it loaded in m_templates. Sprites, materials, textures and music come back as
 * resource names, not as loaded data. SpriteUtil puts such a name on an image.
 */
#include "core/assets/local_asset_mgr.h"

#include <filesystem>
#include <initializer_list>
#include <optional>

#include "core/refdata/ref_data_diag.h"
#include "platform/assets/asset_root.h"
#include "platform/log.h"
#include "platform/sprites/sprite_catalog.h"
#include "platform/template/template_library.h"
#include "platform/ui/graphic.h"

namespace game {
namespace {
constexpr std::string_view kTableExtension = ".tsv";

// True when the resource exists with one of the extensions. Refused names are
// logged by the asset root and count as missing.
bool ResourceExists(const std::string& resource, std::initializer_list<std::string_view> extensions) {
    // A refused name is handled before the loop, so its reason is logged once and not once per
    // extension. The list must not be empty, because its first entry is read here.
    if (!platform::AssetRoot::RefusalReason(resource).empty()) {
        platform::AssetRoot::Resolve(resource, *extensions.begin());  // logs why
        return false;
    }
    for (std::string_view ext : extensions) {
        auto file = platform::AssetRoot::Resolve(resource, ext);
        // With an error_code the check returns false on a file system error instead of throwing,
        // and the next extension is tried.
        std::error_code ec;
        if (file && std::filesystem::is_regular_file(*file, ec)) return true;
    }
    return false;
}
}  // namespace

void LocalAssetMgr::Load_RefData(const std::string& name, const TextCallback& callback) {
    const std::string path = "refdata/" + name;
    std::optional<std::string> text = platform::AssetRoot::ReadText(path, kTableExtension);
    if (!text) {
        // Name the file when the name is acceptable: that is what a designer looks for.
        std::string shown = path;
        // Resolve logs a refused name, so it is asked only about accepted ones; otherwise the
        // message shows the resource name.
        if (platform::AssetRoot::RefusalReason(path).empty())
            if (auto file = platform::AssetRoot::Resolve(path, kTableExtension)) shown = file->string();
        RefDataDiag::Error(name, 0, "Failed Load_RefData from " + shown);
        if (callback) callback(nullptr);
        return;
    }
    // The asset lives on this stack frame, so the pointer is valid only during the callback, which
    // must copy any text it wants to keep.
    platform::TextAsset asset{name, std::move(*text)};
    if (callback) callback(&asset);
}

LocalAssetMgr::TemplatePtr LocalAssetMgr::LoadTemplate(const std::string& resource, const std::string& errorText) {
    // The key is the full resource name, so Load_UI("Main") and Load_UIPrefab("Win_Main") share
    // the entry "ui/Win_Main".
    if (auto it = m_templates.find(resource); it != m_templates.end()) return it->second;
    TemplatePtr tpl = platform::TemplateLibrary::Global().Load(resource);
    // A failure is not stored, so a later call tries the load again.
    if (!tpl) {
        platform::Log::Error(errorText);
        return nullptr;
    }
    m_templates.emplace(resource, tpl);
    return tpl;
}

LocalAssetMgr::TemplatePtr LocalAssetMgr::Load_UI(const std::string& name) {
    const std::string path = "ui/Win_" + name;
    return LoadTemplate(path, "Failed UIPrb_Local from " + path);
}

LocalAssetMgr::TemplatePtr LocalAssetMgr::Load_UIPrefab(const std::string& name) {
    const std::string path = "ui/" + name;
    return LoadTemplate(path, "Failed Load_UIPrefab from " + path);
}

LocalAssetMgr::TemplatePtr LocalAssetMgr::Load_Prefab(const std::string& path, const std::string& name) {
    const std::string resource = path.empty() ? name : path + "/" + name;
    return LoadTemplate(resource, "Failed Load_Prefab from " + resource);
}

std::optional<std::string> LocalAssetMgr::Load_UISprite(const std::string& pack, const std::string& name) {
    const std::string resource = "Atlas/" + pack + "/" + name;
    if (name.empty()) {
        platform::Log::Error("Load_UISprite: sprite = " + name + ", failed!");
        return std::nullopt;
    }
    // A sprite of the pack's atlas, or a loose picture file of that name.
    if (platform::SpriteCatalog::Global().Has(resource)) return resource;
    if (ResourceExists(resource, {".png"})) return resource;
    platform::Log::Error("Load_UISprite: sprite = " + name + ", failed!");
    return std::nullopt;
}

std::optional<std::string> LocalAssetMgr::Load_Asset(AssetKind kind, const std::string& path,
                                                     const std::string& name) {
    const std::string resource = path + "/" + name;
    // A texture may be .png or .jpg; the returned name has no extension and does not tell which
    // one matched.
    const bool found = kind == AssetKind::Material ? ResourceExists(resource, {".mat"})
                                                   : ResourceExists(resource, {".png", ".jpg"});
    if (!name.empty() && found) return resource;
    platform::Log::Error("Failed Load_Asset from " + resource);
    return std::nullopt;
}

std::optional<std::string> LocalAssetMgr::Load_Music(const std::string& name) {
    const std::string resource = "Sound/" + name;
    if (!name.empty() && ResourceExists(resource, {".ogg", ".wav"})) return resource;
    platform::Log::Error("Failed Load_Music from " + resource);
    return std::nullopt;
}

void SpriteUtil::SetSprite(platform::Image* target, const std::string& name, const std::string& pack) {
    std::optional<std::string> sprite = LocalAssetMgr::Instance().Load_UISprite(pack, name);
    // Load_UISprite has already logged the name; this line adds the pack. The lookup and its
    // errors come even with a null target, and a missing sprite sets an empty name.
    if (!sprite) platform::Log::Error("Sprite is null " + pack + "/" + name);
    if (target) target->SetSprite(sprite.value_or(std::string()));
}

}  // namespace game
