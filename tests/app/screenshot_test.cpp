// Pictures of the running game: a fresh game after a few seconds and one with
// the Sand phase done (its land raised), drawn offscreen with the real
// renderer, in process and through `isleworks screenshot`. Plain UI images
// must show their colour where their rect is, unless something drawn later
// covers that spot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/console.h"
#include "app/game_host.h"
#include "app/screenshot.h"
#include "core/framework/singleton.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/effects/mesh_renderer.h"
#include "platform/input/headless_input_feeder.h"
#include "platform/kv/sqlite_key_value_store.h"
#include "platform/log.h"
#include "platform/render/gl/scene_snapshot.h"
#include "platform/render/material.h"
#include "platform/render/mesh_shape.h"
#include "platform/scene/node.h"
#include "platform/sprites/sprite_catalog.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_raycaster.h"
#include "units/grass_material.h"

namespace {

namespace fs = std::filesystem;
using platform::PixelImage;

// The same fixed time serves the in-process games and the saves that the command-line tests open
// again.
constexpr int64_t kClock = 1767225600;
// World 1 has 301 sand points; the developer key A fills one per frame while held.
constexpr int kWorld1Sand = 301;
// This is 59 frames more than the 301 points need, so the filling may start a little late and
// still finish.
constexpr int kSandFrames = 360;

// Screen y counts up from the bottom while image rows count down from the top, so y is flipped: in
// a picture 1334 high, y 0 reads row 1333 and y 1333 reads row 0. Points outside the picture are
// clamped and read the nearest edge pixel.
glm::ivec4 PixelAt(const PixelImage& img, glm::vec2 screen) {
    const int x = std::clamp(static_cast<int>(screen.x), 0, img.width - 1);
    const int y = std::clamp(img.height - 1 - static_cast<int>(screen.y), 0, img.height - 1);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

void ExpectNotBlank(const PixelImage& img) {
    ASSERT_EQ(img.width, 750);
    ASSERT_EQ(img.height, 1334);
    // Pixels are counted by red, green and blue packed into one number. Alpha is left out, so it
    // can't make two equal colours look different.
    std::map<uint32_t, size_t> counts;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4)
        ++counts[(uint32_t{img.rgba[i]} << 16) | (uint32_t{img.rgba[i + 1]} << 8) | img.rgba[i + 2]];
    size_t most = 0;
    for (const auto& [c, n] : counts) most = std::max(most, n);
    EXPECT_GE(counts.size(), 8u) << "hardly any colours";
    // The picture has 1000500 pixels, so a single colour may cover at most about 850000 of them.
    EXPECT_LT(static_cast<double>(most) / static_cast<double>(img.width * img.height), 0.85) << "one colour fills the picture";
}

// The edges belong to the box, so a point exactly on a border counts as inside.
struct ScreenBox {
    glm::vec2 lo, hi;
    bool Contains(glm::vec2 p) const { return p.x >= lo.x && p.y >= lo.y && p.x <= hi.x && p.y <= hi.y; }
};

ScreenBox BoxOf(const platform::Graphic& g) {
    // The box starts inside out, so the first corner sets both ends. The result is parallel to the
    // screen axes and is larger than the rectangle itself when that is rotated.
    ScreenBox b{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const glm::vec3& c : g.Rect()->WorldCorners()) {
        b.lo = glm::min(b.lo, glm::vec2(c));
        b.hi = glm::max(b.hi, glm::vec2(c));
    }
    return b;
}

// Every opaque plain image on a screen canvas whose centre nothing later covers
// must show its own colour there. Returns how many were checked.
int CheckUiPlacement(platform::Scene& scene, const PixelImage& img) {
    // The list runs in drawing order, so whatever can cover an image stands after it. Graphics
    // that are not judged themselves, such as texts and sprites, stay in the list because they
    // still cover others.
    std::vector<const platform::Graphic*> order;
    for (const platform::UiCanvasBatch& b : platform::CollectUiDrawOrder(scene)) {
        // Only overlay canvases are taken, since the corners of their graphics are used directly
        // as screen pixels here.
        if (!b.canvas->IsOverlay()) continue;
        order.insert(order.end(), b.graphics.begin(), b.graphics.end());
    }
    int checked = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const auto* image = dynamic_cast<const platform::Image*>(order[i]);
        if (!image || !image->Rect() || image->Type() == platform::ImageType::Filled) continue;
        // Sprites draw their picture, tinted; only plain rectangles show their colour as it is.
        if (!image->Sprite().empty() && platform::SpriteCatalog::Global().Has(image->Sprite())) continue;
        const platform::Color c = image->DrawColor();
        // A translucent image mixes with what lies behind it, so its own colour can't be expected
        // in the picture.
        if (c.a < 0.999f) continue;
        const ScreenBox box = BoxOf(*image);
        if (box.hi.x - box.lo.x < 8.f || box.hi.y - box.lo.y < 8.f) continue;
        const glm::vec2 centre = (box.lo + box.hi) * 0.5f;
        if (centre.x < 0 || centre.y < 0 || centre.x >= img.width || centre.y >= img.height) continue;
        bool covered = false;
        // Any later box over the centre rules the image out, even if that graphic is transparent
        // there. The check would rather skip an image than blame it for a neighbour's pixels.
        for (size_t j = i + 1; j < order.size() && !covered; ++j) covered = BoxOf(*order[j]).Contains(centre);
        // The walk starts at the image's own node and goes up to the root, because a mask on any
        // ancestor can clip it.
        for (const platform::Node* n = image->GetNode(); n && !covered; n = n->Parent())
            if (n->GetComponent<platform::RectMask>()) covered = true;  // clipped images: not judged here
        if (covered) continue;
        const glm::ivec4 p = PixelAt(img, centre);
        const glm::ivec3 want = glm::ivec3(glm::round(glm::vec3(c.r, c.g, c.b) * 255.f));
        // The limit is on the three channel differences added up, so 3 off in each channel still
        // passes and 4 off in each does not.
        EXPECT_LE(std::abs(p.r - want.r) + std::abs(p.g - want.g) + std::abs(p.b - want.b), 9)
            << "image " << image->GetNode()->Name() << " at (" << centre.x << ", " << centre.y << ") shows " << p.r
            << "," << p.g << "," << p.b;
        ++checked;
    }
    return checked;
}

