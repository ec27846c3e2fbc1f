/*
 * Compares the built sprite atlases with the names the rest of the project asks for. Names
 * gathered from template JSON, table columns and a fixed list are looked up in the global
 * SpriteCatalog; further tests check frame geometry, name splitting and the reporting of unknown
 * sprites. The catalogue and the captured log are shared state, so the fixture resets both before
 * a test body runs.
 */
#include "platform/sprites/sprite_catalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/asset_root.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

class SpriteCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        SpriteCatalog::Global().Reset();
        Log::ClearCaptured();
        // Asked after the reset, so the answer does not rest on an earlier test. A skip here keeps
        // the test body from running, while TearDown still runs.
        if (SpriteCatalog::Global().AtlasFile("UI").empty())
            GTEST_SKIP() << "no sprite atlases built (rsvg-convert missing: scripts/install-deps.sh)";
    }
    void TearDown() override { SpriteCatalog::Global().Reset(); }
};

// Walks the JSON value depth first and appends to out, keeping duplicates. {"a": [{"sprite":
// "Atlas/UI/x"}, {"sprite": ""}]} adds one name.
void CollectSprites(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        for (auto& [key, value] : j.items()) {
            if (key == "sprite" && value.is_string()) {
                if (!value.get<std::string>().empty()) out.push_back(value.get<std::string>());
            } else {
                // A "sprite" key that holds an object or array also lands here, so names nested
                // below it are still found; plain values end the recursion.
                CollectSprites(value, out);
            }
        }
    } else if (j.is_array()) {
        for (const auto& v : j) CollectSprites(v, out);
    }
}

// Cells of a table column, data rows only.
std::vector<std::string> Column(const std::string& table, const std::string& column) {
    // Row 2 names the columns and data starts at row 3. A missing file or unknown column gives an
    // empty list, which callers must check, or their loops would pass without testing anything.
    std::vector<std::string> cells;
    const std::optional<std::string> text = AssetRoot::ReadText("refdata/" + table, ".tsv");
    if (!text) return cells;
    std::istringstream in(*text);
    std::string line;
    int lineNo = 0;
    int index = -1;
    while (std::getline(in, line)) {
        ++lineNo;
        std::vector<std::string> row;
        std::stringstream rs(line);
        // Empty cells between tabs are kept, so indexes stay aligned with the header, but a
        // trailing empty cell yields nothing.
        for (std::string c; std::getline(rs, c, '\t');) row.push_back(c);
        if (lineNo == 2)
            for (size_t i = 0; i < row.size(); ++i)
                if (row[i] == column) index = static_cast<int>(i);
        // A row can therefore be shorter than the header, so the index is checked against each
        // row.
        if (lineNo >= 3 && index >= 0 && static_cast<size_t>(index) < row.size() && !row[static_cast<size_t>(index)].empty())
            cells.push_back(row[static_cast<size_t>(index)]);
    }
    return cells;
}

TEST_F(SpriteCatalogTest, EverySpriteTheTemplatesNameIsInAnAtlas) {
    const fs::path templates = AssetRoot::Root() / "templates";
    ASSERT_TRUE(fs::is_directory(templates));
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(templates)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // With exceptions turned off, a syntax error comes back as a discarded value, so the
        // assertion can name the file.
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << entry.path();
        std::vector<std::string> sprites;
        CollectSprites(j, sprites);
        for (const std::string& s : sprites) {
            EXPECT_TRUE(SpriteCatalog::Global().Has(s))
                << fs::relative(entry.path(), AssetRoot::Root()).string() << ": sprite \"" << s
                << "\" is in no atlas (add assets/sprites/<pack>/<name>.svg)";
            ++checked;
        }
    }
    // Guards against passing with nothing tested.
    EXPECT_GT(checked, 0);
}

TEST_F(SpriteCatalogTest, EverySpriteTheCodeAndTablesNameIsInItsPack) {
    // Bare names from the UI pack; the prefix is added at the lookup below, so "money2" is looked
    // up as "Atlas/UI/money2".
    std::vector<std::string> ui = {"island01",   "island02",    "island03",   "Icon_show_w01", "Icon_show_w02",
                                   "Icon_show_w03", "money2",   "diamond_11", "part_line",     "tip!03",
                                   "icon_oil02", "chest_17",    "tip_bad",    "tip_finish",    "tip_upgrade",
                                   "tip_repair"};
    for (const auto& [table, column] : std::vector<std::pair<std::string, std::string>>{
             {"upgrade", "IconName"}, {"shop", "Icon"}, {"ceo", "Icon"}, {"boost", "IconStr"}}) {
        const std::vector<std::string> cells = Column(table, column);
        EXPECT_FALSE(cells.empty()) << table << "." << column;
        ui.insert(ui.end(), cells.begin(), cells.end());
    }
    for (const std::string& name : ui) EXPECT_TRUE(SpriteCatalog::Global().Has("Atlas/UI/" + name)) << name;
    const std::vector<std::string> research = Column("research", "Icon");
    EXPECT_FALSE(research.empty());
    for (const std::string& name : research)
        EXPECT_TRUE(SpriteCatalog::Global().Has("Atlas/UI/Research/" + name)) << name;
}

