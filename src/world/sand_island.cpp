/*
 * Turns the sand point nodes into one ordered list of land points and keeps the raised count, the
 * save and the scene in step. Init has to come before SetIsland, because SetID hands the island ID
 * to the points already in the list and then restores their heights. AddSand counts a point as
 * soon as its rise starts, while the finished look is checked again when the rise ends.
 */
#include "world/sand_island.h"

#include "core/save/local_save.h"
#include "economy/island_info.h"
#include "platform/engine.h"
#include "platform/input/input_system.h"
#include "platform/log.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_manager.h"
#include "world/ground_ctrl.h"
#include "world/island.h"

namespace game {

namespace {
// A world height, since RefreshLand applies it through SetPosition.
constexpr float kSunkenY = -15.f;
constexpr float kRiseSeconds = 3.5f;
}  // namespace

void SandIsland::Init() {
    platform::Node* node = GetNode();
    goIsland = node->Find("Island");
    goFinish = node->Find("Finish");
    if (!goIsland) platform::Log::Error("SandIsland " + node->Path() + ": child \"Island\" not found");
    if (!goFinish) platform::Log::Error("SandIsland " + node->Path() + ": child \"Finish\" not found");
    InitSurface();
    InitLandPoints();
}

// The engine has no skinned surface meshes: each sand tile of the shipped worlds
// carries its own collider and rises with its point, so there is nothing to bake.
void SandIsland::InitSurface() {}

void SandIsland::InitLandPoints() {
    std::vector<PointGroup> groups(3);
    groups[0].compare = SandPointOrder::NearFirst;
    groups[1].compare = SandPointOrder::XUp;
    groups[2].compare = SandPointOrder::NearFirst;
    for (platform::Node* n : PointNodes("Island/1")) {
        const glm::vec3 p = n->LocalPosition();
        // Grouping uses local z, while the later sort uses world positions. Points at z 180 or
        // beyond join no group, so they are neither filled nor counted in MaxNumber.
        if (p.z >= -30.f && p.z < 180.f)
            groups[0].nodes.push_back(n);
        else if (p.z < -30.f)
            groups[1].nodes.push_back(n);
    }
    groups[2].nodes = PointNodes("Island/2");
    BuildLandPoints(groups);
}

std::vector<platform::Node*> SandIsland::PointNodes(const char* path) const {
    std::vector<platform::Node*> nodes;
    platform::Node* parent = GetNode()->Find(path);
    if (!parent) {
        platform::Log::Error("SandIsland " + GetNode()->Path() + ": child \"" + path + "\" not found");
        return nodes;
    }
    for (size_t i = 0; i < parent->ChildCount(); ++i) nodes.push_back(parent->Child(i));
    return nodes;
}

void SandIsland::BuildLandPoints(std::vector<PointGroup>& groups) {
    landPoints.clear();
    for (PointGroup& g : groups) {
        SandPointOrder::Sort(g.nodes, g.compare);
        for (platform::Node* n : g.nodes) {
            const int id = static_cast<int>(landPoints.size());
            // The id equals the index in landPoints, which AddSand relies on. The node's present
            // position is passed as the point's place, so build the list before RefreshLand sinks
            // the nodes; afterwards their height would be -15.
            landPoints.push_back(std::make_unique<LandPoint>(n, id, n->Position(), LandType::Sand, 1));
        }
    }
    MaxNumber = static_cast<int>(landPoints.size());
}

int SandIsland::SortList(platform::Node* a, platform::Node* b) {
    return SandPointOrder::NearFirst(a->Position(), b->Position());
}

void SandIsland::SetIsland(Island* island_) {
    island = island_;
    if (island && island->IslandInfo) SetID(island->IslandInfo->IslandID);
}

void SandIsland::SetID(int id) {
    ID = id;
    // Each point gets its island ID before RefreshLand reads IsComplete.
    for (auto& p : landPoints) p->SetIslandId(id);
    m_completeNumber = LocalSave::GetInt("SandLand_" + std::to_string(id), 0);
    RefreshLand();
    RefreshFinish();
}

void SandIsland::SetCompleteNumber(int value) {
    m_completeNumber = value;
    LocalSave::SetInt("SandLand_" + std::to_string(ID), value);
}

LandPoint* SandIsland::GetSandPoint() {
    // The search does not reserve the point: until the caller marks it InUse or complete, the next
    // call returns the same one.
    for (auto& p : landPoints)
        if (!p->InUse && !p->IsComplete) return p.get();
    return nullptr;
}

void SandIsland::AddSand(int index) {
    if (index < 0 || index >= static_cast<int>(landPoints.size())) {
        platform::Log::Error("SandIsland.AddSand: no sand point " + std::to_string(index));
        return;
    }
    LandPoint& p = *landPoints[static_cast<size_t>(index)];
    // The look is refreshed when the rise ends, so the call that fills the count does not itself
    // swap the unfinished island for the finished one. The callback holds this object, which must
    // outlive the tween unless the tween is killed.
    platform::Engine::Current()
        .Tweens()
        .MoveY(p.Trans, p.pos.y, kRiseSeconds)
        .SetEase(platform::Ease::OutQuad)
        .OnComplete([this] { RefreshFinish(); });
    SetCompleteNumber(m_completeNumber + 1);
}

void SandIsland::Complete() {
    // The count and the points' states change first, because RefreshFinish reads the count and
    // RefreshLand reads IsComplete. GroundCtrl is refreshed last, once the nodes stand at their
    // final heights.
    SetCompleteNumber(MaxNumber);
    for (auto& p : landPoints) p->Complete();
    RefreshLand();
    RefreshFinish();
    GroundCtrl::Instance().RefreshIsland();
}

void SandIsland::Clear() {
    SetCompleteNumber(0);
    for (auto& p : landPoints) p->Clear();
    RefreshLand();
}

void SandIsland::RefreshLand() {
    platform::TweenManager& tweens = platform::Engine::Current().Tweens();
    for (auto& p : landPoints) {
        // A rise still under way would undo a sinking point.
        tweens.Kill(p->Trans);
        const glm::vec3 cur = p->Trans->Position();
        // Only the height changes; x and z stay as they are.
        p->Trans->SetPosition({cur.x, p->IsComplete ? p->pos.y : kSunkenY, cur.z});
    }
}

void SandIsland::RefreshFinish() {
    // The two conditions are opposites, so one look is on at a time. A list with no points shows
    // the finished look at a count of 0.
    if (goIsland) goIsland->SetActive(m_completeNumber < MaxNumber);
    if (goFinish) goFinish->SetActive(m_completeNumber >= MaxNumber);
}

// See InitSurface: the tiles' own colliders follow the points; the physics world
// re-reads them now so a graph update made right after sees the raised tiles.
void SandIsland::RefreshCollider() { platform::Engine::Current().Physics().SyncTransforms(); }

void SandIsland::Update() {
    if (!island) return;
    if (!platform::InputSystem::Current().GetInput().KeyHeld("A")) return;
    // The count doubles as the index of the next point: with 20 raised, index 20 is next. Once the
    // count equals the list size, holding the key does nothing.
    if (m_completeNumber < 0 || m_completeNumber >= static_cast<int>(landPoints.size())) return;
    const int index = m_completeNumber;
    landPoints[static_cast<size_t>(index)]->Complete();
    island->AddSand(index);
}

}  // namespace game
