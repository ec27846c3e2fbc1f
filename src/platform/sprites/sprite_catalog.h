// The sprite atlases: which atlas image holds a sprite and where. Sprites are
// named "Atlas/{pack}/{name}" (or "{pack}/{name}"): "Atlas/UI/money2",
// "UI/Research/research_cost". Each pack is an atlas built from the SVG icons
// under assets/sprites/{pack}/ (tools/sprites/build_atlas.py, run by the build):
// Atlas/{pack}.png + Atlas/{pack}.json, looked for under the asset root first,
// then in the build's generated assets dir.
//   if (const SpriteFrame* f = SpriteCatalog::Global().Find("Atlas/UI/money2")) draw(f->imagePath, f->uvMin, f->uvMax);
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

struct SpriteFrame {
    std::string pack;
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;  // pixels from the atlas image's top-left corner
    // 9-slice borders in pixels; all zero when the sprite does not stretch.
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    glm::vec2 uvMin{0.f};  // top-left (u right, v down from the image's top row)
    glm::vec2 uvMax{0.f};  // bottom-right
    std::string imagePath;  // the atlas PNG
    int atlasWidth = 0, atlasHeight = 0;
    bool Sliced() const { return borderLeft || borderBottom || borderRight || borderTop; }
};

class SpriteCatalog {
public:
    static SpriteCatalog& Global();

    // Null (and one error line per name) when the sprite is in no atlas.
    const SpriteFrame* Find(std::string_view spriteName);
    const SpriteFrame* Find(std::string_view pack, std::string_view name);
    // Whether an atlas has the sprite; nothing is logged.
    bool Has(std::string_view spriteName);
    // Pack and name of "Atlas/UI/Research/x" / "UI/x"; false for a name without a pack.
    static bool SplitName(std::string_view spriteName, std::string& pack, std::string& name);
    // The sprite names of a pack (empty when the pack has no atlas).
    std::vector<std::string> Names(std::string_view pack);
    // Where the pack's atlas was read from; empty when none was found.
    std::string AtlasFile(std::string_view pack);

    // Forgets every loaded atlas (tests, or after the assets changed).
    void Reset();
    // The generated assets dir searched after the asset root (default: the build's).
    static void SetGeneratedRoot(const std::filesystem::path& dir);
    static std::filesystem::path GeneratedRoot();

private:
    struct Pack {
        std::string file;
        std::map<std::string, SpriteFrame, std::less<>> sprites;
    };
    const Pack& LoadPack(std::string_view pack);

    std::map<std::string, Pack, std::less<>> m_packs;
    std::set<std::string, std::less<>> m_reported;
};

}  // namespace platform
