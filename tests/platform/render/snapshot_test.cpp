// Offscreen drawing with the GL ES 3 renderer (Mesa's software rasteriser in
// CI): scene meshes land where the camera sees them, UI images where their
// rects put them, in their colours, clipped by masks and partly filled.
#include "platform/render/gl/scene_snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/assets/asset_root.h"
#include "platform/camera/camera.h"
#include "platform/effects/mesh_renderer.h"
#include "platform/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh_shape.h"
#include "platform/ui/ui_fixture.h"

namespace platform {
namespace {

using ui_testing::UiTest;

// The index is not range checked, so the point must lie inside the image. Fractions are cut off:
// in an image 1334 high, y = 600.5 reads row 1333 - 600 = 733, and y = 0 reads the last row, 1333.
glm::ivec4 PixelAt(const PixelImage& img, glm::vec2 screen) {
    // Screen points have their origin bottom-left; image rows run top first.
    const int x = static_cast<int>(screen.x), y = img.height - 1 - static_cast<int>(screen.y);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

// Compares red, green and blue one by one and leaves alpha out. The default tolerance absorbs
// rounding in blending and in the 8-bit target. A mismatch does not stop the test, so one run
// reports all wrong samples.
void ExpectColor(const PixelImage& img, glm::vec2 screen, glm::ivec3 rgb, const char* what, int tolerance = 3) {
    const glm::ivec4 p = PixelAt(img, screen);
    EXPECT_TRUE(std::abs(p.r - rgb.r) <= tolerance && std::abs(p.g - rgb.g) <= tolerance &&
                std::abs(p.b - rgb.b) <= tolerance)
        << what << " at (" << screen.x << ", " << screen.y << "): got " << p.r << "," << p.g << "," << p.b
        << " expected " << rgb.r << "," << rgb.g << "," << rgb.b;
}

class SnapshotTest : public UiTest {
protected:
    // The base fixture goes first because the scene comes from it. A failed assertion here keeps
    // the test body from running, so tests can rely on a working 750 x 1334 target.
    void SetUp() override {
        UiTest::SetUp();
        std::string error;
        ASSERT_TRUE(snapshot.Create(750, 1334, error)) << error;
    }
    SceneSnapshot snapshot;
};

TEST_F(SnapshotTest, MeshesAppearWhereTheCameraLooks) {
    Node* camNode = scene().CreateNode("cam");
    // The boxes at z = 0 are in view from z = -20, so an unrotated camera looks along +z.
    camNode->SetPosition({0, 0, -20});
    auto* cam = camNode->AddComponent<Camera>();
    cam->SetMain(true);
    Node* boxNode = scene().CreateNode("box");
    boxNode->SetPosition({4, 0, 0});
    auto* box = boxNode->AddComponent<MeshShape>();
    box->size = glm::vec3(2.f);
    box->color = {1.f, 0.2f, 0.2f, 1.f};
    Node* hidden = scene().CreateNode("hidden");
    hidden->AddComponent<MeshShape>()->color = {0.f, 1.f, 0.f, 1.f};
    hidden->SetActive(false);

    PixelImage img;
    ASSERT_TRUE(snapshot.Render(scene(), cam, &img));
    ASSERT_EQ(img.width, 750);
    ASSERT_EQ(img.height, 1334);
    // The inactive box must be left out while the frame is built, not merely end up invisible.
    EXPECT_EQ(snapshot.LastFrame().InstanceCount(), 1u);
    const glm::vec3 s = cam->WorldToScreenPoint({4, 0, 0});
    const glm::ivec4 p = PixelAt(img, {s.x, s.y});
    // Lit red, whatever the light: red dominates.
    EXPECT_GT(p.r, 100);
    // The box's red is five times its green, so a factor of two leaves room for the light and for
    // rounding.
    EXPECT_GT(p.r, p.g * 2);
    // Off the box: the clear colour; where the hidden box would be: nothing.
    const glm::vec3 clear = snapshot.LastFrame().clearColor * 255.f;
    const glm::vec3 origin = cam->WorldToScreenPoint({0, 0, 0});
    ExpectColor(img, {origin.x, origin.y}, glm::ivec3(glm::round(clear)), "background");
    ExpectColor(img, {20, 20}, glm::ivec3(glm::round(clear)), "background");
}

TEST_F(SnapshotTest, UiImagesSitAtTheirRectsInTheirColours) {
    Node* canvas = MakeCanvas("Canvas");
    Image* top = MakeImage(canvas, "top", {0, 600}, {700, 100});
    top->SetColor({1.f, 0.f, 0.f, 1.f});
    // Covers x from 270 to 330 of the bar, which runs from -350 to 350. That leaves (-300, 600) to
    // show the bar's own colour.
    Image* over = MakeImage(canvas, "over", {300, 600}, {60, 60});  // drawn later, so on top
    over->SetColor({0.f, 0.f, 1.f, 1.f});
    RectTransform* maskRect = MakeRect(canvas, "mask", {0, -500}, {200, 100});
    maskRect->GetNode()->AddComponent<RectMask>();
    // The child reaches from x = -300 to 300 but the mask only from -100 to 100. The sample at x =
    // 200 is therefore inside the image and must still show the background.
    Image* clipped = MakeImage(maskRect->GetNode(), "clipped", {0, 0}, {600, 80});
    clipped->SetColor({0.f, 1.f, 0.f, 1.f});
    Image* ring = MakeImage(canvas, "ring", {0, 0}, {200, 200});
    ring->SetColor({1.f, 1.f, 0.f, 1.f});
    ring->SetType(ImageType::Filled);
    ring->SetFillMethod(FillMethod::Radial360);
    ring->SetFillAmount(0.25f);  // from the bottom, clockwise: the bottom-left quarter
    Image* faded = MakeImage(canvas, "faded", {-300, 0}, {60, 60});
    faded->SetColor({1.f, 1.f, 1.f, 0.5f});

    PixelImage img;
    // Without a camera the frame still holds the screen-space UI.
    ASSERT_TRUE(snapshot.Render(scene(), nullptr, &img));
    const glm::ivec3 clear = glm::ivec3(glm::round(snapshot.LastFrame().clearColor * 255.f));
    ExpectColor(img, Px({-300, 600}), {255, 0, 0}, "top bar");
    ExpectColor(img, Px({300, 600}), {0, 0, 255}, "image over the bar");
    // The bar's top edge is at 600 + 50 = 650, so this point is 5 above it and catches a bar drawn
    // too high or too tall.
    ExpectColor(img, Px({0, 655}), clear, "above the bar");
    ExpectColor(img, Px({0, -500}), {0, 255, 0}, "inside the mask");
    ExpectColor(img, Px({200, -500}), clear, "clipped by the mask");
    ExpectColor(img, Px({-50, -50}), {255, 255, 0}, "filled quarter");
    ExpectColor(img, Px({50, -50}), clear, "unfilled part");
    ExpectColor(img, Px({50, 50}), clear, "unfilled part");
    // At alpha 0.5 white and the background count equally. The integer division drops a half,
    // which the slightly wider tolerance below makes up for.
    const glm::ivec3 half = (clear + glm::ivec3(255)) / 2;
    ExpectColor(img, Px({-300, 0}), half, "half-transparent image", 4);
}

TEST_F(SnapshotTest, SlicedSpritesKeepTheirBordersTheRightWayUp) {
    // btn_green: light green face, a darker lip along its bottom, a dark outline, 30 px borders.
    Node* canvas = MakeCanvas("Canvas");
    Image* button = MakeImage(canvas, "button", {0, 0}, {400, 200});
    button->SetSprite("Atlas/UI/btn_green");
    button->SetType(ImageType::Sliced);
    PixelImage img;
    ASSERT_TRUE(snapshot.Render(scene(), nullptr, &img));
    ExpectColor(img, Px({0, 0}), {0x4C, 0xAF, 0x50}, "face", 6);
    // This sample lies 7 px above the bottom edge and the next one 12 px below the top edge, both
    // inside the 30 px border bands. A sprite drawn upside down would show the lip at the top
    // instead.
    ExpectColor(img, Px({0, -100 + 7}), {0x2E, 0x7D, 0x32}, "lip at the bottom", 12);
    ExpectColor(img, Px({0, 100 - 12}), {0x4C, 0xAF, 0x50}, "no lip at the top", 6);
    // Only 4 px in from the left edge: the borders must keep their pixel size while the middle
    // stretches to a width of 400.
    ExpectColor(img, Px({-200 + 4, 0}), {0x2B, 0x2D, 0x42}, "outline kept thin at the stretched side", 24);
}

// Sprites with a one-colour middle draw it without the texture: the picture must not change.
class TexturedMiddles : public SpriteSource {
public:
    // Only the address is kept, so the wrapped source has to outlive this object.
    explicit TexturedMiddles(const SpriteSource& inner) : m_inner(&inner) {}
    bool Find(const std::string& name, SpriteInfo& info) const override {
        const bool found = m_inner->Find(name, info);
        // Everything else the wrapped source filled in passes through; clearing this flag alone
        // makes the frame builder take the textured path for the middle.
        info.flatCenter = false;
        return found;
    }

private:
    const SpriteSource* m_inner;
};

TEST_F(SnapshotTest, FlatMiddlesOfSlicedSpritesLookAsTextured) {
    Node* canvas = MakeCanvas("Canvas");
    const char* sprites[] = {"Atlas/UI/panel_bottom", "Atlas/UI/btn_green", "Atlas/UI/card_bg", "Atlas/UI/tab_bg"};
    for (int i = 0; i < 4; ++i) {
        // Places the sprites in a two by two grid, from (-185, -250) for i = 0 to (185, 250) for i
        // = 3. Steps of 370 and 500 against a size of 340 x 420 leave gaps, so no panel covers
        // another.
        Image* img = MakeImage(canvas, sprites[i], {(i % 2) * 370.f - 185.f, (i / 2) * 500.f - 250.f}, {340, 420});
        img->SetSprite(sprites[i]);
        img->SetType(ImageType::Sliced);
        // A tint with alpha below 1 brings colour multiplication and blending into the comparison,
        // where the two paths could drift apart.
        img->SetColor({0.9f, 1.f, 0.8f, 0.9f});
    }
    SpriteInfo panel;
    ASSERT_TRUE(snapshot.Sprites().Find("Atlas/UI/panel_bottom", panel));
    // Without a flat middle both pictures would be drawn the same way and the comparison would
    // prove nothing.
    ASSERT_TRUE(panel.flatCenter) << "the bottom panel's middle is one colour";

    // Built and drawn in separate steps so that the draw commands can be inspected in between.
    const RenderFrame flat = snapshot.Build(scene(), nullptr);
    size_t plainVertices = 0;
    for (const UiLayerDraw& d : flat.ui)
        for (const UiDrawCommand& c : d.layer.commands)
            if (c.texture == kWhiteTexture) plainVertices += c.vertexCount;
    // Six vertices are two triangles, the least that one untextured middle needs.
    EXPECT_GE(plainVertices, 6u);
    PixelImage a, b;
    snapshot.Draw(flat);
    ASSERT_TRUE(snapshot.Read(a));
    const TexturedMiddles textured(snapshot.Sprites());
    // Scene, screen size and text source match the first frame; the sprite source is the one
    // difference. The size has to equal the one given to Create.
    snapshot.Draw(BuildRenderFrame(scene(), nullptr, {750, 1334}, textured, snapshot.Text()));
    ASSERT_TRUE(snapshot.Read(b));
    int differing = 0, worst = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        const int d = std::abs(int{a.rgba[i]} - int{b.rgba[i]});
        // Adds 1 for each channel byte, alpha included, that is off by more than 1. A difference
        // of exactly 1 counts as rounding.
        differing += d > 1;
        worst = std::max(worst, d);
    }
    EXPECT_EQ(differing, 0) << "worst channel difference " << worst;
}

// Opaque images are drawn first and mask what lies under them; a screen-wide
// dimming is mixed into the colours under it instead of blended over them.
// Either way each layer must show as if drawn bottom first.
TEST_F(SnapshotTest, OpaqueImagesAndDimmingKeepTheLayerOrder) {
    Node* canvas = MakeCanvas("Canvas");
    // The order of these calls is the layer order, bottom first, because later siblings are drawn
    // on top.
    auto image = [&](const char* name, glm::vec2 at, glm::vec2 size, Color color) {
        MakeImage(canvas, name, at, size)->SetColor(color);
    };
    image("under", {0, 0}, {600, 600}, {1.f, 0.f, 0.f, 0.5f});
    image("panel", {0, -200}, {600, 100}, {0.f, 0.f, 1.f, 1.f});
    image("card", {0, -200}, {100, 100}, {0.f, 1.f, 0.f, 0.5f});
    image("dim", {0, 0}, {750, 1334}, {0.f, 0.f, 0.f, 0.5f});
    image("window", {0, 300}, {200, 100}, {1.f, 1.f, 1.f, 1.f});
    image("over window", {0, 300}, {50, 50}, {1.f, 0.f, 0.f, 0.5f});
    image("bar", {0, 600}, {750, 60}, {1.f, 1.f, 0.f, 1.f});

    PixelImage img;
    ASSERT_TRUE(snapshot.Render(scene(), nullptr, &img));
    const glm::vec3 clear = glm::vec3(snapshot.LastFrame().clearColor) * 255.f;
    auto rgb = [](glm::vec3 c) { return glm::ivec3(glm::round(c)); };
    // Expected values follow from blending bottom to top. At (0, -200) the opaque panel hides the
    // red, the half-transparent card makes (0, 127.5, 127.5), and the dimming halves that to about
    // (0, 64, 64). At (0, 300) red at half strength over the white window gives (255, 127.5,
    // 127.5), which stays undimmed since both images come after the dimming. The point at x = -340
    // lies outside the red square, which ends at -300.
    const struct {
        glm::vec2 at;
        glm::ivec3 expected;
        const char* what;
    } cases[] = {
        {{-250, 100}, rgb(0.5f * (0.5f * clear + glm::vec3(127.5f, 0, 0))), "translucent image, dimmed"},
        {{-250, -200}, {0, 0, 128}, "opaque panel over it, dimmed"},
        {{0, -200}, {0, 64, 64}, "translucent card on the panel, dimmed"},
        {{-340, 100}, rgb(0.5f * clear), "background, dimmed"},
        {{80, 300}, {255, 255, 255}, "opaque window over the dimming"},
        {{0, 300}, {255, 128, 128}, "translucent image on the window"},
        {{0, 600}, {255, 255, 0}, "opaque bar on top"},
    };
    for (const auto& c : cases) ExpectColor(img, Px(c.at), c.expected, c.what);
}

TEST_F(SnapshotTest, WorldCanvasesDrawInTheScene) {
    Node* camNode = scene().CreateNode("cam");
    camNode->SetPosition({0, 0, -20});
    auto* cam = camNode->AddComponent<Camera>();
    cam->SetMain(true);
    Node* canvas = MakeCanvas("Sign");
    canvas->GetComponent<Canvas>()->SetRenderMode(RenderMode::WorldSpace);
    canvas->GetComponent<RectTransform>()->SetSizeDelta({100, 100});
    canvas->SetPosition({-3, 0, 0});
    // Shrinks 100 canvas units to 2 world units, so the button spans x from -4 to -2 around the
    // sampled centre.
    canvas->SetLocalScale(0.02f);
    Image* button = MakeImage(canvas, "button", {0, 0}, {100, 100});
    button->SetColor({0.f, 0.5f, 1.f, 1.f});

    PixelImage img;
    ASSERT_TRUE(snapshot.Render(scene(), cam, &img));
    const glm::vec3 s = cam->WorldToScreenPoint({-3, 0, 0});
    // The expected colour is the button's own (0.5 * 255 rounds to 128): scene lighting must not
    // shade a world-space canvas.
    ExpectColor(img, {s.x, s.y}, {0, 128, 255}, "world-space button", 4);
}

// Material files as a mesh renderer names them: the fields given replace the
// mesh's own, the others stay; bad files say which line is wrong.
TEST(MaterialParse, FieldsGivenReplaceTheMeshsOwn) {
    struct Case {
        const char* text;
        glm::vec4 color;
        std::string texture;
        glm::vec4 emission;
    };
    const glm::vec4 own(0.1f, 0.2f, 0.3f, 1.f), ownGlow(0.f);
    // Each row is applied to a mesh with its own colour, the texture "wood" and no glow. An
    // explicit null removes the texture, while a missing key keeps it. Three numbers or six hex
    // digits imply alpha 1; the last two of eight digits give it, so 80 becomes 128/255.
    const Case cases[] = {
        {R"({"color": "#FF0000", "texture": null, "emission": "#000000"})", {1, 0, 0, 1}, "", {0, 0, 0, 1}},
        {R"({"color": [0, 1, 0]})", {0, 1, 0, 1}, "wood", ownGlow},
        {R"({"emission": "#00FF0080"})", own, "wood", {0, 1, 0, 128.f / 255.f}},
        {R"({"texture": "sand", "_note": "comments are ignored"})", own, "sand", ownGlow},
        {R"({})", own, "wood", ownGlow},
    };
    for (const Case& c : cases) {
        Material m;
        std::string error;
        ASSERT_TRUE(ParseMaterial(c.text, m, error)) << c.text << ": " << error;
        // ApplyTo changes its arguments in place, so every case starts from fresh copies.
        glm::vec4 color = own, emission = ownGlow;
        std::string texture = "wood";
        m.ApplyTo(color, texture, emission);
        EXPECT_LT(glm::length(color - c.color), 1e-3f) << c.text;
        EXPECT_EQ(texture, c.texture) << c.text;
        EXPECT_LT(glm::length(emission - c.emission), 1e-3f) << c.text;
    }
}

TEST(MaterialParse, BadFilesAreRefusedWithTheReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\n  \"color\": \"#FF0000\",\n  oops\n}", "line 3"},
        {R"({"color": "#12345"})", "\"color\" is not a colour"},
        {R"({"emission": [1, "a", 0]})", "\"emission\" is not a colour"},
        {R"({"texture": 5})", "\"texture\""},
        {R"(["color"])", "JSON object"},
    };
    for (const auto& [text, reason] : cases) {
        Material m;
        std::string error;
        EXPECT_FALSE(ParseMaterial(text, m, error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << " -> " << error;
    }
}

class MaterialSnapshotTest : public SnapshotTest {
protected:
    void SetUp() override {
        SnapshotTest::SetUp();
        // The process id keeps test processes that run side by side from writing into, or
        // deleting, each other's files.
        dir = std::filesystem::temp_directory_path() / ("isleworks-materials-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Materials");
        std::filesystem::create_directories(dir / "textures");
        Write("Materials/red.mat", R"({"color": "#FF0000", "texture": null})");
        Write("Materials/glow.mat", R"({"color": "#000000", "emission": "#00FF00"})");
        Write("Materials/striped.mat", R"({"color": "#FFFFFF", "texture": "blue"})");
        Write("Materials/broken.mat", "{\"color\": ");
        // Two by two pixels of four bytes each, all zero at first; the loop then sets blue and
        // alpha to 255, giving an opaque blue image.
        PixelImage blue{2, 2, std::vector<unsigned char>(16, 0)};
        for (size_t i = 0; i < 4; ++i) blue.rgba[i * 4 + 2] = blue.rgba[i * 4 + 3] = 255;
        std::string error;
        ASSERT_TRUE(WritePng((dir / "textures/blue.png").string(), blue, error)) << error;
        // From here on asset names resolve inside the temporary folder, so the files above have to
        // be written by now.
        AssetRoot::SetOverride(dir);
        // The test counts log messages, so what earlier tests logged must be gone.
        Log::ClearCaptured();
        Node* camNode = scene().CreateNode("cam");
        camNode->SetPosition({0, 0, -20});
        cam = camNode->AddComponent<Camera>();
        cam->SetMain(true);
    }
    void TearDown() override {
        // The override is dropped before its folder is deleted, so asset lookups never point at a
        // folder that is gone.
        AssetRoot::ClearOverride();
        std::filesystem::remove_all(dir);
        SnapshotTest::TearDown();
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything reads it. The folder must already exist, as opening a file does not create
    // it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // A lit grey box at x, drawn with `material` (none: the mesh's own look).
    void Box(float x, const std::string& material) {
        Node* n = scene().CreateNode("box" + material);
        n->SetPosition({x, 0, 0});
        auto* shape = n->AddComponent<MeshShape>();
        shape->size = glm::vec3(1.2f);
        shape->color = {0.6f, 0.6f, 0.6f, 1.f};
        // The name has no extension: "Materials/red" finds the file red.mat.
        n->AddComponent<MeshRenderer>()->material = material;
    }
    // Reads the pixel at the projected centre of the box standing at x. The boxes are 1.2 wide and
    // 2 apart, so a neighbour does not get in the way.
    glm::ivec4 At(const PixelImage& img, float x) {
        const glm::vec3 s = cam->WorldToScreenPoint({x, 0, 0});
        return PixelAt(img, {s.x, s.y});
    }
    std::filesystem::path dir;
    Camera* cam = nullptr;
};

TEST_F(MaterialSnapshotTest, MeshRenderersDrawWithTheirMaterial) {
    Box(-5, "");
    Box(-3, "Materials/red");
    Box(-1, "Materials/glow");
    Box(1, "Materials/striped");
    Box(3, "Materials/missing");
    Box(5, "Materials/broken");
    PixelImage img;
    ASSERT_TRUE(snapshot.Render(scene(), cam, &img));
    const glm::ivec4 own = At(img, -5), red = At(img, -3), glow = At(img, -1), textured = At(img, 1);
    EXPECT_TRUE(own.r > 60 && own.g > 60 && own.b > 60) << "own grey: " << own.r << "," << own.g << "," << own.b;
    EXPECT_TRUE(red.r > 100 && red.g < 10 && red.b < 10) << "red: " << red.r << "," << red.g << "," << red.b;
    // The base colour is black, so all the green comes from the emission. It has to arrive at
    // nearly full strength because light does not scale it.
    EXPECT_TRUE(glow.g > 250 && glow.r < 5 && glow.b < 5) << "unlit green: " << glow.r << "," << glow.g << "," << glow.b;
    // The white base colour multiplied by the blue texture leaves blue alone; an ignored texture
    // would show up as grey or white.
    EXPECT_TRUE(textured.b > 100 && textured.r < 10 && textured.g < 10)
        << "blue texture: " << textured.r << "," << textured.g << "," << textured.b;
    // A missing or broken material leaves the mesh as it is, and says so once.
    EXPECT_EQ(At(img, 3), own);
    EXPECT_EQ(At(img, 5), own);
    // The second frame asks for the same two materials again. The counts below must still be 1,
    // which holds only if a failed load is remembered instead of being tried and reported on each
    // frame.
    ASSERT_TRUE(snapshot.Render(scene(), cam, &img));
    EXPECT_EQ(Log::Count(LogLevel::Error, "material \"Materials/missing\" not found"), 1);
    EXPECT_EQ(Log::Count(LogLevel::Error, "Materials/broken.mat: malformed JSON"), 1);
}

}  // namespace
}  // namespace platform
