/*
 * Takes carried grass to land points that still need it. EnterToUnload picks a point and reserves
 * room for the whole load, UpdateToUnload picks another if that one is completed on the way, and
 * UnloadSequence throws one piece per step and releases one reserved place with it. When the items
 * run out the trip is paid; when the point is complete first, the worker returns to ToUnload with
 * the rest.
 */
#include "units/grass_worker.h"

#include "platform/scene/node.h"
#include "units/grass_material.h"
#include "world/grass_island.h"
#include "world/island.h"
#include "world/land_point.h"

namespace game {

void GrassWorker::Awake() { Init(); }

void GrassWorker::Init() {
    Worker::Init();
    height = kHeight;
}

void GrassWorker::RefreshData() { RefreshDataFor(kUpgrades); }

void GrassWorker::DressCarriedItem(platform::Node* item) {
    if (island) DressWithGrass(item, island->IslandID);
}

BoxProxy* GrassWorker::FindBox(const glm::vec3& pos) const { return island->GetNearGrassBox(pos); }

void GrassWorker::OnNoBoxWhileEmpty() { island->CheckSetGrassIsComplete(); }

void GrassWorker::EnterToUnload() {
    grassLandPoint = island && island->grassIsland ? island->grassIsland->GetGrassPoint() : nullptr;
    if (!grassLandPoint) {
        ChangeState(WorkerState::Leave);
        SetRun();
        return;
    }
    grassLandPoint->AddWaitLength(static_cast<int>(itemList.size()));
    WalkTo(grassLandPoint->pos);
    SetRun();
}

void GrassWorker::UpdateToUnload() {
    if (Arrived()) {
        ChangeState(WorkerState::Unload);
        return;
    }
    if (!grassLandPoint || !grassLandPoint->IsComplete) return;
    // Others finished the point on the way: on to the next one, without reserving it.
    grassLandPoint = island->grassIsland ? island->grassIsland->GetGrassPoint() : nullptr;
    if (!grassLandPoint) {
        ChangeState(WorkerState::Leave);
        return;
    }
    WalkTo(grassLandPoint->pos);
    SetRun();
}

platform::Sequence GrassWorker::UnloadSequence() {
    // With isAllMax both times are halved: ten pieces leave the worker in 0.5 s instead of 1 s.
    const float wait = isAllMax ? 0.05f : 0.1f;
    const float flight = isAllMax ? 0.25f : 0.5f;
    SetIdle();
    while (true) {
        if (itemList.empty()) {
            coUnload = {};
            PayTrip();
            co_return;
        }
        if (!grassLandPoint || grassLandPoint->IsComplete) {
            // Cleared before the state change, so that a handle set from there on is not wiped.
            coUnload = {};
            ChangeState(WorkerState::ToUnload);
            co_return;
        }
        ThrowTop(grassLandPoint->pos, flight, true);
        island->AddGrass(grassLandPoint->id, false, flight);
        grassLandPoint->ReduceWaitLength(1);
        co_await platform::WaitForSeconds{wait};
    }
}

void GrassWorker::Recycle() {
    // A pooled worker must not keep a point of the island it has left.
    grassLandPoint = nullptr;
    Worker::Recycle();
}

void GrassWorker::RecycleOnIsland() {
    if (island)
        island->RecycleGrassWorker(GetNode());
    else
        Recycle();
}

}  // namespace game
