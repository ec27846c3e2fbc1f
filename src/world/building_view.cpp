/*
 * Turns a building's progress into visible pieces. Init gathers the nodes below Root into layers,
 * sorts them and makes a piece of each; Reset then queues them in idleList. RefreshPieces works at
 * the front of that queue, growing a piece step by step and dropping it when no steps are left.
 * idleList only points into pieceList, which owns the pieces. SetData must run before the complete
 * flag is read or saved, because owner and id form the save key.
 */
#include "world/building_view.h"

#include <algorithm>

#include "core/save/local_save.h"
#include "core/util/decimal_text.h"
#include "platform/effects/particle_system.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/scene/node.h"
#include "world/ground_ctrl.h"
#include "world/island_buildings.h"

namespace game {

namespace {
// Growth steps per piece. The step that retires it counts too, so a piece made by Init takes 6
// bricks.
constexpr int kPieceSteps = 5;
}  // namespace

void BuildingView::Awake() { Create(); }

void BuildingView::Create() {
    if (m_created) return;
    m_created = true;
    platform::Node* node = GetNode();
    obstacle = node->Find("obstacle");
    centerPoint = node->Find("CenterPoint");
    shadow = node->Find("shadow");
    // Only logged: the position getters fall back to the building's own node.
    if (!centerPoint) platform::Log::Error("BuildingView " + node->Path() + ": child \"CenterPoint\" not found");
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        platform::Node* child = node->Child(i);
        // Matches the text anywhere in the name, so several numbered effects can be collected.
        // Matching children are hidden even if they have no particle system.
        if (child->Name().find("Effect_Unlock") == std::string::npos) continue;
        if (auto* ps = child->GetComponent<platform::ParticleSystem>()) unlockEffectList.push_back(ps);
        child->SetActive(false);
    }
    if (shadow) shadow->SetActive(false);
}

platform::Node* BuildingView::Root() const {
    platform::Node* root = GetNode()->Find("Root");
    if (!root) platform::Log::Error("BuildingView " + GetNode()->Path() + ": child \"Root\" not found");
    return root;
}

std::string BuildingView::SaveKey() const {
    return "Island_" + std::to_string(islandBuildings ? islandBuildings->ID : 0) + "_BuildingView_" +
           std::to_string(ID);
}

float BuildingView::ExactValue(float value) {
    // Rounding lets nearly equal heights share one map key: 1.001 and 1.004 both become 1, so tiny
    // placement differences do not split a layer.
    const std::string text = FormatDecimal(value, DecimalPattern{1, 2, 2, false}, 7);
    float out = 0.f;
    platform::ParseFloat(text, out);
    return out;
}

void BuildingView::AddToLayers(LayerMap& yDic, platform::Node* node) {
    yDic[ExactValue(node->Position().y)].push_back(node);
}

void BuildingView::SortLayer(std::vector<platform::Node*>& nodes) {
    // Nodes equal in both rounded values keep the order in which they were gathered, so the build
    // order is repeatable.
    std::stable_sort(nodes.begin(), nodes.end(), [](platform::Node* a, platform::Node* b) {
        const float az = ExactValue(a->Position().z), bz = ExactValue(b->Position().z);
        if (az != bz) return az > bz;
        return ExactValue(a->Position().x) < ExactValue(b->Position().x);
    });
}

void BuildingView::Init() {
    Create();
    // Pieces are made once; later calls only reset them. Adding them again would also count their
    // steps twice in extraLength.
    if (pieceList.empty()) {
        if (platform::Node* root = Root()) {
            LayerMap yDic;
            for (size_t i = 0; i < root->ChildCount(); ++i) {
                platform::Node* child = root->Child(i);
                // A child with two or more children is a group whose children become the pieces;
                // one with fewer is a piece itself.
                if (child->ChildCount() >= 2) {
                    for (size_t j = 0; j < child->ChildCount(); ++j) AddToLayers(yDic, child->Child(j));
                } else {
                    AddToLayers(yDic, child);
                }
            }
            SortPiece(yDic, true, kPieceSteps);
        }
    }
    Reset();
}

