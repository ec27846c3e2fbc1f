/*
 * Checks how JSON templates become live node trees, and how live nodes are cloned. Most tests put
 * JSON text into an in-memory map, which the library reads through a callback that counts reads; a
 * registry ties type names in the JSON to component classes and their fields. The tests then
 * instantiate into a scene and inspect both the tree and the captured error lines. Others use
 * temporary directories under an overridden asset root, or compare a prefetched load with a plain
 * one. The last test runs against the scene of a running engine.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "platform/assets/asset_root.h"
#include "platform/log.h"
#include "platform/scene/scene.h"
#include "platform/template/node_clone.h"
#include "platform/template/template_library.h"
#include "support/engine_fixture.h"

namespace platform {
namespace {

// The numeric values matter, because a template may give an enum as a number: "mode": 1 must read
// as Position.
enum class Mode { None = 0, Position = 1, Scale = 2 };

// Returning nullopt is how an unknown name is signalled; the library turns it into a "no value
// named" error for the field.
std::optional<Mode> ParseMode(std::string_view s) {
    if (s == "None") return Mode::None;
    if (s == "Position") return Mode::Position;
    if (s == "Scale") return Mode::Scale;
    return std::nullopt;
}

// Carries one field of every kind and remembers what it saw when it woke up.
class Gadget : public Component {
public:
    // The defaults differ from the values the templates set, so a test can tell an unset field
    // from a loaded one.
    int count = 7;
    float speed = 1.f;
    bool flag = false;
    std::string label = "default";
    glm::vec2 center{0.f};
    glm::vec3 spin{0.f};
    glm::vec4 tint{1.f};
    std::vector<std::string> tags;
    Node* target = nullptr;
    std::vector<Node*> targets;
    Mode mode = Mode::None;
    double weight = 0.0;

    int awakeCount = 0;
    // No template here gives -1, so this value means Awake has not run. The snapshots are needed
    // because reading the fields after Instantiate would not show whether they were set before or
    // after Awake.
    int countAtAwake = -1;
    Node* targetAtAwake = nullptr;
    void Awake() override {
        ++awakeCount;
        countAtAwake = count;
        targetAtAwake = target;
    }
};

class Marker : public Component {};  // registered, no fields
// Registered under varying names, with or without its field, by the registry test. A size of 0
// there means the value in the template did not arrive.
class Growing : public Component {
public:
    int size = 0;
};
class Stranger : public Component {};  // never registered

// Destroys its own node on waking, as a duplicate scene singleton does.
class SelfDestruct : public Component {
public:
    void Awake() override { GetScene()->Destroy(GetNode()); }
};

// Member order matters here. The scene takes the address of time, and the library holds a pointer
// to the registry and a callback that uses files and reads, so library is declared last and
// destroyed first.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        Log::ClearCaptured();
        // The string is the "type" a template writes, and the field strings are the keys under
        // "fields". An enum field also needs a parser from name to value. Stranger is left out on
        // purpose, for the clone test.
        registry.Register<Gadget>("Gadget")
            .Field("count", &Gadget::count)
            .Field("speed", &Gadget::speed)
            .Field("flag", &Gadget::flag)
            .Field("label", &Gadget::label)
            .Field("center", &Gadget::center)
            .Field("spin", &Gadget::spin)
            .Field("tint", &Gadget::tint)
            .Field("tags", &Gadget::tags)
            .Field("target", &Gadget::target)
            .Field("targets", &Gadget::targets)
            .EnumField("mode", &Gadget::mode, ParseMode)
            .Field("weight", &Gadget::weight);
        registry.Register<Marker>("Marker");
        registry.Register<SelfDestruct>("SelfDestruct");
        library = std::make_unique<TemplateLibrary>(&registry, [this](const std::string& name) {
            // Counted before the lookup, so an attempt to read a missing file counts too. The
            // caching tests rely on this number.
            ++reads[name];
            auto it = files.find(name);
            return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
    }

    // Instantiates into the fixture's scene; with no parent the copy becomes a root of that scene.
    Node* Make(const std::string& name, Node* parent = nullptr) { return library->Instantiate(name, scene, parent); }
    // Counts error lines since the last ClearCaptured, so a test that loops over cases must clear
    // the log between them.
    int Errors() const { return Log::Count(LogLevel::Error, ""); }

    FrameTime time;
    Scene scene{&time};
    ComponentRegistry registry;
    std::map<std::string, std::string> files;
    std::map<std::string, int> reads;
    std::unique_ptr<TemplateLibrary> library;
};

TEST_F(TemplateTest, BuildsTheTreeWithTransformsComponentsAndEveryFieldKind) {
    // Covers the alternative spellings too: scale as one number or as three, an enum by name or by
    // number, and node references relative to the component's node, from the template root with a
    // leading "/", or upwards with "..".
    files["Island/World_01"] = R"({
      "layer": 3,
      "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
      "components": [{"type": "Gadget", "fields": {
          "count": 5, "speed": 2.5, "flag": true, "label": "hello", "center": [1, 2], "spin": [0, 45, 0],
          "tint": "#FF800040", "tags": ["a", "b"], "target": "Island/Sand", "targets": ["Island", "/Island/Sand"],
          "mode": "Scale", "weight": 0.25}}],
      "children": [
        {"name": "Island", "children": [{"name": "Sand", "scale": [1, 0.5, 1], "active": false}]},
        {"name": "Min", "position": [-190, 0, -180], "components": [{"type": "Marker", "enabled": false},
                                                                    {"type": "Gadget", "fields": {"mode": 1, "target": "..", "targets": []}}]}
      ]})";
    Node* root = Make("Island/World_01");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Errors(), 0);
    EXPECT_EQ(root->Name(), "World_01") << "root without a name takes the last part of the resource name";
    EXPECT_EQ(root->Layer(), 3);
    EXPECT_EQ(root->LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(root->LocalEulerAngles().y, 90.f, 1e-3f);
    // The single number 2 is spread over the three axes.
    EXPECT_EQ(root->LocalScale(), glm::vec3(2));
    Node* sand = root->Find("Island/Sand");
    ASSERT_NE(sand, nullptr);
    EXPECT_FALSE(sand->ActiveSelf());
    EXPECT_EQ(sand->LocalScale(), glm::vec3(1, 0.5f, 1));

    auto* g = root->GetComponent<Gadget>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->count, 5);
    EXPECT_FLOAT_EQ(g->speed, 2.5f);
    EXPECT_TRUE(g->flag);
    EXPECT_EQ(g->label, "hello");
    EXPECT_EQ(g->center, glm::vec2(1, 2));
    EXPECT_EQ(g->spin, glm::vec3(0, 45, 0));
    // "#FF800040" holds red, green, blue and alpha as hex pairs: FF is 255 and gives 1, 80 is 128
    // and gives about 0.502, and 40 is 64 and gives an alpha of about 0.251.
    EXPECT_NEAR(g->tint.r, 1.f, 1e-6f);
    EXPECT_NEAR(g->tint.g, 128.f / 255.f, 1e-6f);
    EXPECT_NEAR(g->tint.a, 64.f / 255.f, 1e-6f);
    EXPECT_EQ(g->tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(g->target, sand);
    // "Island/Sand" and "/Island/Sand" meet at the same node because the component sits on the
    // template root. The list keeps the order of the JSON.
    EXPECT_EQ(g->targets, (std::vector<Node*>{root->Find("Island"), sand}));
    EXPECT_EQ(g->mode, Mode::Scale);
    EXPECT_DOUBLE_EQ(g->weight, 0.25);

    Node* min = root->FindChild("Min");
    EXPECT_FALSE(min->GetComponent<Marker>()->Enabled());
    auto* g2 = min->GetComponent<Gadget>();
    // Here the mode came as the number 1 rather than as a name.
    EXPECT_EQ(g2->mode, Mode::Position);
    EXPECT_EQ(g2->target, root) << "\"..\" climbs to the parent";
    EXPECT_EQ(g2->count, 7) << "unset fields keep the component's defaults";
}

TEST_F(TemplateTest, ComponentsWakeOnceTheWholeCopyIsReady) {
    // The target is a grandchild that comes later in the file than the component pointing at it,
    // so it can only be found once the whole tree exists.
    files["ui/Win_A"] = R"({"name": "Win_A", "components": [{"type": "Gadget", "fields": {"count": 3, "target": "Root/Late"}}],
                           "children": [{"name": "Root", "children": [{"name": "Late"}]}]})";
    Node* panel = scene.CreateNode("NormalPanel");
    // An existing sibling, so that index 1 below proves the copy was appended and not put first.
    scene.CreateNode("Other", panel);
    Node* w = Make("ui/Win_A", panel);
    ASSERT_NE(w, nullptr);
    auto* g = w->GetComponent<Gadget>();
    EXPECT_EQ(g->awakeCount, 1);
    EXPECT_EQ(g->countAtAwake, 3) << "fields are set before Awake";
    EXPECT_EQ(g->targetAtAwake, w->Find("Root/Late")) << "references resolve before Awake";
    EXPECT_EQ(w->Parent(), panel);
    EXPECT_EQ(w->SiblingIndex(), 1) << "appended last under the parent";
    EXPECT_EQ(panel->ChildCount(), 2u) << "no helper node left behind";
    // The panel is the only root, so the copy did not stay behind at the top level of the scene.
    EXPECT_EQ(scene.RootCount(), 1u);

    // Under a hidden parent nothing wakes until it is shown.
    Node* hidden = scene.CreateNode("hidden");
    hidden->SetActive(false);
    Node* w2 = Make("ui/Win_A", hidden);
    // Waking is put off, not lost: the count is 0 while the parent is hidden and becomes 1 once it
    // is shown.
    EXPECT_EQ(w2->GetComponent<Gadget>()->awakeCount, 0);
    hidden->SetActive(true);
    EXPECT_EQ(w2->GetComponent<Gadget>()->awakeCount, 1);

    // A copy the caller hides at once (window creation) has already woken.
    files["ui/Win_B"] = R"({"active": false, "components": [{"type": "Gadget"}]})";
    // The inactive flag comes from the template itself, so it is already in force when the copy
    // would wake.
    Node* off = Make("ui/Win_B");
    EXPECT_FALSE(off->ActiveSelf());
    EXPECT_EQ(off->GetComponent<Gadget>()->awakeCount, 0) << "an inactive template root stays asleep";
}

TEST_F(TemplateTest, EachInstanceIsAnIndependentCopyOfACachedTemplate) {
    // The inner reference to Body is the interesting part: had it been resolved once for the
    // cached template, two copies would share one target.
    files["Truck/Truck"] = R"({"components": [{"type": "Gadget", "fields": {"count": 1, "target": "Body"}}],
                              "children": [{"name": "Body", "position": [0, 2, 0]}]})";
    Node* a = Make("Truck/Truck");
    Node* b = Make("Truck/Truck");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(reads["Truck/Truck"], 1) << "parsed once, cached by name";
    auto* ga = a->GetComponent<Gadget>();
    auto* gb = b->GetComponent<Gadget>();
    EXPECT_NE(ga, gb);
    EXPECT_EQ(ga->target, a->FindChild("Body"));
    EXPECT_EQ(gb->target, b->FindChild("Body")) << "each copy points into itself";
    // Changes the first copy in three ways: a field, a child's position and the name. A third copy
    // made afterwards must still show count 1, position (0, 2, 0) and the name "Truck", which
    // proves that the cached template was not touched.
    ga->count = 99;
    a->FindChild("Body")->SetLocalPosition({5, 5, 5});
    a->SetName("Truck(Clone)");
    Node* c = Make("Truck/Truck");
    EXPECT_EQ(c->GetComponent<Gadget>()->count, 1);
    EXPECT_EQ(c->FindChild("Body")->LocalPosition(), glm::vec3(0, 2, 0));
    EXPECT_EQ(c->Name(), "Truck");
    EXPECT_EQ(gb->count, 1);
}

TEST_F(TemplateTest, NestedTemplatesAreCopiedWithOverrides) {
    // The nested file has its own layer, position, component and child, so each can be seen to
    // survive or to be overridden by the entry that includes it.
    files["ui/WindowMask"] = R"({"name": "WindowMask", "layer": 5, "position": [0, 0, 9],
        "components": [{"type": "Gadget", "fields": {"count": 2, "label": "mask", "target": "/Img"}}],
        "children": [{"name": "Img"}]})";
    // The first entry overrides some values and adds a component and a child, the second takes the
    // nested template as it is, and the third refers from the outer root into a node that the
    // first entry brought in.
    files["ui/Win_Tip"] = R"({"children": [
        {"template": "ui/WindowMask", "name": "Mask", "position": [1, 1, 1],
         "components": [{"type": "Gadget", "fields": {"count": 4}}, {"type": "Marker"}],
         "children": [{"name": "Extra"}]},
        {"template": "ui/WindowMask"},
        {"name": "Root", "components": [{"type": "Gadget", "fields": {"target": "/Mask/Img"}}]}]})";
    Node* w = Make("ui/Win_Tip");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Errors(), 0);
    Node* mask = w->FindChild("Mask");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->Layer(), 5) << "kept from the nested template";
    EXPECT_EQ(mask->LocalPosition(), glm::vec3(1, 1, 1)) << "overridden by the entry";
    std::vector<Gadget*> gadgets;
    mask->GetComponents(gadgets);
    // Overriding merges field by field: count becomes 4 from the entry, while label stays "mask"
    // from the nested file.
    ASSERT_EQ(gadgets.size(), 1u) << "a listed type the nested root has is overridden, not added";
    EXPECT_EQ(gadgets[0]->count, 4);
    EXPECT_EQ(gadgets[0]->label, "mask");
    EXPECT_EQ(gadgets[0]->target, mask->FindChild("Img")) << "\"/\" in the nested file means the nested root";
    EXPECT_NE(mask->GetComponent<Marker>(), nullptr);
    // Children of the nested template come first and those listed in the entry follow.
    EXPECT_EQ(mask->Child(0)->Name(), "Img");
    EXPECT_EQ(mask->Child(1)->Name(), "Extra");
    Node* plain = w->FindChild("WindowMask");
    ASSERT_NE(plain, nullptr) << "an entry without a name keeps the nested root's name";
    // The overrides of the first entry must not leak into the second use of the same template,
    // which keeps its own position (0, 0, 9).
    EXPECT_EQ(plain->LocalPosition(), glm::vec3(0, 0, 9));
    EXPECT_EQ(w->Find("Root")->GetComponent<Gadget>()->target, w->Find("Mask/Img"));
    // Two entries use the nested template, yet its file is read once.
    EXPECT_EQ(reads["ui/WindowMask"], 1);
}

// One faulty JSON snippet and the error it must cause. The snippet is a component object in the
// first test that uses this type and a whole child entry in the second.
struct BadCase {
    const char* what;
    const char* json;
    const char* fragment;  // expected in the error line, after file and node path
    // Path from the template's root name down to the node the error is reported on, such as
    // W/Root/Btn.
    const char* nodePath;
};

TEST_F(TemplateTest, ProblemsAreNamedWithFileAndNodePathAndTheRestLoads) {
    // Errors about a value quote the expected kind and what was found instead. Text and numbers
    // are shown in full, arrays only as "array".
    const BadCase cases[] = {
        {"unknown component", R"({"type": "Buton"})", "unknown component type \"Buton\"", "W/Root/Btn"},
        {"unknown field", R"({"type": "Gadget", "fields": {"speeed": 1}})", "unknown field \"speeed\" of component Gadget",
         "W/Root/Btn"},
        {"vec3 as text", R"({"type": "Gadget", "fields": {"spin": "fast"}})",
         "field \"spin\" of component Gadget expects vec3, got string \"fast\"", "W/Root/Btn"},
        {"short vector", R"({"type": "Gadget", "fields": {"spin": [1, 2]}})", "field \"spin\" of component Gadget expects vec3, got array", "W/Root/Btn"},
        {"fraction for int", R"({"type": "Gadget", "fields": {"count": 1.5}})", "field \"count\" of component Gadget expects int, got number 1.5",
         "W/Root/Btn"},
        {"number for bool", R"({"type": "Gadget", "fields": {"flag": 1}})", "field \"flag\" of component Gadget expects bool, got number 1",
         "W/Root/Btn"},
        {"bad colour", R"({"type": "Gadget", "fields": {"tint": "#12345"}})", "field \"tint\" of component Gadget expects color, got string \"#12345\"",
         "W/Root/Btn"},
        {"mixed list", R"({"type": "Gadget", "fields": {"tags": ["a", 2]}})", "field \"tags\" of component Gadget expects string list, got array",
         "W/Root/Btn"},
        {"unknown enum", R"({"type": "Gadget", "fields": {"mode": "Spin"}})", "field \"mode\" of component Gadget: no value named \"Spin\"",
         "W/Root/Btn"},
        {"component key", R"({"type": "Gadget", "feilds": {}})", "unknown key \"feilds\" in component Gadget",
         "W/Root/Btn"},
        {"missing node ref", R"({"type": "Gadget", "fields": {"target": "Nope"}})",
         "field \"target\" of component Gadget: node \"Nope\" not found", "W/Root/Btn"},
    };
    for (const auto& c : cases) {
        Log::ClearCaptured();
        // Each case reuses the name ui/W, so without this the cached template of the previous case
        // would be returned and the new text never read.
        library->Clear();
        // Places the faulty component before a correct one on the same node, and adds a later
        // sibling node, to show that loading carries on after the error on both levels.
        files["ui/W"] = std::string(R"({"name": "W", "children": [{"name": "Root", "children": [
            {"name": "Btn", "components": [)") + c.json + R"(, {"type": "Gadget", "fields": {"count": 42}}]},
            {"name": "After"}]}]})";
        Node* w = Make("ui/W");
        ASSERT_NE(w, nullptr) << c.what;
        const std::string expected =
            std::string("Template templates/ui/W.json, node \"") + c.nodePath + "\": " + c.fragment;
        EXPECT_TRUE(Log::Contains(LogLevel::Error, expected)) << c.what << "\nwanted: " << expected << "\ngot: "
                                                              << (Log::Captured().empty() ? "" : Log::Captured()[0].text);
        // Exactly one error: a fault must not set off further messages about the same entry.
        EXPECT_EQ(Errors(), 1) << c.what;
        ASSERT_NE(w->Find("Root/After"), nullptr) << c.what;
        std::vector<Gadget*> gadgets;
        w->Find("Root/Btn")->GetComponents(gadgets);
        ASSERT_FALSE(gadgets.empty()) << c.what;
        // The faulty entry may or may not leave a Gadget of its own, depending on the case, so
        // only the last one is checked.
        EXPECT_EQ(gadgets.back()->count, 42) << c.what << ": the next component still gets its fields";
        // Removes the tree at once, so the copies of earlier cases do not pile up in the shared
        // scene.
        scene.DestroyImmediate(w);
    }
}

TEST_F(TemplateTest, NodeEntryProblemsKeepTheNodeAndItsSiblings) {
    // An entry without a usable name has no path of its own, so "no name" and "not an object" are
    // reported on the parent W, the others on W/Btn.
    const BadCase cases[] = {
        {"unknown key", R"({"name": "Btn", "positon": [1, 2, 3]})", "unknown key \"positon\"", "W/Btn"},
        {"bad position", R"({"name": "Btn", "position": [1, "2", 3]})", "\"position\" must be [x, y, z]", "W/Btn"},
        {"bad active", R"({"name": "Btn", "active": "yes"})", "\"active\" must be true or false", "W/Btn"},
        {"bad layer", R"({"name": "Btn", "layer": "UI"})", "\"layer\" must be an integer", "W/Btn"},
        {"no name", R"({"position": [0, 0, 0]})", "a child node has no \"name\"", "W"},
        {"not an object", R"("Btn")", "a node entry must be an object, got string \"Btn\"", "W"},
        {"components not a list", R"({"name": "Btn", "components": {"type": "Gadget"}})",
         "\"components\" must be a list", "W/Btn"},
    };
    for (const auto& c : cases) {
        Log::ClearCaptured();
        library->Clear();
        files["ui/W"] = std::string(R"({"name": "W", "children": [)") + c.json + R"(, {"name": "After"}]})";
        Node* w = Make("ui/W");
        ASSERT_NE(w, nullptr) << c.what;
        const std::string expected =
            std::string("Template templates/ui/W.json, node \"") + c.nodePath + "\": " + c.fragment;
        EXPECT_TRUE(Log::Contains(LogLevel::Error, expected)) << c.what << "\nwanted: " << expected << "\ngot: "
                                                              << (Log::Captured().empty() ? "" : Log::Captured()[0].text);
        EXPECT_NE(w->FindChild("After"), nullptr) << c.what;
        scene.DestroyImmediate(w);
    }
}

TEST_F(TemplateTest, ErrorsAreLoggedOncePerLoadNotPerInstance) {
    files["ui/W"] = R"({"components": [{"type": "Buton"}]})";
    Make("ui/W");
    // The second call takes the cached template, which was already checked, so the error is not
    // repeated.
    Make("ui/W");
    EXPECT_EQ(Log::Count(LogLevel::Error, "unknown component type"), 1);
}

TEST_F(TemplateTest, MalformedJsonNamesFileAndLine) {
    files["ui/Broken"] = "{\n  \"name\": \"Broken\",\n  \"children\": [\n    {\"name\": \"A\"},\n  ]\n}\n";
    EXPECT_EQ(Make("ui/Broken"), nullptr);
    ASSERT_EQ(Errors(), 1);
    const std::string& line = Log::Captured()[0].text;
    EXPECT_NE(line.find("Template templates/ui/Broken.json: malformed JSON"), std::string::npos) << line;
    EXPECT_NE(line.find("line 5"), std::string::npos) << line;
    // The JSON library starts its messages with an exception tag; the log line must not carry it.
    EXPECT_EQ(line.find("json.exception"), std::string::npos) << line;
    // The failure is remembered as well: a second call returns null without reading the file or
    // logging again.
    EXPECT_EQ(Make("ui/Broken"), nullptr);
    EXPECT_EQ(reads["ui/Broken"], 1);
    EXPECT_EQ(Errors(), 1) << "a broken file is reported once";

    // Valid JSON of the wrong shape is a separate error from malformed JSON.
    files["ui/List"] = "[1, 2]";
    EXPECT_EQ(Make("ui/List"), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Template templates/ui/List.json: the file must hold one node object"));
}

TEST_F(TemplateTest, MissingFileGivesNullWithoutALogLine) {
    EXPECT_EQ(library->Load("ui/Win_Nothing"), nullptr);
    // A missing file asked for directly is not an error and the caller just gets null. The next
    // test shows that a missing nested template is one.
    EXPECT_EQ(Make("ui/Win_Nothing"), nullptr);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(TemplateTest, BadNestedReferencesAreSkippedAndNamed) {
    files["ui/Broken"] = "{";
    // Includes itself, which would never end if the library followed the reference.
    files["ui/Loop"] = R"({"children": [{"name": "Keep"}, {"template": "ui/Loop", "name": "Again"}]})";
    files["ui/Outer"] = R"({"children": [
        {"template": "ui/Missing", "name": "M"},
        {"template": "ui/Broken"},
        {"template": "ui/Loop", "name": "L"},
        {"name": "After"}]})";
    Node* w = Make("ui/Outer");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error,
                              "Template templates/ui/Outer.json, node \"Outer/M\": template \"ui/Missing\" "
                              "(templates/ui/Missing.json) could not be loaded"));
    // An entry without a name appears in the path as its template name in brackets.
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "node \"Outer/[ui/Broken]\": template \"ui/Broken\""));
    // The broken nested file causes two lines: one for the syntax error in the file itself and one
    // for the entry that wanted to include it.
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Template templates/ui/Broken.json: malformed JSON"));
    // Reported against Loop.json, where the circular entry stands, and not against Outer.json,
    // which only started the load.
    EXPECT_TRUE(Log::Contains(LogLevel::Error,
                              "Template templates/ui/Loop.json, node \"Loop/Again\": template \"ui/Loop\" includes itself"));
    EXPECT_EQ(w->FindChild("M"), nullptr);
    EXPECT_NE(w->Find("L/Keep"), nullptr) << "the self-including template loads one level";
    EXPECT_EQ(w->Find("L/Again"), nullptr);
    EXPECT_NE(w->FindChild("After"), nullptr);
}

TEST_F(TemplateTest, ACopyDestroyedWhileWakingIsReportedAsNull) {
    files["Dup"] = R"({"components": [{"type": "SelfDestruct"}], "children": [{"name": "c"}]})";
    Node* parent = scene.CreateNode("p");
    // Awake runs inside Instantiate, so the node is already gone when the call returns. Null is
    // the only answer that does not leave the caller with a dangling pointer.
    EXPECT_EQ(Make("Dup", parent), nullptr);
    EXPECT_EQ(parent->ChildCount(), 0u);
    EXPECT_EQ(Make("Dup"), nullptr);
    // Only "p" is left, so the copy made without a parent has not stayed behind as a root.
    EXPECT_EQ(scene.RootCount(), 1u);
}

TEST_F(TemplateTest, DefaultSourceReadsFilesUnderTheAssetRoot) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs that happen at the same time out of each other's
    // files.
    const fs::path root = fs::temp_directory_path() / ("isle_templates_" + std::to_string(::getpid()));
    fs::create_directories(root / "templates" / "ui");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the library reads it.
    std::ofstream(root / "templates" / "ui" / "Win_Disk.json") << R"({"name": "Win_Disk", "children": [{"name": "Root"}]})";
    AssetRoot::SetOverride(root);
    // Built without a callback, so it reads from the asset root, looking for
    // templates/<name>.json.
    TemplateLibrary disk(&registry);
    Node* w = disk.Instantiate("ui/Win_Disk", scene);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->FindChild("Root"), nullptr);
    EXPECT_EQ(disk.Instantiate("../outside", scene), nullptr) << "names escaping the root are refused";
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "outside")) << "the refusal is logged";
    // The override is shared by the whole process, so it has to be undone before later tests use
    // the asset root.
    AssetRoot::ClearOverride();
    fs::remove_all(root);
}

// Reading ahead moves the JSON work to a worker thread; what Load returns and logs stays the same.
TEST_F(TemplateTest, PrefetchedTemplatesLoadAndLogExactlyAsWithout) {
    // A null text stands for the deeply nested input that is generated in the loop below.
    const std::pair<const char*, const char*> cases[] = {
        {"good", R"({"children": [{"name": "A", "components": [{"type": "Gadget", "fields": {"count": 5}}]}]})"},
        {"template errors", R"({"positon": [1], "children": [{"name": "A", "components": [{"type": "Buton"}]}]})"},
        {"malformed", "{\n  \"children\": [\n    {\"name\": \"A\"},\n  ]\n}\n"},
        {"too deep", nullptr},
        {"not an object", "[1, 2]"},
        {"missing", ""},
    };
    // What a load gives: the log lines and a summary of the template.
    auto loadOnce = [&](bool prefetch) {
        // A new library for each call, so nothing cached by the plain run can answer for the
        // prefetched one.
        TemplateLibrary lib(&registry, [this](const std::string& name) {
            ++reads[name];
            auto it = files.find(name);
            return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
        Log::ClearCaptured();
        reads.clear();
        if (prefetch) {
            lib.Prefetch({"ui/W"});
            // Errors found while reading ahead have to wait for the load, otherwise their order
            // would depend on the worker thread.
            EXPECT_TRUE(Log::Captured().empty()) << "nothing is logged before the load";
        }
        auto tpl = lib.Load("ui/W");
        // Comparing the two results also covers failures, where both calls give null.
        EXPECT_EQ(lib.Load("ui/W"), tpl) << "cached";
        if (files.count("ui/W")) {
            EXPECT_EQ(reads["ui/W"], 1) << "read once";
        }
        // Result and log lines are joined into one string, so a single comparison covers the
        // outcome, the wording and the order of the messages.
        std::string out = tpl ? fmt::format("{} errors, root {} with {} children", tpl->ErrorCount(),
                                            tpl->Root().name, tpl->Root().children.size())
                              : "null";
        for (const auto& line : Log::Captured()) out += "\n" + line.text;
        return out;
    };
    for (const auto& [what, json] : cases) {
        files.clear();
        // If the text is null or has no characters the map stays empty here, and the source then
        // reports a missing file unless the next line fills it.
        if (json && *json) files["ui/W"] = json;
        // 1200 opening and 1200 closing brackets: well-formed JSON whose only peculiarity is its
        // depth.
        if (!json) files["ui/W"] = std::string(1200, '[') + std::string(1200, ']');
        const std::string plain = loadOnce(false);
        EXPECT_EQ(loadOnce(true), plain) << what;
    }
}

// The worker checks against a copy of the registry: types registered, replaced or given a
// field between the read-ahead and the load count as they stand at the load.
TEST_F(TemplateTest, PrefetchedTemplatesAreCheckedAgainstTheRegistryOfTheLoad) {
    // Each of the three components reacts to a different change: Late has no type yet, Marker is
    // registered without the field it is given, and Growing has not been given its field.
    files["ui/W"] = R"({"components": [{"type": "Late"}, {"type": "Marker", "fields": {"size": 2}},
                                        {"type": "Growing", "fields": {"size": 4}}]})";
    // Keeps the builder that Register returned, so that a change can add a field to a type that is
    // already registered.
    struct Types {
        ComponentRegistry registry;
        std::optional<ComponentTypeBuilder<Growing>> growing;
    };
    // Each change runs between the read-ahead and the load. The first one does nothing and serves
    // as the baseline.
    const std::pair<const char*, void (*)(Types&)> changes[] = {
        {"nothing", [](Types&) {}},
        {"an unused type registered", [](Types& t) { t.registry.Register<Gadget>("Unused"); }},
        {"a missing type registered", [](Types& t) { t.registry.Register<Growing>("Late"); }},
        {"a type replaced", [](Types& t) { t.registry.Register<Growing>("Marker").Field("size", &Growing::size); }},
        {"a field added", [](Types& t) { t.growing->Field("size", &Growing::size); }},
        {"every type dropped", [](Types& t) { t.registry.Clear(); }},
    };
    // The log lines and what the copy's components hold.
    auto loadOnce = [&](void (*change)(Types&), bool prefetch) {
        Types types;
        types.registry.Register<Marker>("Marker");
        types.growing = types.registry.Register<Growing>("Growing");
        TemplateLibrary lib(&types.registry, [this](const std::string& name) { return files.at(name); });
        Log::ClearCaptured();
        if (prefetch) lib.Prefetch({"ui/W"});
        // The position of this call is the point of the test: after Prefetch, before Instantiate.
        // In the run without prefetch the library has seen nothing before the change.
        change(types);
        std::string out;
        if (Node* w = lib.Instantiate("ui/W", scene))
            for (const auto& c : w->Components())
                if (auto* g = dynamic_cast<Growing*>(c.get())) out += fmt::format("size {}; ", g->size);
        for (const auto& line : Log::Captured()) out += "\n" + line.text;
        return out;
    };
    for (const auto& [what, change] : changes) EXPECT_EQ(loadOnce(change, true), loadOnce(change, false)) << what;
    // Equal strings alone could both be empty. Case 3 must start with "size 2; " because Marker,
    // now a Growing, takes its size from the template and Late, listed before it, is still
    // unknown. rfind with position 0 tests for a prefix.
    EXPECT_EQ(loadOnce(changes[3].second, true).rfind("size 2; ", 0), 0u) << "the replaced Marker is a Growing";
}

TEST_F(TemplateTest, PrefetchFromTheAssetRootFollowsTheRootAndLogsRefusalsAtLoad) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / ("isle_prefetch_" + std::to_string(::getpid()));
    // Both roots hold a template of the same name whose child is called "a" or "b", so the child's
    // name tells which root was read.
    for (const char* side : {"a", "b"}) {
        fs::create_directories(base / side / "templates" / "ui");
        std::ofstream(base / side / "templates" / "ui" / "Win_Disk.json")
            << R"({"children": [{"name": ")" << side << R"("}]})";
    }
    AssetRoot::SetOverride(base / "a");
    TemplateLibrary disk(&registry);
    disk.Prefetch({"ui/Win_Disk", "../outside"});
    EXPECT_TRUE(Log::Captured().empty()) << "a refused name is logged where it is loaded";
    auto a = disk.Load("ui/Win_Disk");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Root().children.at(0).name, "a");
    EXPECT_EQ(disk.Load("../outside"), nullptr);
    // Logged once although the name was both prefetched and loaded, and the message gives the path
    // relative to the asset root.
    EXPECT_EQ(Log::Count(LogLevel::Error, "Refused resource name \"templates/../outside.json\""), 1);

    // Read ahead under one root, loaded under another: the file of the new root counts.
    disk.Clear();
    disk.Prefetch({"ui/Win_Disk"});
    // Switching the root after the read-ahead makes the text already fetched out of date, so the
    // load must not use it.
    AssetRoot::SetOverride(base / "b");
    auto b = disk.Load("ui/Win_Disk");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Root().children.at(0).name, "b");

    // Cleared before the load: the file is read again.
    disk.Prefetch({"ui/Win_Nothing"});
    std::ofstream(base / "b" / "templates" / "ui" / "Win_Late.json") << R"({"name": "First"})";
    disk.Prefetch({"ui/Win_Late"});
    // Overwrites the file after it was read ahead. Only if Clear also drops what Prefetch holds
    // does the load below return "Second".
    std::ofstream(base / "b" / "templates" / "ui" / "Win_Late.json") << R"({"name": "Second"})";
    disk.Clear();
    auto late = disk.Load("ui/Win_Late");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->Root().name, "Second");
    // This name was prefetched too and then cleared; it still loads as a plain missing file.
    EXPECT_EQ(disk.Load("ui/Win_Nothing"), nullptr);
    AssetRoot::ClearOverride();
    fs::remove_all(base);
}

TEST_F(TemplateTest, CloneCopiesALiveNodeAndRemapsInnerReferences) {
    // "Text" lies inside the cell, while "/" means the template root, the row, which lies outside
    // it. The two must be treated differently when the cell is cloned.
    files["ui/Row"] = R"({"children": [{"name": "cell", "active": false, "layer": 5, "position": [0, 3, 0],
        "components": [{"type": "Gadget", "enabled": false, "fields": {"label": "x", "target": "Text", "targets": ["Text", "/"]}}],
        "children": [{"name": "Text"}]}]})";
    Node* row = Make("ui/Row");
    Node* cell = row->FindChild("cell");
    // The registry is passed in because it knows the component types; a component whose type it
    // does not know is left out of the copy.
    Node* copy = CloneNode(*cell, row, registry);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), row);
    EXPECT_EQ(row->ChildCount(), 2u);
    EXPECT_EQ(copy->Name(), "cell");
    // The hidden cell and its disabled component must stay that way in the copy.
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->Layer(), 5);
    EXPECT_EQ(copy->LocalPosition(), glm::vec3(0, 3, 0));
    auto* g = copy->GetComponent<Gadget>();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->Enabled());
    EXPECT_EQ(g->label, "x");
    EXPECT_EQ(g->target, copy->FindChild("Text")) << "inner reference follows the copy";
    EXPECT_EQ(g->targets, (std::vector<Node*>{copy->FindChild("Text"), row})) << "outer reference stays";

    // Runtime changes are copied too, and a node can be copied into itself.
    cell->GetComponent<Gadget>()->label = "changed";
    cell->AddComponent<Stranger>();
    // Source and parent are the same node here, so the new child is added to the very list of
    // children being copied.
    Node* inner = CloneNode(*cell, cell, registry);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetComponent<Gadget>()->label, "changed");
    EXPECT_EQ(inner->ChildCount(), 1u) << "only the original children, not the copy itself";
    EXPECT_EQ(inner->GetComponent<Stranger>(), nullptr);
    // An unregistered type has no template name, so the message uses its C++ type name, together
    // with the node's path from the scene root.
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Copy of node \"Row/cell\": component platform::(anonymous namespace)::Stranger is not registered"));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Runs with an engine, because without a parent or a scene argument the library has to find the
// running scene by itself.
class TemplateEngineTest : public testing_support::EngineTest {};

TEST_F(TemplateEngineTest, WithoutAParentTheCopyBecomesARootOfTheRunningScene) {
    ComponentRegistry registry;
    registry.Register<Marker>("Marker");
    // Ignores the name it is asked for and gives the same text each time, which is enough for a
    // single template.
    TemplateLibrary library(&registry, [](const std::string&) {
        return std::optional<std::string>(R"({"name": "Pool", "components": [{"type": "Marker"}]})");
    });
    Node* n = library.Instantiate("Pool", nullptr);
    ASSERT_NE(n, nullptr);
    // The copy has to belong to the engine's scene and be found there as a root, although the call
    // named no scene.
    EXPECT_EQ(n->GetScene(), &scene());
    EXPECT_EQ(scene().FindRoot("Pool"), n);
    EXPECT_NE(n->GetComponent<Marker>(), nullptr);
}

}  // namespace
}  // namespace platform
