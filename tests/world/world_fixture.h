// Small island worlds for tests, built as node templates in the test (never
// the shipped World_0N files) and taken from the pool the way the game does:
// a few sand points, grass patches, boxes, plants and one building, with the
// child paths the island looks up. The economy is initialised on island 1.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/effects/effect_registration.h"
#include "core/pool/object_pool.h"
#include "economy/economy_fixture.h"
#include "economy/island_info.h"
#include "platform/scene/node.h"
#include "platform/template/component_registry.h"
#include "platform/template/template_library.h"
#include "platform/ui/ui_components.h"
#include "world/island.h"
#include "world/world_components.h"

namespace game::world_testing {

using Json = nlohmann::json;

// One stacking box: pos is local to the box's parent node, and slots is the number of item
// positions placed inside it.
struct BoxSpec {
    glm::vec3 pos{0.f};
    int slots = 2;
};

// What a test world holds; positions are local to their parent node.
struct WorldSpec {
    std::string sandComponent = "SandIsland";
    float sandYaw = 0.f;
    // With the plain SandIsland component these fill in the order (10, 0), (0, 0), (0, 20),
    // because at equal z the larger |x| goes first. Index 0 of landPoints is therefore not the
    // first entry here.
    std::vector<std::pair<float, float>> points1{{0, 0}, {10, 0}, {0, 20}};
    std::vector<std::pair<float, float>> points2;
    // When true, the container "2" exists even if points2 is empty; false leaves the node out
    // altogether.
    bool withPoints2 = true;
    int grassPatches = 2;
    int perLength = 4;
    int plants = 2;
    float plantRewardTime = 60.f;
    int buildingPieces = 2;
    std::vector<BoxSpec> grassBoxes{{{-40, 0, -60}, 2}, {{-30, 0, -60}, 2}};
    std::vector<BoxSpec> brickBoxes{{{40, 0, -60}, 2}, {{50, 0, -60}, 2}};
    glm::vec3 roadEnter{200.f, 2.f, -80.f};
};

// The name is written last, so it wins over a "name" already present in extra.
inline Json Node(const std::string& name, Json extra = Json::object()) {
    Json n = std::move(extra);
    n["name"] = name;
    return n;
}

// Like Node, but with a local position, which replaces a "position" in extra.
inline Json At(const std::string& name, const glm::vec3& p, Json extra = Json::object()) {
    Json n = Node(name, std::move(extra));
    n["position"] = {p.x, p.y, p.z};
    return n;
}

inline Json Comp(const std::string& type, Json fields = Json::object()) {
    // The JSON library turns a brace list into an object when each item is a pair that starts with
    // a string. That is why lists of children are spelled out with Json::array throughout these
    // builders.
    Json c{{"type", type}};
    // The key is left out when there is nothing to set, so the component keeps its own defaults.
    if (!fields.empty()) c["fields"] = std::move(fields);
    return c;
}

// A buy-a-truck sign with the controls it looks up.
inline Json Sign(const std::string& name) {
    Json unlock = Node("Btn_Unlock", {{"components", Json::array({Comp("Button")})},
                                      {"children", Json::array({Node("bg_gray")})}});
    Json video = Node("Btn_vedio", {{"components", Json::array({Comp("Button")})}});
    Json coin = Node("txtCoin", {{"components", Json::array({Comp("Text")})}});
    return Node(name, {{"children", Json::array({Node("Canvas", {{"children", Json::array({Node(
                                                                    "Root", {{"children", Json::array({unlock, video,
                                                                                                       coin})}})})}})})}});
}

// Builds the whole node tree of a world as JSON. Each part is assembled from the inside out and
// joined at the end under a root that carries the Island component. Names and nesting are the
// contract here: the game code finds its nodes by child path, so renaming or moving one breaks the
// lookup and not the build.
inline Json WorldTemplate(const std::string& name, const WorldSpec& w) {
    auto points = [](const std::vector<std::pair<float, float>>& list) {
        Json kids = Json::array();
        // The pairs are (x, z); y is fixed at 5, the height a filled point returns to.
        for (size_t i = 0; i < list.size(); ++i)
            kids.push_back(At("P" + std::to_string(i), {list[i].first, 5.f, list[i].second}));
        return kids;
    };
    Json sandIsland = Node("Island", {{"children", Json::array({Node("1", {{"children", points(w.points1)}})})}});
    if (w.withPoints2) sandIsland["children"].push_back(Node("2", {{"children", points(w.points2)}}));
    // The yaw sits on the Sand node above the containers, so it changes the world positions of the
    // points but not their local ones. Finish starts hidden and is shown once the sand is
    // complete.
    Json sand = Node("Sand", {{"rotation", {0, w.sandYaw, 0}},
                              {"components", Json::array({Comp(w.sandComponent)})},
                              {"children", Json::array({sandIsland, Node("Finish", {{"active", false}})})}});

    Json patches = Json::array();
    for (int i = 0; i < w.grassPatches; ++i) patches.push_back(At("Patch" + std::to_string(i), {i * 10.f, 6.f, 0.f}));
    // This child follows the patches in the same parent but has no position of its own, so the
    // parent holds one child more than grassPatches.
    patches.push_back(Node("grass_edge"));
    Json grass = Node("Grass", {{"components", Json::array({Comp("GrassIsland", {{"perLength", w.perLength}})})},
                                {"children", Json::array({Node("Island", {{"children", Json::array({Node(
                                                              "Grass", {{"children", patches}})})}}),
                                                          Node("Finish", {{"active", false}})})}});

    Json plants = Json::array();
    for (int i = 0; i < w.plants; ++i)
        plants.push_back(At("Plant" + std::to_string(i), {-20.f + 10.f * i, 5.f, 30.f},
                            {{"components", Json::array({Comp("PlantView", {{"rewardTime", w.plantRewardTime}})})},
                             {"children",
                              Json::array({Node("sd_tree01"),
                                           Node("IncomeSlider",
                                                {{"children", Json::array({Node(
                                                     "Canvas", {{"children", Json::array({Node(
                                                                   "Root", {{"children", Json::array({Node(
                                                                                "slider", {{"components",
                                                                                            Json::array({Comp("Image")})}})})}})})}})})}})})}}));
    Json buyButton = Node("Btn_Unlock", {{"components", Json::array({Comp("Button")})},
                                         {"children", Json::array({Node("bg_gray")})}});
    Json coin = Node("txtCoin", {{"components", Json::array({Comp("Text")})}});
    // The buy sign is a sibling of the plants, added after them, so the Plants node has one child
    // more than w.plants. It starts inactive.
    plants.push_back(Node(
        "UnLockUI",
        {{"active", false},
         {"children", Json::array({Node("Canvas", {{"children", Json::array({Node(
                                                       "Root", {{"children", Json::array({buyButton, coin})}})})}})})}}));
    Json plantNode = Node("Plants", {{"components", Json::array({Comp("IslandPlants")})}, {"children", plants}});

    Json pieces = Json::array();
    // Pieces lie 2 apart along x, at 0 and 2 for the default two.
    for (int i = 0; i < w.buildingPieces; ++i) pieces.push_back(At("Piece" + std::to_string(i), {i * 2.f, 5.f, 0.f}));
    Json building = At("House", {0.f, 0.f, 60.f},
                       {{"components", Json::array({Comp("BuildingView")})},
                        {"children", Json::array({Node("Root", {{"children", pieces}}), Node("CenterPoint")})}});
    Json buildings =
        Node("Buildings", {{"components", Json::array({Comp("IslandBuildings")})}, {"children", Json::array({building})}});

    // Makes a parent node with one child for each BoxSpec, named by prefix and index. Its slots
    // are stacked one unit apart in y, so two slots sit at 0 and 1. An empty list still yields the
    // parent.
    auto boxes = [](const std::string& parent, const std::string& prefix, const std::vector<BoxSpec>& list) {
        Json kids = Json::array();
        for (size_t i = 0; i < list.size(); ++i) {
            Json slots = Json::array();
            for (int s = 0; s < list[i].slots; ++s) slots.push_back(At("Item" + std::to_string(s), {0.f, s * 1.f, 0.f}));
            kids.push_back(At(prefix + std::to_string(i), list[i].pos, {{"children", slots}}));
        }
        return Node(parent, {{"children", kids}});
    };

    // The moving part of the conveyor. It has the same name as the node that holds it, so its path
    // repeats roadLine. The plane's y scale of 1.5 equals the full height of the pile, and the two
    // cylinders are the rollers.
    Json belt = Node("roadLine",
                     {{"components", Json::array({Comp("Animator")})},
                      {"children",
                       Json::array({Node("plane", {{"scale", {1, 1.5, 1}}}),
                                    Node("SmokeDarkSoft (1)", {{"components", Json::array({Comp("ParticleSystem")})}}),
                                    Node("Cylinder034", {{"components", Json::array({Comp("RotateProxy")})}}),
                                    Node("Cylinder035", {{"components", Json::array({Comp("RotateProxy")})}})})}});
    // The outer node carries the SandLineProxy. Sand01 starts at z = -105.7, the position to which
    // a lump returns after reaching the end, so the conveyor tests depend on this number.
    Json roadLine = At("roadLine", {-100.f, 0.f, -50.f},
                       {{"components", Json::array({Comp("SandLineProxy")})},
                        {"children", Json::array({belt,
                                                  Node("SandParent", {{"children", Json::array({At(
                                                                           "Sand01", {0.f, 21.95f, -105.7f})})}})})}});

    Json root = Node(name, {{"components", Json::array({Comp("Island")})}});
    // Positions here are in world space too as long as the root is left at the origin, which lets
    // tests work with the numbers directly.
    root["children"] = Json::array({
        Node("Island", {{"children", Json::array({sand, grass, plantNode, buildings})}}),
        Node("TruckPark"),
        Node("Workers"),
        At("Min", {-190.f, 0.f, -180.f}),
        At("Max", {10.f, 0.f, 250.f}),
        At("RoadEnterPoint", w.roadEnter),
        At("RoadLeavePoint", {-300.f, 2.f, -80.f}),
        At("EnterPoint", {-50.f, 2.f, -80.f}),
        At("OutPoint", {-60.f, 2.f, -80.f}),
        At("EnterSandPoint", {-90.f, 2.f, -70.f}),
        At("LeaveSandPoint", {-110.f, 2.f, -70.f}),
        At("HelicopterGetSandPoint", {-120.f, 2.f, -40.f}),
        boxes("grass_box", "GrassBox", w.grassBoxes),
        boxes("brick_box", "BrickBox", w.brickBoxes),
        roadLine,
        Node("carbox", {{"children", Json::array({Sign("UnLockUI_Sand"), Sign("UnLockUI_Grass"),
                                                  Sign("UnLockUI_Brick")})}}),
        Node("parking"),
    });
    return root;
}

// Base for tests that need an island world. SetUp registers the components, serves templates from
// the files map and starts the pool and economy; a test then adds worlds and takes them with
// MakeWorld or MakeIsland. Templates are looked up by name on request, so a test can still add or
// erase entries after SetUp.
class WorldTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        auto& registry = platform::ComponentRegistry::Global();
        platform::RegisterUiComponents(registry);
        RegisterEffectComponents(registry);
        RegisterWorldComponents(registry);
        // The library is global and the lambda holds this fixture's pointer, so the source is
        // valid just for the life of one test and TearDown has to replace it. A name that is not
        // in the map yields nullopt, which is how a test simulates an absent world.
        platform::TemplateLibrary::Global().SetTextSource([this](const std::string& name) -> std::optional<std::string> {
            auto it = files.find(name);
            return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
        // Placeholders for the pooled trucks, workers and effects.
        for (const char* t : {"Truck/Truck", "Truck/Truck02", "Truck/Truck03", "Worker/Worker1", "Worker/Worker2"})
            files[t] = "{}";
        // Unlike the empty placeholders, this effect needs a child with a Text and an Animator for
        // the code that fills in the amount.
        files["Particle/FxEarn"] = R"({"children": [{"name": "Energy_text", "components": [{"type": "Text"}, {"type": "Animator"}]}]})";
        // The pool starts after the text source and placeholders are in place, so that templates
        // it asks for can be found.
        ObjectPool::Instance().Init();
        InitEconomy();
    }
    void TearDown() override {
        EconomyTest::TearDown();
        // Dropping the source after the base has shut down keeps the global library from calling
        // into a destroyed fixture.
        platform::TemplateLibrary::Global().SetTextSource({});
    }

    void AddWorld(const std::string& name, const WorldSpec& spec = {}) {
        // The tree is dumped to text so that it passes through the same parsing as a template
        // file. Adding a name again overwrites its entry.
        files["Island/" + name] = WorldTemplate(name, spec).dump();
    }

    // A world from the pool with Init run, not yet bound to an island.
    Island* MakeWorld(const WorldSpec& spec = {}, const std::string& name = "World_01") {
        AddWorld(name, spec);
        platform::Node* node = ObjectPool::Instance().Get("Island", name, false);
        // Null means that the pool had no such template. A node without an Island component also
        // gives null, so callers that vary the spec should assert on the result.
        if (!node) return nullptr;
        Island* island = node->GetComponent<Island>();
        if (island) island->Init();
        return island;
    }

    // A world bound to island `id` (1: the current island of the economy).
    Island* MakeIsland(const WorldSpec& spec = {}, int id = 1) {
        Island* island = MakeWorld(spec);
        // Binding reads the saved progress of the given id, so LocalSave values have to be set
        // before this call. The world is World_01 whatever the id.
        if (island) island->SetIslandInfo(IslandMgr::Instance().GetIslandInfo(id));
        return island;
    }

    // Gives the live progress object of a phase, not a copy, so changes made by the game show up
    // in later reads. The island id must be one the economy knows, as the info is dereferenced
    // directly.
    BuildProgress& Phase(UpgradePhase phase, int island = 1) {
        return *IslandMgr::Instance().GetIslandInfo(island)->Progress(phase);
    }

    // Template text by full name, for example "Island/World_01", as the pool's group and name are
    // joined.
    std::map<std::string, std::string> files;
};

}  // namespace game::world_testing
