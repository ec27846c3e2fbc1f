/*
 * Keeps the grass patches of an island in step with one saved count of loads. Create pairs each
 * patch node with a LandPoint at the same index, SetID hands the saved count out over the points,
 * and AddGrass raises both the count and one point before the patch grows by a tween. Whichever of
 * Awake, SetIsland and SetID comes first does the set-up. The count also decides which of the two
 * nodes, island or finish, is shown.
 */
#include "world/grass_island.h"

#include "core/save/local_save.h"
#include "core/util/tool_mgr.h"
#include "economy/island_info.h"
#include "platform/engine.h"
#include "platform/input/input_system.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_manager.h"
#include "world/island.h"

namespace game {

namespace {
// Four loads of 0.25 bring a patch to scale 1, so this and perLength must change together.
constexpr float kStepScale = 0.25f;
constexpr float kGrowSeconds = 0.5f;
}  // namespace

void GrassIsland::Awake() { Create(); }

void GrassIsland::Create() {
    if (m_created) return;
    m_created = true;
    platform::Node* node = GetNode();
    goIsland = node->Find("Island");
    goFinish = node->Find("Finish");
    if (!goIsland) platform::Log::Error("GrassIsland " + node->Path() + ": child \"Island\" not found");
    if (!goFinish) platform::Log::Error("GrassIsland " + node->Path() + ": child \"Finish\" not found");
    platform::Node* patches = node->Find("Island/Grass");
    if (!patches) {
        platform::Log::Error("GrassIsland " + node->Path() + ": child \"Island/Grass\" not found");
    } else {
        for (size_t i = 0; i < patches->ChildCount(); ++i) {
            platform::Node* n = patches->Child(i);
            // The match is case-sensitive and looks anywhere in the name; a patch's place in
            // firstList becomes its point's id.
            if (n->Name().find("grass") == std::string::npos) firstList.push_back(n);
        }
    }
    for (size_t i = 0; i < firstList.size(); ++i)
        landPoints.push_back(std::make_unique<LandPoint>(firstList[i], static_cast<int>(i),
                                                         firstList[i]->Position(), LandType::Grass, perLength));
    MaxNumber = static_cast<int>(landPoints.size()) * perLength;
}

void GrassIsland::SetIsland(Island* island_) {
    Create();
    island = island_;
    if (island && island->IslandInfo) SetID(island->IslandInfo->IslandID);
    RefreshFinish();
}

void GrassIsland::SetID(int id) {
    Create();
    ID = id;
    for (auto& p : landPoints) p->SetIslandId(id);
    int r = LocalSave::GetInt("GrassLand_" + std::to_string(id), 0);
    m_completeNumber = r;
    for (auto& p : landPoints) {
        // With 6 loads saved and 4 per point, the first point gets 4, the second 2 and the rest 0.
        if (r < perLength) {
            p->curLength = r;
            r = 0;
        } else {
            p->SetCurLength(perLength);
            r -= perLength;
        }
    }
    RefreshGrass();
}

void GrassIsland::SetCompleteNumber(int value) {
    m_completeNumber = value;
    LocalSave::SetInt("GrassLand_" + std::to_string(ID), value);
}

LandPoint* GrassIsland::GetGrassPoint() {
    for (auto& p : landPoints)
        if (p->CanUse() && !p->IsComplete) return p.get();
    return nullptr;
}

// Count and point rise at once; just the growth waits for delayTime, so a save or a query in
// between already sees the new load.
void GrassIsland::AddGrass(int index, bool exAdd, float delayTime) {
    if (index < 0 || index >= static_cast<int>(firstList.size())) return;
    const int n = exAdd ? 2 : 1;
    SetCompleteNumber(m_completeNumber + n);
    landPoints[static_cast<size_t>(index)]->AddLength(n);
    const size_t i = static_cast<size_t>(index);
    if (delayTime > 0)
        ToolMgr::DelayCallBack([this, i] { GrowPatch(i); }, delayTime);
    else
        GrowPatch(i);
}

void GrassIsland::GrowPatch(size_t index) {
    LandPoint* point = landPoints[index].get();
    // The target is read when the tween starts: if two delayed loads are pending, the first to run
    // already grows the patch for both.
    platform::Engine::Current()
        .Tweens()
        .Scale(firstList[index], static_cast<float>(point->curLength) * kStepScale, kGrowSeconds)
        .OnComplete([this, point] {
            if (point->IsComplete) RefreshCollider();
        });
}

bool GrassIsland::CheckSetGrassIsComplete() const {
    for (const auto& p : landPoints)
        if (!p->IsComplete) return false;
    return true;
}

void GrassIsland::Complete() {
    // The count goes first because RefreshFinish compares it with MaxNumber.
    SetCompleteNumber(MaxNumber);
    for (auto& p : landPoints) p->Complete();
    RefreshGrass();
    RefreshFinish();
}

void GrassIsland::Clear() {
    SetCompleteNumber(0);
    for (auto& p : landPoints) p->Clear();
    RefreshGrass();
    RefreshFinish();
}

void GrassIsland::RefreshGrass() {
    platform::TweenManager& tweens = platform::Engine::Current().Tweens();
    for (size_t i = 0; i < firstList.size() && i < landPoints.size(); ++i) {
        const LandPoint& p = *landPoints[i];
        platform::Node* patch = firstList[i];
        patch->SetLocalScale(p.IsComplete ? 1.f : static_cast<float>(p.curLength) * kStepScale);
        if (patch->Name() == "Dummy1392") tweens.ScaleX(patch, 1.f, 0.f);
    }
}

void GrassIsland::RefreshFinish() {
    if (goIsland) goIsland->SetActive(m_completeNumber < MaxNumber);
    if (goFinish) goFinish->SetActive(m_completeNumber >= MaxNumber);
}

void GrassIsland::Update() {
    if (!island) return;
    if (!platform::InputSystem::Current().GetInput().KeyHeld("S")) return;
    // The load count serves as patch index here, so on a cleared land each frame finishes the next
    // patch with one load.
    if (m_completeNumber < 0 || m_completeNumber >= static_cast<int>(firstList.size())) return;
    const int index = m_completeNumber;
    landPoints[static_cast<size_t>(index)]->Complete();
    island->AddGrass(index, false, 0.f);
}

}  // namespace game
