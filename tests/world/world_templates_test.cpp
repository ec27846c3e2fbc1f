// The shipped world templates (assets/templates/Island/World_0N.json) against
// the promises the island code relies on: the child paths it looks up, sand
// points that each fall in exactly one group window of the world's sand
// controller, non-empty point, box and building lists, and the fixed truck and
// worker spots, ground under them. WorldTemplateTest builds the copy with engine
// types only and reads the game types from the file; ShippedWorldTest binds the
// world with the game's own code and drives the sand fill over the navigation graph.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/effects/effect_registration.h"
#include "core/pool/object_pool.h"
#include "economy/island_info.h"
#include "economy/island_mgr.h"
#include "platform/assets/asset_root.h"
#include "platform/log.h"
#include "platform/nav/navigation_system.h"
#include "platform/nav/component_registration.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/node.h"
#include "platform/template/component_registry.h"
#include "platform/template/template_library.h"
#include "platform/ui/ui_components.h"
#include "support/engine_fixture.h"
#include "units/unit_components.h"
#include "world/building_view.h"
#include "world/grass_island.h"
#include "world/ground_ctrl.h"
#include "world/island.h"
#include "world/island_buildings.h"
#include "world/box_proxy.h"
#include "world/island_plants.h"
#include "world/land_point.h"
#include "world/sand_island.h"
#include "world/sand_island_w2.h"
#include "world/snad_island_w3.h"
#include "world/world_components.h"
#include "world/world_fixture.h"