void BuildingView::SortPiece(LayerMap& yDic, bool change, int length) {
    // The map iterates by rising key, which puts the lowest layer first in pieceList.
    for (auto& [y, nodes] : yDic) {
        SortLayer(nodes);
        for (platform::Node* n : nodes) AddPiece(n, change, length);
    }
}

void BuildingView::AddPiece(platform::Node* pieceTr, bool change, int length) {
    pieceList.push_back(std::make_unique<BuildingPiece>(pieceTr, change, length));
    // Uses the piece's own lengthCount, which stays 0 when change is false, rather than the length
    // passed in.
    extraLength += pieceList.back()->lengthCount;
}

void BuildingView::Reset() {
    idleList.clear();
    for (auto& p : pieceList) idleList.push_back(p.get());
    idleLength = extraLength;
    for (auto& p : pieceList) p->Show(false, 0.f);
}

void BuildingView::RefreshPieces(float progress, float delayTime) {
    // Progress is measured in bricks: one per growth step plus one per piece to retire it. With 10
    // pieces of 5 steps the total is 60; at progress 0.5 with nothing done, 30 steps run and
    // finish 5 pieces.
    const int total = static_cast<int>(pieceList.size()) + extraLength;
    const int done = total - (static_cast<int>(idleList.size()) + idleLength);
    // If progress falls below what is already built, steps is negative and the loop does not run;
    // pieces are never taken back here.
    int steps = static_cast<int>(static_cast<float>(total) * progress) - done;
    while (steps-- > 0 && !idleList.empty()) {
        BuildingPiece* piece = idleList.front();
        // Called on every step, but it has no effect on a piece that is already active.
        piece->Show(true, delayTime);
        // A fully grown piece still uses up one step to leave the queue; idleLength stays the
        // same, as only the piece count drops.
        if (piece->curLastLength <= 0) {
            idleList.erase(idleList.begin());
        } else {
            idleLength -= 1;
            piece->AddLength();
        }
    }
}

glm::vec3 BuildingView::GetCenterPos() { return centerPoint ? centerPoint->Position() : GetNode()->Position(); }

void BuildingView::SetData(IslandBuildings* owner, int id) {
    Create();
    islandBuildings = owner;
    ID = id;
    m_isComplete = LocalSave::GetBool(SaveKey(), false);
    // After loading, the obstacle is active only for a complete building; Unlock switches it on
    // later for the others.
    if (obstacle) obstacle->SetActive(m_isComplete);
}

void BuildingView::SetIsComplete(bool value) {
    m_isComplete = value;
    LocalSave::SetBool(SaveKey(), value);
}

void BuildingView::Unlock() {
    ShowUnlockEffect(true);
    if (obstacle) obstacle->SetActive(true);
    GroundCtrl::Instance().RefreshPointArea(centerPoint ? centerPoint->Position() : GetNode()->Position());
}

void BuildingView::ShowUnlockEffect(bool show) {
    for (platform::ParticleSystem* ps : unlockEffectList) {
        // Create left these nodes inactive, so each is activated before its system is told to
        // play.
        ps->GetNode()->SetActive(show);
        if (show)
            ps->Play();
        else
            ps->Stop();
    }
}

BuildingPiece* BuildingView::GetLastPiece() {
    // A fully grown piece waits at the front until its retiring step, so it is passed over here,
    // while GetLastBrickPos still aims at it.
    for (BuildingPiece* p : idleList)
        if (p->curLastLength > 0) return p;
    return nullptr;
}

glm::vec3 BuildingView::GetLastBrickPos() {
    if (!idleList.empty()) return idleList.front()->GetCenterPos();
    return centerPoint ? centerPoint->Position() : GetNode()->Position();
}

}  // namespace game