TEST_F(SpriteCatalogTest, FramesLieInsideTheirAtlasImage) {
    for (const char* pack : {"UI", "UI/Research"}) {
        const std::vector<std::string> names = SpriteCatalog::Global().Names(pack);
        ASSERT_FALSE(names.empty()) << pack;
        const SpriteFrame* first = SpriteCatalog::Global().Find(pack, names.front());
        ASSERT_NE(first, nullptr);
        // The PNG's own header gives the size the JSON claims.
        std::ifstream png(first->imagePath, std::ios::binary);
        ASSERT_TRUE(png) << first->imagePath;
        // 24 bytes cover the PNG signature (8), the IHDR length and type (8), then width and
        // height as big-endian 32-bit numbers at offsets 16 and 20. Bytes 0, 0, 4, 0 make 1024.
        unsigned char header[24] = {};
        png.read(reinterpret_cast<char*>(header), sizeof header);
        const int w = header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19];
        const int h = header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23];
        EXPECT_EQ(w, first->atlasWidth);
        EXPECT_EQ(h, first->atlasHeight);
        for (const std::string& n : names) {
            const SpriteFrame* f = SpriteCatalog::Global().Find(pack, n);
            ASSERT_NE(f, nullptr);
            EXPECT_GT(f->w, 0) << n;
            EXPECT_LE(f->x + f->w, f->atlasWidth) << n;
            EXPECT_LE(f->y + f->h, f->atlasHeight) << n;
            // Borders may meet but not overlap: on a frame 40 wide, 20 + 20 passes and 21 + 20
            // fails.
            EXPECT_LE(f->borderLeft + f->borderRight, f->w) << n;
            EXPECT_LE(f->borderBottom + f->borderTop, f->h) << n;
            // The UV span is the frame's share of the atlas: 64 pixels of 256 is 0.25. The cast
            // keeps the division from truncating.
            EXPECT_FLOAT_EQ(f->uvMax.x - f->uvMin.x, static_cast<float>(f->w) / f->atlasWidth) << n;
        }
    }
    // Buttons stretch by 9 slices, icons do not.
    EXPECT_TRUE(SpriteCatalog::Global().Find("Atlas/UI/btn_green")->Sliced());
    EXPECT_FALSE(SpriteCatalog::Global().Find("Atlas/UI/money2")->Sliced());
}

TEST_F(SpriteCatalogTest, NamesSplitIntoPackAndSprite) {
    struct Case {
        const char* full;
        bool ok;
        const char* pack;
        const char* name;
    };
    // The leading "Atlas/" is optional and the pack runs up to the last slash, so a pack name can
    // itself hold a slash. A missing pack or an empty sprite name is refused.
    const Case cases[] = {
        {"Atlas/UI/money2", true, "UI", "money2"},
        {"UI/money2", true, "UI", "money2"},
        {"Atlas/UI/Research/research_cost", true, "UI/Research", "research_cost"},
        {"money2", false, "", ""},
        {"Atlas/UI/", false, "", ""},
        {"/money2", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string pack, name;
        EXPECT_EQ(SpriteCatalog::SplitName(c.full, pack, name), c.ok) << c.full;
        if (c.ok) {
            EXPECT_EQ(pack, c.pack) << c.full;
            EXPECT_EQ(name, c.name) << c.full;
        }
    }
}

TEST_F(SpriteCatalogTest, AnUnknownSpriteIsNullAndReportedOnce) {
    EXPECT_EQ(SpriteCatalog::Global().Find("Atlas/UI/no_such_icon"), nullptr);
    EXPECT_EQ(SpriteCatalog::Global().Find("Atlas/UI/no_such_icon"), nullptr);
    // The two failed lookups above must share one error line.
    EXPECT_EQ(Log::Count(LogLevel::Error, "no_such_icon"), 1);
    EXPECT_EQ(SpriteCatalog::Global().Find("Atlas/Nope/x"), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Sprite atlas Nope not found"));
    EXPECT_FALSE(SpriteCatalog::Global().Has("Atlas/../x"));
}

}  // namespace
}  // namespace platform