namespace {

using platform::Node;

struct WorldCase {
    const char* name;
    int islandId;              // the first island that shows this world
    const char* variant;       // sand controller component on "Island/Sand"
    float roadWidth;           // of the world's first island
    int parkRows;              // rows of five sand trucks
    bool hasSecondContainer;   // "Island/Sand/Island/2"
    bool unevenTerrain;        // the world where trucks and workers use gravity
};

void PrintTo(const WorldCase& c, std::ostream* os) { *os << c.name; }

const WorldCase kWorlds[] = {
    {"World_01", 1, "SandIsland", 3.5f, 4, true, false},
    {"World_02", 2, "SandIslandW2", 6.0f, 3, true, true},
    {"World_03", 3, "SnadIslandW3", 6.0f, 4, false, false},
};

// Every group window whose own condition holds for a point (container 1 or 2,
// local x and z). The controllers test the rows in order; content must not
// rely on that, so exactly one window may hold.
std::vector<char> Windows(const std::string& variant, int container, float x, float z) {
    std::vector<char> g;
    if (variant == "SandIsland") {
        if (container == 2) return {'C'};
        if (-30 <= z && z < 180) g.push_back('A');
        if (z < -30) g.push_back('B');
    } else if (variant == "SandIslandW2") {
        if (container == 2) {
            if (x > 0) g.push_back('D');
            if (x < 0) g.push_back('E');
            return g;
        }
        if ((-515 <= z && z < -50 && -65 < x && x < 65) || (z < -515 && -33 < x && x < 33)) g.push_back('A');
        if ((z < -515 && x >= 33) || (z < -50 && x >= 65)) g.push_back('B');
        if ((z < -515 && x <= -33) || (z < -50 && x <= -65)) g.push_back('C');
    } else if (variant == "SnadIslandW3") {
        if (container == 2) return g;
        if ((-430 < z && z < -50) || (z < -430 && x >= 50)) g.push_back('A');
        if (z < -430 && x < 50) g.push_back('B');
    }
    return g;
}

const std::map<std::string, std::string> kGroupLetters = {
    {"SandIsland", "ABC"}, {"SandIslandW2", "ABCDE"}, {"SnadIslandW3", "AB"}};

// Child paths below the world root that the island, its parts, the sand line,
// the truck signs and the helicopter look up.
const char* const kLookedUp[] = {
    "Island/Sand", "Island/Sand/Island", "Island/Sand/Island/1", "Island/Sand/Finish",
    "Island/Grass", "Island/Grass/Island", "Island/Grass/Island/Grass", "Island/Grass/Finish",
    "Island/Plants", "Island/Plants/UnLockUI", "Island/Plants/UnLockUI/Canvas/Root/Btn_Unlock",
    "Island/Plants/UnLockUI/Canvas/Root/txtCoin", "Island/Plants/UnLockUI/Canvas/Root/Btn_Unlock/bg_gray",
    "Island/Buildings", "TruckPark", "Workers", "Min", "Max", "RoadEnterPoint", "RoadLeavePoint",
    "grass_box", "brick_box", "EnterPoint", "OutPoint", "EnterSandPoint", "LeaveSandPoint",
    "HelicopterGetSandPoint", "roadLine", "roadLine/roadLine", "roadLine/roadLine/plane",
    "roadLine/roadLine/SmokeDarkSoft (1)", "roadLine/roadLine/Cylinder034", "roadLine/roadLine/Cylinder035",
    "roadLine/SandParent", "parking", "parking/HelicoptersPoint", "parking/HelicoptersPoint/Helicopters",
    "parking/HelicoptersPoint/Helicopters/box", "parking/HelicoptersPoint/Helicopters/box/Helicopters_box",
    "parking/HelicoptersPoint/Helicopters/box/Helicopters_box/Dummy001/Dummy002",
    "parking/HelicoptersPoint/Helicopters/box/Helicopters_box/Dummy001/box1",
    "parking/HelicoptersPoint/Helicopters/box/Helicopters_box/Dummy001/Dummy002/WaterFallBig",
    "parking/HelicoptersPoint/Helicopters/box/Helicopters_box/Dummy001/Dummy002/FxPoint",
    "parking/HelicoptersPoint/Helicopters/box/Helicopters_box/Dummy001/Dummy002/Plane001",
    "parking/HelicoptersPoint/Helicopters/Helicopters_box02_grass",
    "parking/HelicoptersPoint/Helicopters/Helicopters_box02_brick", "parking/Helicopters_box",
    "parking/GetAircraft", "parking/GetAircraft/Canvas/Root/Btn_vedio", "Ground/Road",
};

const char* const kSigns[] = {"carbox/UnLockUI_Sand", "carbox/UnLockUI_Grass", "carbox/UnLockUI_Brick"};
const char* const kSignControls[] = {"Canvas/Root/Btn_Unlock", "Canvas/Root/Btn_vedio", "Canvas/Root/txtCoin",
                                     "Canvas/Root/Btn_Unlock/bg_gray"};

// --- the file as written, for the game component types the copy leaves out

const nlohmann::json* JsonChild(const nlohmann::json& n, const std::string& path) {
    const nlohmann::json* cur = &n;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const nlohmann::json* next = nullptr;
        if (cur->contains("children"))
            for (const auto& c : (*cur)["children"])
                if (c.value("name", "") == part) {
                    next = &c;
                    break;
                }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return cur;
}

const nlohmann::json* JsonComponent(const nlohmann::json* n, const std::string& type) {
    if (!n || !n->contains("components")) return nullptr;
    for (const auto& c : (*n)["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

class WorldTemplateTest : public testing_support::EngineTest, public ::testing::WithParamInterface<WorldCase> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::RegisterUiComponents(engineTypes);
        game::RegisterEffectComponents(engineTypes);
        platform::RegisterPhysicsNavAnimationComponents(engineTypes);
        library = std::make_unique<platform::TemplateLibrary>(&engineTypes);
        root = library->Instantiate(Resource(), scene(), nullptr);
        ASSERT_NE(root, nullptr) << "template " << Resource() << " did not load";
        std::optional<std::string> text = platform::AssetRoot::ReadText("templates/" + Resource(), ".json");
        ASSERT_TRUE(text.has_value());
        file = nlohmann::json::parse(*text);
    }

    std::string Resource() const { return std::string("Island/") + GetParam().name; }

    // The node at a child path; a missing one fails the test and yields an empty
    // stand-in, so the checks that follow stay safe.
    Node* Part(const std::string& path) {
        if (Node* n = root->Find(path)) return n;
        ADD_FAILURE() << "child \"" << path << "\" missing";
        return scene().CreateNode("missing", nullptr);
    }

    std::vector<Node*> Children(Node* n) const {
        std::vector<Node*> out;
        if (n)
            for (size_t i = 0; i < n->ChildCount(); ++i) out.push_back(n->Child(i));
        return out;
    }

    platform::ComponentRegistry engineTypes;
    std::unique_ptr<platform::TemplateLibrary> library;
    Node* root = nullptr;
    nlohmann::json file;
};

TEST_P(WorldTemplateTest, EveryLookedUpChildExists) {
    for (const char* path : kLookedUp) EXPECT_NE(root->Find(path), nullptr) << path;
    for (const char* sign : kSigns)
        for (const char* control : kSignControls)
            EXPECT_NE(root->Find(std::string(sign) + "/" + control), nullptr) << sign << "/" << control;
    EXPECT_EQ(root->Find("Island/Sand/Island/2") != nullptr, GetParam().hasSecondContainer);
}

TEST_P(WorldTemplateTest, EverySandPointFallsInExactlyOneWindow) {
    const std::string variant = GetParam().variant;
    std::map<char, int> perGroup;
    float minY = 1e9f, maxY = -1e9f;
    int total = 0;
    for (int container : {1, 2}) {
        Node* parent = root->Find("Island/Sand/Island/" + std::to_string(container));
        for (Node* p : Children(parent)) {
            const glm::vec3 local = p->LocalPosition();
            const std::vector<char> g = Windows(variant, container, local.x, local.z);
            ASSERT_EQ(g.size(), 1u) << p->Name() << " of container " << container << " at local (" << local.x
                                    << ", " << local.z << ") is in " << g.size() << " windows";
            ++perGroup[g[0]];
            ++total;
            minY = std::min(minY, p->Position().y);
            maxY = std::max(maxY, p->Position().y);
        }
    }
    EXPECT_GE(total, 1);
    for (char letter : kGroupLetters.at(variant)) EXPECT_GE(perGroup[letter], 1) << "group " << letter << " is empty";
    // Filled land stands above the sea; the gravity world is the hilly one.
    EXPECT_GE(minY, 1.f);
    if (GetParam().unevenTerrain) {
        EXPECT_GT(maxY - minY, 3.f);
    } else {
        EXPECT_FLOAT_EQ(maxY, minY);
    }
}

TEST_P(WorldTemplateTest, GrassPointsAndBoxesAreNotEmpty) {
    int points = 0, dummies = 0;
    for (Node* patch : Children(Part("Island/Grass/Island/Grass"))) {
        if (patch->Name().find("grass") != std::string::npos) continue;
        ++points;
        if (patch->Name() == "Dummy1392") ++dummies;
    }
    EXPECT_GE(points, 1);
    EXPECT_EQ(dummies, 1);

    for (const char* kind : {"grass_box", "brick_box"}) {
        std::vector<Node*> boxes = Children(Part(kind));
        EXPECT_GE(boxes.size(), 1u) << kind;
        for (Node* box : boxes) {
            EXPECT_GE(box->ChildCount(), 1u) << kind << "/" << box->Name() << " has no item slots";
            if (std::string(kind) != "brick_box") continue;
            for (Node* slot : Children(box)) {
                EXPECT_NE(slot->Name().find("Brick"), std::string::npos) << slot->Name();
            }
        }
    }
}

TEST_P(WorldTemplateTest, PlantsCarryTheirCentreAndRingAndTheButtonIsNoPlant) {
    Node* plants = Part("Island/Plants");
    int count = 0;
    for (Node* plant : Children(plants)) {
        if (plant->Name() == "UnLockUI") continue;
        ++count;
        EXPECT_NE(plant->Find("sd_tree01"), nullptr) << plant->Name();
        EXPECT_NE(plant->Find("IncomeSlider/Canvas/Root/slider"), nullptr) << plant->Name();
        EXPECT_NE(JsonComponent(JsonChild(file, "Island/Plants/" + plant->Name()), "PlantView"), nullptr);
    }
    EXPECT_GE(count, 1);
    ASSERT_NE(plants->FindChild("UnLockUI"), nullptr);
    EXPECT_FALSE(plants->FindChild("UnLockUI")->ActiveSelf());
}

TEST_P(WorldTemplateTest, BuildingsHavePiecesCentreAndShadow) {
    std::vector<Node*> buildings = Children(Part("Island/Buildings"));
    EXPECT_GE(buildings.size(), 1u);
    for (Node* b : buildings) {
        Node* pieces = b->FindChild("Root");
        ASSERT_NE(pieces, nullptr) << b->Name();
        EXPECT_GE(pieces->ChildCount(), 1u) << b->Name();
        // A piece grows in steps of its template y scale; a flat one would never show.
        for (Node* p : Children(pieces)) {
            EXPECT_GT(p->LocalScale().y, 0.f) << b->Name() << "/Root/" << p->Name();
            for (Node* c : Children(p)) EXPECT_GT(c->LocalScale().y, 0.f) << b->Name() << "/" << c->Name();
        }
        EXPECT_NE(b->FindChild("CenterPoint"), nullptr) << b->Name();
        EXPECT_NE(b->FindChild("shadow"), nullptr) << b->Name();
        if (Node* obstacle = b->FindChild("obstacle")) {
            EXPECT_FALSE(obstacle->ActiveSelf()) << b->Name();
        }
    }
}

TEST_P(WorldTemplateTest, TruckParkHasRowsOfFiveAtTheSpawnPlaces) {
    const float rw = GetParam().roadWidth;
    const float roadZ = Part("RoadEnterPoint")->Position().z;
    std::vector<Node*> rows = Children(Part("Ground/ParkSlots"));
    ASSERT_EQ(static_cast<int>(rows.size()), GetParam().parkRows);
    for (size_t row = 0; row < rows.size(); ++row) {
        std::vector<Node*> slots = Children(rows[row]);
        ASSERT_EQ(slots.size(), 5u) << rows[row]->Name();
        for (size_t i = 0; i < slots.size(); ++i) {
            const int k = static_cast<int>(row * 5 + i);
            const glm::vec3 want(100.f * row - 150.f - 20.f * k, 2.f, roadZ + rw - 10.f * row);
            const glm::vec3 got = slots[i]->Position();
            EXPECT_NEAR(got.x, want.x, 1e-3) << "truck " << k;
            EXPECT_NEAR(got.y, want.y, 1e-3) << "truck " << k;
            EXPECT_NEAR(got.z, want.z, 1e-3) << "truck " << k;
        }
    }
}

TEST_P(WorldTemplateTest, WayPointsMatchTheDrivingRules) {
    const float rw = GetParam().roadWidth;
    // Workers start in two rows; their spots follow their index.
    std::vector<Node*> spots = Children(Part("Ground/WorkerYard/WorkerSpots"));
    ASSERT_FALSE(spots.empty());
    for (Node* s : spots) {
        const bool grassRow = s->Name().rfind("Grass", 0) == 0;
        const int i = std::stoi(s->Name().substr(5));
        EXPECT_NEAR(s->Position().x, 5.f * i - 30.f, 1e-3) << s->Name();
        EXPECT_NEAR(s->Position().z, grassRow ? -125.f : -120.f, 1e-3) << s->Name();
    }
    // The path out of the bay entry ends where the path into the bay exit starts.
    const glm::vec3 enter = Part("EnterSandPoint")->Position();
    const glm::vec3 leave = Part("LeaveSandPoint")->Position();
    const glm::vec3 a3 = enter + glm::vec3(0, 0, -26) + glm::vec3(7.2f, 0, -8) + glm::vec3(18.8f, 0, 0);
    const glm::vec3 b1 = leave + glm::vec3(0, 0, -26) + glm::vec3(-7.2f, 0, -8);
    EXPECT_NEAR(glm::length(a3 - b1), 0.f, 1e-3);
    // One straight road: trucks re-enter east of x 150 and drive west to the turn-off.
    const glm::vec3 roadEnter = Part("RoadEnterPoint")->Position();
    const glm::vec3 roadLeave = Part("RoadLeavePoint")->Position();
    EXPECT_FLOAT_EQ(roadEnter.z, roadLeave.z);
    EXPECT_GE(roadEnter.x, 150.f);
    EXPECT_LT(Part("EnterPoint")->Position().x, 150.f);
    EXPECT_LT(roadLeave.x, -230.f) << "trucks leave the road west of the park";
    EXPECT_NEAR(Part("Ground/Road/Lane_Brick")->Position().z, roadEnter.z + rw, 1e-3);
    EXPECT_NEAR(Part("Ground/Road/Lane_Grass")->Position().z, roadEnter.z - rw, 1e-3);
    // The camera area is a proper rectangle.
    EXPECT_LT(Part("Min")->Position().x, Part("Max")->Position().x);
    EXPECT_LT(Part("Min")->Position().z, Part("Max")->Position().z);
}

// Everything the game places or drives to at ground level stands on a collider
// of the walkable layer, at the ground height y 2 (the helicopter pad: 3).
TEST_P(WorldTemplateTest, PlacesOnTheGroundStandOnWalkableColliders) {
    platform::PhysicsWorld& physics = engine->Physics();
    physics.SyncTransforms();
    const platform::LayerMask walkable = platform::LayerMask::FromLayer(platform::Layers::kDefault);
    auto groundAt = [&](const glm::vec3& p) -> std::optional<float> {
        platform::RaycastHit hit;
        if (!physics.Raycast(glm::vec3(p.x, 60.f, p.z), glm::vec3(0, -1, 0), 200.f, walkable, hit)) return std::nullopt;
        return hit.point.y;
    };
    std::vector<std::pair<std::string, glm::vec3>> places;
    for (const char* p : {"RoadEnterPoint", "RoadLeavePoint", "EnterPoint", "OutPoint", "EnterSandPoint",
                          "LeaveSandPoint", "HelicopterGetSandPoint", "parking", "Ground/SandBay/A1",
                          "Ground/SandBay/A2", "Ground/SandBay/A3", "Ground/SandBay/B2", "Ground/Exits/WorkerExit",
                          "Ground/Exits/RobotExit", "Ground/MachinePark/ExTruck", "Ground/MachinePark/ExRobot"})
        places.emplace_back(p, Part(p)->Position());
    for (Node* row : Children(Part("Ground/ParkSlots")))
        for (Node* slot : Children(row)) places.emplace_back(row->Name() + "/" + slot->Name(), slot->Position());
    for (const char* parent : {"Ground/WorkerYard/WorkerSpots", "grass_box", "brick_box"})
        for (Node* n : Children(Part(parent))) places.emplace_back(n->Name(), n->Position());
    // Where the island puts new grass and brick trucks: x 150 + 20 j on both lanes.
    const glm::vec3 roadEnter = Part("RoadEnterPoint")->Position();
    for (int j = 0; j < 10; ++j)
        for (float side : {-1.f, 1.f})
            places.emplace_back("truck lane " + std::to_string(j),
                                glm::vec3(150.f + 20.f * j, 2.f, roadEnter.z + side * GetParam().roadWidth));
    for (const auto& [what, p] : places) {
        const std::optional<float> y = groundAt(p);
        ASSERT_TRUE(y.has_value()) << what << " at (" << p.x << ", " << p.z << ") has no ground";
        EXPECT_GE(*y, 2.f - 1e-3f) << what;
        EXPECT_LE(*y, 3.f + 1e-3f) << what;
    }
    // A filled sand point is walkable at its designed height.
    for (int container : {1, 2})
        for (Node* point : Children(root->Find("Island/Sand/Island/" + std::to_string(container)))) {
            const glm::vec3 p = point->Position();
            const std::optional<float> y = groundAt(p);
            ASSERT_TRUE(y.has_value()) << point->Name();
            EXPECT_NEAR(*y, p.y, 1e-3) << point->Name();
        }
}

TEST_P(WorldTemplateTest, SandLumpsStartOnTheBelt) {
    std::vector<Node*> lumps = Children(Part("roadLine/SandParent"));
    ASSERT_FALSE(lumps.empty());
    for (Node* lump : lumps) {
        EXPECT_GE(lump->LocalPosition().z, -105.7f - 1e-3f) << lump->Name();
        EXPECT_LT(lump->LocalPosition().z, -7.f) << lump->Name();
        EXPECT_NEAR(lump->LocalPosition().y, 21.95f, 1e-3) << lump->Name();
    }
}

TEST_P(WorldTemplateTest, CarriesTheGameComponentsWhereTheCodeLooks) {
    const std::string variant = GetParam().variant;
    EXPECT_NE(JsonComponent(&file, "Island"), nullptr);
    const nlohmann::json* sandNode = JsonChild(file, "Island/Sand");
    for (const char* v : {"SandIsland", "SandIslandW2", "SnadIslandW3"})
        EXPECT_EQ(JsonComponent(sandNode, v) != nullptr, variant == v) << v;
    const nlohmann::json* grass = JsonComponent(JsonChild(file, "Island/Grass"), "GrassIsland");
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ((*grass)["fields"].value("perLength", 0), 4);
    for (const auto& plant : (*JsonChild(file, "Island/Plants"))["children"]) {
        if (plant["name"] == "UnLockUI") continue;
        const nlohmann::json* view = JsonComponent(&plant, "PlantView");
        ASSERT_NE(view, nullptr) << plant["name"];
        EXPECT_EQ((*view)["fields"].value("rewardTime", 0.0), 60.0);
    }
    for (const char* kind : {"grass_box", "brick_box"})
        for (const auto& box : (*JsonChild(file, kind))["children"])
            EXPECT_NE(JsonComponent(&box, "BoxProxy"), nullptr) << box["name"];

    const nlohmann::json* buildingsNode = JsonChild(file, "Island/Buildings");
    const nlohmann::json* owner = JsonComponent(buildingsNode, "IslandBuildings");
    ASSERT_NE(owner, nullptr);
    EXPECT_NE(JsonChild(*buildingsNode, (*owner)["fields"].value("road", "")), nullptr);
    for (const auto& sp : (*owner)["fields"]["spBuildingList"]) {
        const nlohmann::json* b = JsonChild(*buildingsNode, sp.get<std::string>());
        ASSERT_NE(b, nullptr) << sp;
        EXPECT_NE(JsonComponent(b, "SPBuilding"), nullptr) << sp;
    }
    for (const auto& b : (*buildingsNode)["children"]) {
        int views = 0;
        for (const char* v : {"BuildingView", "RoadBuildingView", "OtherBuildingView", "SPBuilding"})
            views += JsonComponent(&b, v) != nullptr;
        EXPECT_EQ(views, 1) << b["name"];
    }

    EXPECT_NE(JsonComponent(JsonChild(file, "roadLine"), "SandLineProxy"), nullptr);
    EXPECT_NE(JsonComponent(JsonChild(file, "roadLine/roadLine/Cylinder034"), "RotateProxy"), nullptr);
    EXPECT_NE(JsonComponent(JsonChild(file, "roadLine/roadLine/Cylinder035"), "RotateProxy"), nullptr);
    for (const char* sign : kSigns) EXPECT_NE(JsonComponent(JsonChild(file, sign), "TruckUnlockUI"), nullptr) << sign;
    EXPECT_NE(JsonComponent(JsonChild(file, "parking"), "HelicopterArea"), nullptr);
    EXPECT_NE(JsonComponent(JsonChild(file, "parking/HelicoptersPoint/Helicopters"), "HelicopterView"), nullptr);
}

// Parsed against every type the engine and the game register, the file may only
// name types that do not exist yet; every field of a known type must be right.
TEST_P(WorldTemplateTest, FieldsFitTheRegisteredTypes) {
    platform::ComponentRegistry all;
    platform::RegisterUiComponents(all);
    game::RegisterEffectComponents(all);
    platform::RegisterPhysicsNavAnimationComponents(all);
    game::RegisterWorldComponents(all);
    game::RegisterUnitComponents(all);
    platform::TemplateLibrary parseOnly(&all);
    platform::Log::ClearCaptured();
    ASSERT_NE(parseOnly.Load(Resource()), nullptr);
    const std::string file = platform::TemplateLibrary::FileOf(Resource());
    for (const platform::LogLine& line : platform::Log::Captured()) {
        if (line.text.find(file) == std::string::npos) continue;
        EXPECT_NE(line.text.find("unknown component type"), std::string::npos) << line.text;
    }
}

std::string WorldName(const ::testing::TestParamInfo<WorldCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Worlds, WorldTemplateTest, ::testing::ValuesIn(kWorlds), WorldName);

// The shipped world bound to its first island by the game's own island code,
// with every engine and game type registered (in a registry of the test's own).
class ShippedWorldTest : public game::world_testing::WorldTest, public ::testing::WithParamInterface<WorldCase> {
protected:
    game::Island* Bind() {
        platform::RegisterUiComponents(allTypes);
        game::RegisterEffectComponents(allTypes);
        platform::RegisterPhysicsNavAnimationComponents(allTypes);
        game::RegisterWorldComponents(allTypes);
        game::RegisterUnitComponents(allTypes);
        library = std::make_unique<platform::TemplateLibrary>(&allTypes);
        const std::string resource = std::string("Island/") + GetParam().name;
        const std::optional<std::string> text = platform::AssetRoot::ReadText("templates/" + resource, ".json");
        if (!text) return nullptr;
        file = nlohmann::json::parse(*text);
        Node* world = library->Instantiate(resource, scene(), nullptr);
        game::Island* island = world ? world->GetComponent<game::Island>() : nullptr;
        if (!island) return nullptr;
        island->Init();
        island->SetIslandInfo(game::IslandMgr::Instance().GetIslandInfo(GetParam().islandId));
        return island;
    }
    size_t JsonChildCount(const std::string& path) const {
        const nlohmann::json* n = JsonChild(file, path);
        return n && n->contains("children") ? (*n)["children"].size() : 0;
    }

    platform::ComponentRegistry allTypes;
    std::unique_ptr<platform::TemplateLibrary> library;
    nlohmann::json file;
};

TEST_P(ShippedWorldTest, BindsToItsIslandWithTheContentsCounts) {
    platform::Log::ClearCaptured();
    game::Island* island = Bind();
    ASSERT_NE(island, nullptr);
    // Types still to be written are the only complaint.
    for (const platform::LogLine& line : platform::Log::Captured()) {
        if (line.level != platform::LogLevel::Error) continue;
        EXPECT_NE(line.text.find("unknown component type"), std::string::npos) << line.text;
    }

    ASSERT_NE(island->sandIsland, nullptr);
    const std::string variant = GetParam().variant;
    EXPECT_EQ(dynamic_cast<game::SandIslandW2*>(island->sandIsland) != nullptr, variant == "SandIslandW2");
    EXPECT_EQ(dynamic_cast<game::SnadIslandW3*>(island->sandIsland) != nullptr, variant == "SnadIslandW3");
    EXPECT_EQ(island->sandIsland->MaxNumber, static_cast<int>(JsonChildCount("Island/Sand/Island/1") +
                                                              JsonChildCount("Island/Sand/Island/2")));
    // The trucks start at the shore.
    game::LandPoint* first = island->GetSandPoint();
    ASSERT_NE(first, nullptr);
    EXPECT_LT(first->pos.z, 0.f);

    ASSERT_NE(island->grassIsland, nullptr);
    EXPECT_EQ(island->grassIsland->MaxNumber, 4 * static_cast<int>(JsonChildCount("Island/Grass/Island/Grass") - 1));
    int grassSlots = 0, brickSlots = 0;
    for (const auto& box : (*JsonChild(file, "grass_box"))["children"]) grassSlots += static_cast<int>(box["children"].size());
    for (const auto& box : (*JsonChild(file, "brick_box"))["children"]) brickSlots += static_cast<int>(box["children"].size());
    EXPECT_EQ(island->maxGrassCount, grassSlots);
    EXPECT_EQ(island->maxBrickCount, brickSlots);

    ASSERT_NE(island->islandBuildings, nullptr);
    const auto& views = island->islandBuildings->buildingViews;
    ASSERT_EQ(views.size(), JsonChildCount("Island/Buildings"));
    EXPECT_EQ(views.front()->GetNode()->Name(), "Road");
    EXPECT_EQ(views.back()->GetNode()->Name(), "Lighthouse");
    ASSERT_NE(island->islandPlants, nullptr);
    EXPECT_EQ(island->islandPlants->plantViews.size(), JsonChildCount("Island/Plants") - 1);
    EXPECT_FLOAT_EQ(island->roadWidth, GetParam().roadWidth);
}

// Each box is filled once per island, so its slots are the whole supply of the
// phase that empties it: fewer slots than the grass points or the buildings
// take would leave the island unfinishable.
TEST_P(ShippedWorldTest, TheBoxesHoldEverythingTheWorkersPhasesTake) {
    game::Island* island = Bind();
    ASSERT_NE(island, nullptr);
    ASSERT_NE(island->grassIsland, nullptr);
    EXPECT_GE(island->maxGrassCount, island->grassIsland->MaxNumber);
    ASSERT_NE(island->islandBuildings, nullptr);
    int bricks = 0;
    for (const game::BuildingView* view : island->islandBuildings->buildingViews) bricks += view->GetBrickCount() - 1;
    EXPECT_GE(island->maxBrickCount, bricks);
}

// With the island freshly bound (every sand point under water), the points come
// in the island's own order, and each one can be driven to within unloading
// distance over the land that is up by then. Afterwards the trucks reach every
// box from their lane, and the workers every box, grass point and building.
TEST_P(ShippedWorldTest, EveryTargetCanBeReachedWhenItsTurnComes) {
    game::Island* island = Bind();
    ASSERT_NE(island, nullptr);
    ASSERT_NE(island->sandIsland, nullptr);
    ASSERT_NE(island->grassIsland, nullptr);
    ASSERT_NE(island->islandBuildings, nullptr);

    platform::PhysicsWorld& physics = engine->Physics();
    platform::NavigationSystem& nav = engine->Navigation();
    physics.SyncTransforms();
    nav.AddGraph(game::GroundCtrl::WorldGraph());
    nav.Scan();

    // How far short of `to` the best path from `from` ends.
    auto shortBy = [&](const glm::vec3& from, const glm::vec3& to) {
        platform::PathResult r = nav.FindPath(from, to);
        if (!r.found || r.points.empty()) return 1e9f;
        return glm::length(r.points.back() - to);
    };
    const glm::vec3 bayExit = island->leaveSandPoint->Position();
    for (int i = 0; i < island->sandIsland->MaxNumber; ++i) {
        game::LandPoint* p = island->GetSandPoint();
        ASSERT_NE(p, nullptr);
        ASSERT_LT(shortBy(bayExit, p->pos), 50.f) << p->Trans->Name() << ", after " << i << " points";
        p->Complete();
        p->Trans->SetPosition(p->pos);
        physics.SyncTransforms();
        nav.UpdateGraphs(platform::Bounds::FromMinMax(p->pos - glm::vec3(40.f), p->pos + glm::vec3(40.f)));
    }

    const float rw = island->roadWidth;
    const glm::vec3 turnOff = island->enterPoint->Position();
    const glm::vec3 grassLane(turnOff.x, 2.f, island->roadEnter->Position().z - rw);
    const glm::vec3 brickLane(turnOff.x, 2.f, island->roadEnter->Position().z + rw);
    const glm::vec3 workerSpot(-30.f, 2.f, -125.f);
    // A worker stops 10 before its path's end and loads within 15 of the box, so the
    // path has to end within 5 of it, whichever side the worker comes from.
    const float boxReach = 15.f - 10.f;
    const glm::vec3 workerSides[] = {workerSpot, {-250.f, 2.f, -60.f}, {250.f, 2.f, -60.f}};
    for (game::BoxProxy* box : island->grassBoxList) {
        EXPECT_LT(shortBy(grassLane, box->GetNode()->Position()), 50.f) << box->GetNode()->Name();
        for (const glm::vec3& from : workerSides)
            EXPECT_LE(shortBy(from, box->GetNode()->Position()), boxReach) << box->GetNode()->Name();
    }
    for (game::BoxProxy* box : island->brickBoxList) {
        EXPECT_LT(shortBy(brickLane, box->GetNode()->Position()), 50.f) << box->GetNode()->Name();
        for (const glm::vec3& from : workerSides)
            EXPECT_LE(shortBy(from, box->GetNode()->Position()), boxReach) << box->GetNode()->Name();
    }
    for (const auto& point : island->grassIsland->landPoints)
        EXPECT_LE(shortBy(workerSpot, point->pos), 15.f) << point->Trans->Name();
    for (game::BuildingView* b : island->islandBuildings->buildingViews)
        EXPECT_LE(shortBy(workerSpot, b->GetCenterPos()), 15.f) << b->GetNode()->Name();
}

INSTANTIATE_TEST_SUITE_P(Worlds, ShippedWorldTest, ::testing::ValuesIn(kWorlds), WorldName);

}  // namespace