// Asks this node for the path first and then searches its children in order, depth first. A path
// may therefore start at any depth, and when several places match, the first one found wins.
platform::Node* FindPath(platform::Node* n, const std::string& path) {
    if (platform::Node* hit = n->Find(path)) return hit;
    for (size_t i = 0; i < n->ChildCount(); ++i)
        if (platform::Node* hit = FindPath(n->Child(i), path)) return hit;
    return nullptr;
}

// Tries the roots in scene order and returns null when none of them leads to the path, so callers
// check the result before using it.
platform::Node* FindInScene(platform::Scene& scene, const std::string& path) {
    for (size_t i = 0; i < scene.RootCount(); ++i)
        if (platform::Node* hit = FindPath(scene.Root(i), path)) return hit;
    return nullptr;
}

class GameScreenshotTest : public ::testing::Test {
protected:
    // Each test calls this itself before it touches the host, which is null until then. The save
    // lives in memory, so every test begins a fresh game and leaves no save file behind.
    void Start() {
        platform::Log::SetEchoToStderr(false);
        app::GameOptions options;
        options.memorySave = true;
        options.clockUnixSeconds = kClock;
        host = std::make_unique<app::GameHost>(options);
    }
    void TearDown() override { host.reset(); }

    // Failures are recorded with EXPECT because ASSERT returns without a value and won't compile
    // in a function that returns an image. Each call sets up its own snapshot at the current
    // screen size.
    PixelImage Shoot() {
        platform::SceneSnapshot snap;
        std::string error;
        EXPECT_TRUE(snap.Create(platform::Screen::Width(), platform::Screen::Height(), error)) << error;
        PixelImage img;
        EXPECT_TRUE(snap.Render(host->Engine().GetScene(), platform::Camera::Main(), &img));
        return img;
    }

    std::unique_ptr<app::GameHost> host;
};

