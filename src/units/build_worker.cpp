/*
 * Carries bricks to the island's current building and throws them on one at a time. EnterToUnload
 * chooses the building, UpdateToUnload watches the walk, and UnloadSequence throws until the load
 * is empty or the building takes no more. In the latter case the worker returns to ToUnload with
 * its remaining bricks and is given a building again.
 */
#include "units/build_worker.h"

#include "platform/scene/node.h"
#include "world/building_piece.h"
#include "world/building_view.h"
#include "world/island.h"

namespace game {

void BuildWorker::Awake() { Init(); }

void BuildWorker::Init() {
    Worker::Init();
    height = kHeight;
}

void BuildWorker::RefreshData() { RefreshDataFor(kUpgrades); }

std::string BuildWorker::BrickFor(const std::string& boxItemName) {
    // A match anywhere in the name is enough, and names without Brick02 fall back to Brick01.
    return boxItemName.find("Brick02") != std::string::npos ? "Brick02" : "Brick01";
}

BoxProxy* BuildWorker::FindBox(const glm::vec3& pos) const { return island->GetNearBrickBox(pos); }

std::string BuildWorker::CarriedItemName(platform::Node* boxItem) const { return BrickFor(boxItem->Name()); }

void BuildWorker::HeadFor(BuildingView* view) {
    targetPiece = view->GetLastPiece();
    WalkTo(view->GetCenterPos());
}

void BuildWorker::EnterToUnload() {
    building = island ? island->GetBuilding() : nullptr;
    if (building)
        HeadFor(building);
    else
        ChangeState(WorkerState::Leave);
    SetRun();
}

void BuildWorker::UpdateToUnload() {
    if (Arrived()) {
        ChangeState(WorkerState::Unload);
        return;
    }
    // The building can be completed while the worker is still walking; it then turns to the next
    // one, or leaves if there is none.
    if (!building || !building->IsComplete()) return;
    building = island->GetBuilding();
    if (!building) {
        ChangeState(WorkerState::Leave);
        return;
    }
    HeadFor(building);
    SetRun();
}

platform::Sequence BuildWorker::UnloadSequence() {
    const float flight = isAllMax ? 0.25f : 0.5f;
    SetIdle();
    while (true) {
        // Tested before the building, so a worker whose last brick completes it is paid instead of
        // being sent on.
        if (itemList.empty()) {
            coUnload = {};
            PayTrip();
            co_return;
        }
        if (!building || building->IsComplete() || !targetPiece || targetPiece->curLastLength <= 0) {
            coUnload = {};
            ChangeState(WorkerState::ToUnload);
            co_return;
        }
        ThrowTop(building->GetLastBrickPos(), flight, false);
        // Given the same flight time as the throw: 0.25 s when isAllMax is set, otherwise 0.5 s.
        island->AddBuildBrick(false, flight);
        co_await platform::WaitForSeconds{kThrowWait};
    }
}

void BuildWorker::RecycleOnIsland() {
    // Dropped before the node is handed back, so a reused worker does not start with the old
    // building.
    building = nullptr;
    targetPiece = nullptr;
    if (island)
        island->RecycleBuildWorker(GetNode());
    else
        Recycle();
}

}  // namespace game
