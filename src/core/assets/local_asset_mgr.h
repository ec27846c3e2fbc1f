// Turns short asset names into resources under the asset root and loads them
// synchronously: tables, window and scene object templates, sprites,
// materials, textures and music. A missing resource gives nothing and an error line.
//   LocalAssetMgr::Instance().Load_RefData("upgrade", [](const platform::TextAsset* t) { ... });
//   auto tpl = LocalAssetMgr::Instance().Load_UI("MainWindow");   // templates/ui/Win_MainWindow.json
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/framework/singleton.h"
#include "platform/assets/text_asset.h"

namespace platform {
class Image;
class Template;
}  // namespace platform

namespace game {

// Typed assets loaded by folder and name (Load_Asset).
enum class AssetKind { Material, Texture };

class LocalAssetMgr : public Singleton<LocalAssetMgr> {
public:
    using TextCallback = std::function<void(const platform::TextAsset*)>;
    using TemplatePtr = std::shared_ptr<const platform::Template>;

    // The table text "refdata/" + name (file refdata/<name>.tsv). Calls `callback`
    // in every case, with null after "Failed Load_RefData from <path>".
    void Load_RefData(const std::string& name, const TextCallback& callback);

    // The window template "ui/Win_" + name; null after "Failed UIPrb_Local from ui/Win_<name>".
    TemplatePtr Load_UI(const std::string& name);
    // A small UI template "ui/" + name ("WindowMask", "WindowClose", the UI root);
    // null after "Failed Load_UIPrefab from ui/<name>".
    TemplatePtr Load_UIPrefab(const std::string& name);
    // A scene object template path + "/" + name (name alone for an empty path)
    // under the template folder; null after "Failed Load_Prefab from <resource>".
    TemplatePtr Load_Prefab(const std::string& path, const std::string& name);

    // The sprite "Atlas/{pack}/{name}" (file .png) as the name an Image shows;
    // none after "Load_UISprite: sprite = <name>, failed!".
    std::optional<std::string> Load_UISprite(const std::string& pack, const std::string& name);
    // A material (file .mat) or texture (file .png) path + "/" + name; none after
    // "Failed Load_Asset from <path>/<name>".
    std::optional<std::string> Load_Asset(AssetKind kind, const std::string& path, const std::string& name);
    // The audio clip "Sound/" + name (file .ogg or .wav); none after "Failed Load_Music from Sound/<name>".
    std::optional<std::string> Load_Music(const std::string& name);

    // Templates loaded so far, by resource name.
    size_t CachedTemplateCount() const { return m_templates.size(); }

private:
    friend class Singleton<LocalAssetMgr>;
    LocalAssetMgr() = default;
    TemplatePtr LoadTemplate(const std::string& resource, const std::string& errorText);

    std::map<std::string, TemplatePtr, std::less<>> m_templates;
};

class SpriteUtil {
public:
    // Shows the sprite `name` of atlas `pack` on the image; a missing sprite
    // leaves the image without one and logs "Sprite is null <pack>/<name>".
    static void SetSprite(platform::Image* target, const std::string& name, const std::string& pack);
};

}  // namespace game