TEST_F(GameScreenshotTest, FreshGameShowsTheWorldAndPlacesTheUi) {
    Start();
    host->StepSeconds(3);
    ASSERT_NE(platform::Camera::Main(), nullptr);
    const PixelImage img = Shoot();
    ExpectNotBlank(img);
    CheckUiPlacement(host->Engine().GetScene(), img);
    // Wherever no screen UI lies, the scene fills the view (sea or land, never the clear colour).
    std::vector<ScreenBox> ui;
    for (const platform::UiCanvasBatch& b : platform::CollectUiDrawOrder(host->Engine().GetScene()))
        if (b.canvas->IsOverlay())
            for (const platform::Graphic* g : b.graphics) ui.push_back(BoxOf(*g));
    const glm::ivec3 clear(26, 46, 71);
    int free = 0, scene = 0;
    // Samples lie 40 pixels apart, starting 20 in from the edge: 19 columns by 33 rows, 627 points
    // before those under the UI are dropped.
    for (int y = 20; y < img.height; y += 40)
        for (int x = 20; x < img.width; x += 40) {
            const glm::vec2 p(x, y);
            if (std::any_of(ui.begin(), ui.end(), [&](const ScreenBox& b) { return b.Contains(p); })) continue;
            ++free;
            const glm::ivec4 c = PixelAt(img, p);
            // A sample counts as scene when its channel differences from the clear colour add up
            // to more than 12.
            if (std::abs(c.r - clear.r) + std::abs(c.g - clear.g) + std::abs(c.b - clear.b) > 12) ++scene;
        }
    // With hardly any free samples the share below would prove little, so their number is checked
    // first.
    ASSERT_GT(free, 20);
    // Nine in ten is worked out in whole numbers and rounds down: of 21 free samples, 18 must show
    // the scene.
    EXPECT_GE(scene, free * 9 / 10) << scene << " of " << free << " free samples show the scene";
}

TEST_F(GameScreenshotTest, SandDoneRaisesTheLand) {
    Start();
    host->StepSeconds(2);
    host->Engine().HeadlessInput()->HoldKey("A", kSandFrames);
    // One frame more than the key is held, so the game also runs a frame after its release.
    host->StepFrames(kSandFrames + 1);
    host->StepSeconds(4);  // the last points finish rising
    const PixelImage img = Shoot();
    ExpectNotBlank(img);
    CheckUiPlacement(host->Engine().GetScene(), img);
    // Every sand point stands at its height, and the island's middle shows sand, not sea.
    platform::Node* point = FindInScene(host->Engine().GetScene(), "Island/Sand/Island/1/Point000");
    ASSERT_NE(point, nullptr);
    EXPECT_GT(point->Position().y, 0.f) << "the filled point is still under water";
    platform::Node* finish = FindInScene(host->Engine().GetScene(), "Island/Sand/Finish");
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(finish->ActiveInHierarchy());
    // The world point is projected to the screen first. The result counts y from the bottom, as
    // the pixel reader expects.
    const glm::vec3 s = platform::Camera::Main()->WorldToScreenPoint({-40.f, 2.f, 40.f});
    const glm::ivec4 p = PixelAt(img, {s.x, s.y});
    // Sand is recognised by a range and not by one exact colour, which leaves room for light and
    // shading. The dark blue clear colour already fails on red.
    EXPECT_TRUE(p.r > 180 && p.g > 150 && p.b < 170) << "no sand in the island's middle: " << p.r << "," << p.g << "," << p.b;
}

TEST_F(GameScreenshotTest, ConsoleDrawsTheCurrentFrame) {
    Start();
    app::Console console(*host);
    console.Execute("seconds 2");
    // The figures are asked for before this console has written any picture, so they can't depend
    // on an earlier render png command.
    const auto stats = nlohmann::json::parse(console.Execute("render stats"));
    EXPECT_GT(stats["meshes"].get<int>(), 100);
    EXPECT_GT(stats["draw_calls"].get<int>(), 3);
    const fs::path file = fs::temp_directory_path() / ("isleworks-console-render-" + std::to_string(::getpid()) + ".png");
    const auto png = nlohmann::json::parse(console.Execute("render png " + file.string()));
    EXPECT_EQ(png["width"], 750);
    PixelImage img;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(file.string(), img, error)) << error;
    // The picture is judged after being read back from disk, so the written file is tested along
    // with the drawing.
    ExpectNotBlank(img);
    fs::remove(file);
    EXPECT_EQ(console.Execute("render png /no/such/dir/x.png").rfind("error:", 0), 0u);
}

