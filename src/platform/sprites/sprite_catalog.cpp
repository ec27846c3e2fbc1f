/*
 * Reads atlas descriptions on demand and answers sprite lookups from them. A full name is split
 * into pack and sprite, then LoadPack parses that pack's JSON on first use and caches the outcome,
 * found or not. Lookups, name lists and the atlas path all go through that cache. Returned
 * SpriteFrame pointers point into it, so they are valid only until Reset.
 */
#include "platform/sprites/sprite_catalog.h"

#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/assets/asset_root.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

fs::path& GeneratedOverride() {
    static fs::path dir;
    return dir;
}

// A missing key, a string or a fraction such as 12.5 reads as 0, so one odd number does not throw
// and lose the whole atlas.
int IntAt(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : 0;
}

}  // namespace

SpriteCatalog& SpriteCatalog::Global() {
    static SpriteCatalog catalog;
    return catalog;
}

void SpriteCatalog::SetGeneratedRoot(const fs::path& dir) {
    GeneratedOverride() = dir;
    // Cached packs, including the empty ones left by failed searches, would otherwise hide what
    // the new directory holds.
    Global().Reset();
}

fs::path SpriteCatalog::GeneratedRoot() {
    // An empty override means none is set, so passing an empty path to SetGeneratedRoot brings
    // back the build's default.
    if (!GeneratedOverride().empty()) return GeneratedOverride();
#ifdef ISLEWORKS_GENERATED_ASSETS
    return fs::path(ISLEWORKS_GENERATED_ASSETS);
#else
    return {};
#endif
}

void SpriteCatalog::Reset() {
    m_packs.clear();
    m_reported.clear();
}

bool SpriteCatalog::SplitName(std::string_view spriteName, std::string& pack, std::string& name) {
    if (spriteName.rfind("Atlas/", 0) == 0) spriteName.remove_prefix(6);
    // The last slash divides, since packs can be nested: "Atlas/UI/Research/x" gives pack
    // "UI/Research" and name "x". "money2", "/x" and "UI/" are refused because one half would be
    // missing.
    const size_t slash = spriteName.rfind('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == spriteName.size()) return false;
    pack.assign(spriteName.substr(0, slash));
    name.assign(spriteName.substr(slash + 1));
    return true;
}

const SpriteCatalog::Pack& SpriteCatalog::LoadPack(std::string_view packName) {
    auto it = m_packs.find(packName);
    if (it != m_packs.end()) return it->second;
    // The entry is inserted before anything is read, so a pack without an atlas stays cached as
    // empty and the disk is not searched on every lookup. Map references stay valid as other packs
    // are added.
    Pack& pack = m_packs[std::string(packName)];
    const std::string resource = "Atlas/" + std::string(packName);
    // Returning here also keeps a refused name from being joined to the generated root below.
    if (!AssetRoot::RefusalReason(resource).empty()) {
        AssetRoot::Resolve(resource, ".json");  // logs why
        return pack;
    }
    std::vector<fs::path> candidates;
    if (auto p = AssetRoot::Resolve(resource, ".json")) candidates.push_back(*p);
    if (const fs::path gen = GeneratedRoot(); !gen.empty()) candidates.push_back(gen / (resource + ".json"));
    // The first usable description wins; a missing or malformed one falls through to the next
    // candidate.
    for (const fs::path& file : candidates) {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        std::ifstream in(file);
        // With exceptions turned off, a syntax error comes back as a discarded value, which the
        // next check catches.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("sprites") || !j["sprites"].is_object()) {
            Log::Error("Sprite atlas " + file.string() + ": not an atlas description");
            continue;
        }
        pack.file = file.string();
        const std::string image = (file.parent_path() / j.value("image", std::string())).string();
        const int aw = IntAt(j, "width"), ah = IntAt(j, "height");
        for (auto& [name, s] : j["sprites"].items()) {
            SpriteFrame f;
            f.pack = std::string(packName);
            f.name = name;
            f.x = IntAt(s, "x");
            f.y = IntAt(s, "y");
            f.w = IntAt(s, "w");
            f.h = IntAt(s, "h");
            // The array order is left, bottom, right, top. Any other length leaves the borders at
            // zero, so the sprite is not sliced.
            if (auto b = s.find("border"); b != s.end() && b->is_array() && b->size() == 4) {
                f.borderLeft = (*b)[0].get<int>();
                f.borderBottom = (*b)[1].get<int>();
                f.borderRight = (*b)[2].get<int>();
                f.borderTop = (*b)[3].get<int>();
            }
            f.imagePath = image;
            f.atlasWidth = aw;
            f.atlasHeight = ah;
            // In an atlas 256 wide, x 32 and w 64 give u from 0.125 to 0.375. Without a valid
            // atlas size the UVs stay zero, avoiding a division by zero.
            if (aw > 0 && ah > 0) {
                f.uvMin = {static_cast<float>(f.x) / aw, static_cast<float>(f.y) / ah};
                f.uvMax = {static_cast<float>(f.x + f.w) / aw, static_cast<float>(f.y + f.h) / ah};
            }
            pack.sprites.emplace(name, std::move(f));
        }
        break;
    }
    return pack;
}

const SpriteFrame* SpriteCatalog::Find(std::string_view packName, std::string_view name) {
    const Pack& pack = LoadPack(packName);
    auto it = pack.sprites.find(name);
    if (it != pack.sprites.end()) return &it->second;
    const std::string full = std::string(packName) + "/" + std::string(name);
    // insert reports true only for a new name, so a sprite missing every frame is logged once
    // until Reset. The joined name has no "Atlas/" prefix, so both spellings share that one
    // report.
    if (m_reported.insert(full).second)
        Log::Error(pack.file.empty() ? "Sprite atlas " + std::string(packName) + " not found (sprite " + full + ")"
                                     : "Sprite " + full + " is not in " + pack.file);
    return nullptr;
}

const SpriteFrame* SpriteCatalog::Find(std::string_view spriteName) {
    std::string pack, name;
    if (!SplitName(spriteName, pack, name)) {
        if (m_reported.insert(std::string(spriteName)).second)
            Log::Error("Sprite name \"" + std::string(spriteName) + "\" names no atlas");
        return nullptr;
    }
    return Find(pack, name);
}

bool SpriteCatalog::Has(std::string_view spriteName) {
    std::string pack, name;
    if (!SplitName(spriteName, pack, name)) return false;
    const Pack& p = LoadPack(pack);
    // A miss is not added to m_reported, so a later Find of the same name still logs it.
    return p.sprites.find(name) != p.sprites.end();
}

std::vector<std::string> SpriteCatalog::Names(std::string_view packName) {
    std::vector<std::string> names;
    for (const auto& [name, f] : LoadPack(packName).sprites) names.push_back(name);
    return names;
}

std::string SpriteCatalog::AtlasFile(std::string_view packName) { return LoadPack(packName).file; }

}  // namespace platform
