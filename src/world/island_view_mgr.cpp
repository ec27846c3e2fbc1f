/*
 * Keeps one pooled world and its Island component as the shared current pair, which the getters
 * and message handlers all read. Init loads the materials, builds the pair through InitData and
 * then subscribes to the bus. NextWorld replaces the pair by way of InitData alone, so the
 * subscriptions made once in Init carry over to each new world. Handlers pass a message on to
 * whatever curIsland points at and do nothing while it is null.
 */
#include "world/island_view_mgr.h"

#include <fmt/format.h>

#include "core/assets/local_asset_mgr.h"
#include "core/bus/send.h"
#include "core/pool/object_pool.h"
#include "economy/island_mgr.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "world/ground_ctrl.h"
#include "world/island.h"
#include "world/island_plants.h"

namespace game {

// The second modulo keeps the result within 1..3 for zero or negative ids, as C++ remainders can
// be negative: id 4 gives 1, and id 0 goes -1, 2, 2, then 3.
int IslandViewMgr::WorldStyle(int islandID) { return ((islandID - 1) % 3 + 3) % 3 + 1; }

std::string IslandViewMgr::WorldName(int style) { return fmt::format("World_{:02}", style); }

void IslandViewMgr::Init() {
    const std::pair<int, const char*> materials[] = {{1, "UI"}, {2, "lighthouse02"}, {3, "lighthouse_w03"}};
    // A material that fails to load leaves its style without an entry in matGrassDic, so look
    // styles up with find.
    for (const auto& [style, name] : materials)
        if (auto mat = LocalAssetMgr::Instance().Load_Asset(AssetKind::Material, "Materials", name))
            matGrassDic[style] = *mat;
    InitData();
    InitMsg();
}

void IslandViewMgr::InitData() {
    const int style = WorldStyle(IslandMgr::Instance().CurIslandID());
    const std::string name = WorldName(style);
    goWorld = ObjectPool::Instance().Get("Island", name, false);
    // goWorld may stay set while curIsland is null; NextWorld still returns such a node to the
    // pool.
    curIsland = goWorld ? goWorld->GetComponent<Island>() : nullptr;
    if (goWorld && !curIsland) platform::Log::Error("IslandViewMgr: world " + name + " has no Island");
    if (!curIsland) {
        platform::Log::Error("IslandViewMgr: no island to show for island " +
                             std::to_string(IslandMgr::Instance().CurIslandID()));
        return;
    }
    curIsland->Init();
    // The island's progress is bound before the colliders are refreshed, and the ground refresh
    // follows once both are done.
    curIsland->SetIslandInfo(IslandMgr::Instance().GetCurIslandInfo());
    curIsland->RefreshSnadIslandCollider();
    curIsland->RefreshGrassIslandCollider();
    GroundCtrl::Instance().RefreshIsland();
}

void IslandViewMgr::InitMsg() {
    Send::RegisterMsg(SendType::UpgradeInfoChange, MSG_CB(OnUpgradeInfoChange));
    Send::RegisterMsg(SendType::SpeedBoostOpen, MSG_CB(OnSpeedBoostOpen));
    Send::RegisterMsg(SendType::AircraftOpen, MSG_CB(OnAircraftOpen));
    Send::RegisterMsg(SendType::GoldChange, MSG_CB(OnGoldChange));
    Send::RegisterMsg(SendType::PhaseStateChange, MSG_CB(OnPhaseStateChange));
    Send::RegisterMsg(SendType::ResearchRefresh, MSG_CB(OnResearchRefresh));
    Send::RegisterMsg(SendType::RefreshCEOAddition, MSG_CB(OnRefreshCEOAddition));
}

// Has to mirror InitMsg entry for entry: a message added there and not here stays registered after
// Clear.
void IslandViewMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::UpgradeInfoChange, MSG_CB(OnUpgradeInfoChange));
    Send::UnregisterMsg(SendType::SpeedBoostOpen, MSG_CB(OnSpeedBoostOpen));
    Send::UnregisterMsg(SendType::AircraftOpen, MSG_CB(OnAircraftOpen));
    Send::UnregisterMsg(SendType::GoldChange, MSG_CB(OnGoldChange));
    Send::UnregisterMsg(SendType::PhaseStateChange, MSG_CB(OnPhaseStateChange));
    Send::UnregisterMsg(SendType::ResearchRefresh, MSG_CB(OnResearchRefresh));
    Send::UnregisterMsg(SendType::RefreshCEOAddition, MSG_CB(OnRefreshCEOAddition));
}

// IslandMgr must already have advanced, because InitData picks the world from CurIslandID. The
// island is reset before its node goes back to the pool, while curIsland still refers to a world
// in use.
void IslandViewMgr::NextWorld() {
    if (curIsland) curIsland->ResetIsland();
    if (goWorld) ObjectPool::Instance().Recycle(goWorld, true);
    goWorld = nullptr;
    curIsland = nullptr;
    InitData();
}

LandPoint* IslandViewMgr::GetCurSandPoint() { return curIsland ? curIsland->GetSandPoint() : nullptr; }

// The pointer is borrowed from the current island, so fetch it again after NextWorld.
const std::vector<PlantView*>* IslandViewMgr::GetPlants() { return curIsland ? &curIsland->GetPlants() : nullptr; }

float IslandViewMgr::GetCurIslandProgress() { return curIsland ? curIsland->GetProgress() : 0.f; }

void IslandViewMgr::CompletePhase(UpgradePhase phase) {
    if (curIsland) curIsland->CompletePhase(phase);
}

void IslandViewMgr::ClearPhase(UpgradePhase phase) {
    if (curIsland) curIsland->ClearPhase(phase);
}

void IslandViewMgr::OnUpgradeInfoChange(const MsgArgs& args) {
    if (curIsland) curIsland->OnUpgradeInfoChange(args.Get<UpgradeType>(0));
}

void IslandViewMgr::OnSpeedBoostOpen(const MsgArgs&) {
    if (curIsland) curIsland->RefreshSpeed();
}

void IslandViewMgr::OnAircraftOpen(const MsgArgs&) {
    if (curIsland) curIsland->RefreshAircraft();
}

void IslandViewMgr::OnGoldChange(const MsgArgs&) {
    if (!curIsland) return;
    // islandPlants can be null even when there is an island.
    if (curIsland->islandPlants) curIsland->islandPlants->RefreshUI();
    curIsland->RefreshTruckUnlockUI();
}

void IslandViewMgr::OnPhaseStateChange(const MsgArgs&) {
    if (!curIsland) return;
    curIsland->RefreshTruckUnlockUI();
    curIsland->ChcekHelicopterState();
}

void IslandViewMgr::OnResearchRefresh(const MsgArgs& args) {
    if (curIsland) curIsland->RefreshResearch(args.Get<ProfitType>(0));
}

void IslandViewMgr::OnRefreshCEOAddition(const MsgArgs&) {
    if (curIsland) curIsland->RefreshCEOAddition();
}

}  // namespace game