// Collects nodes that carry both a renderer and a shape, parents before children. An inactive node
// ends the search of its whole branch.
void MeshRenderers(platform::Node* n, std::vector<platform::Node*>& out) {
    if (!n->ActiveInHierarchy()) return;
    if (n->GetComponent<platform::MeshRenderer>() && n->GetComponent<platform::MeshShape>()) out.push_back(n);
    for (size_t i = 0; i < n->ChildCount(); ++i) MeshRenderers(n->Child(i), out);
}

TEST_F(GameScreenshotTest, CarriedGrassWearsTheIslandsGrassMaterial) {
    Start();
    // The commands below need the island built and the tables loaded, so the game is stepped until
    // it is ready.
    ASSERT_TRUE(app::StepUntilReady(*host));
    app::Console console(*host);
    // Gold comes first to pay for the workers, then the sand and the grass are completed in that
    // order. An answer that starts with an error stops the test here.
    for (const char* line : {"give gold 1000000000000", "phase complete Sand", "phase complete Grass"})
        ASSERT_EQ(console.Execute(line).rfind("error", 0), std::string::npos) << line;
    // The answers are not looked at. If no worker were bought, the check for an empty list further
    // down would fail.
    for (int i = 0; i < 5; ++i) console.Execute("upgrade GrassWorkerNumber");
    host->StepSeconds(12);  // the workers pick their rolls up
    const std::string* material = game::GrassMaterial(1);
    ASSERT_NE(material, nullptr);
    platform::MaterialLibrary library;
    const platform::Material* grass = library.Find(*material);
    // The material must exist and have a colour of its own, because that colour is dereferenced
    // for every comparison below.
    ASSERT_TRUE(grass && grass->color);

    std::vector<platform::Node*> dressed;
    for (size_t i = 0; i < host->Engine().GetScene().RootCount(); ++i)
        MeshRenderers(host->Engine().GetScene().Root(i), dressed);
    // Keeps just the nodes whose renderer names the grass material. The renderer can be used
    // without a null check because the collector took only nodes that have one.
    dressed.erase(std::remove_if(dressed.begin(), dressed.end(),
                                 [&](platform::Node* n) {
                                     return n->GetComponent<platform::MeshRenderer>()->material != *material;
                                 }),
                  dressed.end());
    ASSERT_FALSE(dressed.empty()) << "no carried grass in the scene";

    platform::SceneSnapshot snap;
    std::string error;
    ASSERT_TRUE(snap.Create(platform::Screen::Width(), platform::Screen::Height(), error)) << error;
    // No image is asked for: the test reads the batches of the last frame, which hold each
    // instance's colour before lighting can change it in a pixel.
    ASSERT_TRUE(snap.Render(host->Engine().GetScene(), platform::Camera::Main(), nullptr));
    // Each dressed roll is drawn in the material's colour, not its template's.
    for (platform::Node* n : dressed) {
        const auto* shape = n->GetComponent<platform::MeshShape>();
        // If template and material had the same colour, the comparison below would pass whichever
        // was used, so they must differ first.
        ASSERT_GT(glm::length(glm::vec3(shape->color - *grass->color)), 0.05f) << "the template already has that colour";
        // The fourth column of this matrix is the position, and that is how the drawn instance is
        // matched to its node.
        const glm::mat4 world = shape->WorldMatrix();
        int found = 0;
        for (const platform::MeshBatch& b : snap.LastFrame().batches)
            for (const platform::MeshInstance& m : b.instances)
                if (glm::length(glm::vec3(m.world[3] - world[3])) < 1e-4f) {
                    ++found;
                    EXPECT_LT(glm::length(m.color - *grass->color), 1e-4f) << n->Name();
                }
        // Exactly one instance must stand there. None would mean the roll was not drawn, and two
        // would leave open which one the colour check was about.
        EXPECT_EQ(found, 1) << n->Name();
    }
    // The console counts material meshes over its whole drawing, so the rolls found here are a
    // lower bound and not the exact number.
    EXPECT_GE(nlohmann::json::parse(console.Execute("render stats"))["material_meshes"].get<size_t>(), dressed.size());
}

// The command line: the same pictures written as PNG files, without any display.
class ScreenshotCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("isleworks-shot-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Both display variables are removed from the child's environment, so a desktop session on the
    // test machine can't help it draw. Standard output and errors share one file that each run
    // overwrites. The result is -1 when the process did not exit normally.
    int Run(const std::string& args) {
        const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + ISLEWORKS_EXE + " screenshot " +
                                args + " > " + (dir / "out.txt").string() + " 2>&1";
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // Holds the text of the latest run only, so it has to be read before the next one starts.
    std::string Output() const {
        std::ifstream in(dir / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
};

TEST_F(ScreenshotCommandTest, WritesThePictureOfAFreshGame) {
    const fs::path out = dir / "fresh.png";
    ASSERT_EQ(Run("--out " + out.string() + " --seconds 2"), 0) << Output();
    PixelImage img;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(out.string(), img, error)) << error;
    ExpectNotBlank(img);
}

TEST_F(ScreenshotCommandTest, StartsFromASaveAndRunsAScript) {
    const fs::path save = dir / "save.db";
    {
        // The inner block closes the script file before the command runs, so the child reads all
        // of it.
        std::ofstream script(dir / "script.txt");
        script << "# comments and blank lines are skipped\n\nseconds 1\n";
        // Each key line runs one frame, so 360 of them cover the 301 points with some to spare.
        for (int i = 0; i < kSandFrames; ++i) script << "key A\n";
    }
    const fs::path out = dir / "sand.png";
    ASSERT_EQ(Run("--out " + out.string() + " --save " + save.string() + " --script " +
                  (dir / "script.txt").string() + " --seconds 1"),
              0)
        << Output();
    PixelImage img;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(out.string(), img, error)) << error;
    ExpectNotBlank(img);
    // The game ran on that save: the filled island was saved with it.
    auto store = platform::SqliteKeyValueStore::Open(save.string(), kClock);
    ASSERT_NE(store, nullptr);
    // A missing key reads as 0, so a save the game never wrote to fails here too.
    EXPECT_GE(store->GetInt("SandLand_1", 0), kWorld1Sand);
}

TEST_F(ScreenshotCommandTest, TheScriptRunsOnceTheGameIsReady) {
    // No waiting in the script: buying and the phase shortcut need the island built and the tables loaded.
    const fs::path save = dir / "save.db";
    std::ofstream(dir / "script.txt") << "give gold 100000\nupgrade SandTruckNumber\nphase complete Sand\n";
    // With 0 seconds the game gets no extra time after the script, so the filled sand has to come
    // from the script's own commands.
    ASSERT_EQ(Run("--out " + (dir / "x.png").string() + " --save " + save.string() + " --script " +
                  (dir / "script.txt").string() + " --seconds 0"),
              0)
        << Output();
    // Standard output and errors are both searched, so a script command that was answered with an
    // error shows up here.
    EXPECT_EQ(Output().find("error"), std::string::npos) << Output();
    auto store = platform::SqliteKeyValueStore::Open(save.string(), kClock);
    ASSERT_NE(store, nullptr);
    EXPECT_GE(store->GetInt("SandLand_1", 0), kWorld1Sand);
}

// The exit code tells the cases apart: 1 when the picture can't be written and 2 when the script
// can't be read. In both the message must name the option at fault.
TEST_F(ScreenshotCommandTest, BadOutputOrScriptIsAnErrorNotACrash) {
    EXPECT_EQ(Run("--out " + (dir / "no/such/dir/x.png").string() + " --seconds 0"), 1);
    EXPECT_NE(Output().find("--out"), std::string::npos) << Output();
    EXPECT_EQ(Run("--out " + (dir / "x.png").string() + " --script " + (dir / "missing.txt").string()), 2);
    EXPECT_NE(Output().find("--script"), std::string::npos) << Output();
}

}  // namespace
