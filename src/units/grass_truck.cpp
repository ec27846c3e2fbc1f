/*
 * Drives a truck round a loop: Enter to a grass box, Unload, Leave to the out point, a scripted
 * drive to the road's exit, then a jump back to the entrance with a full load. UpdateState polls
 * the agent for arrivals, while scripted drives suspend that polling and go on in their callbacks.
 * SetIsland has to come before StartWork, because the state changes read the island. Once the work
 * phase is complete, the exit drive ends in recycling instead of another round.
 */
#include "units/grass_truck.h"

#include <fmt/format.h>

#include "platform/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/rvo.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_manager.h"
#include "units/grass_material.h"
#include "world/box_proxy.h"
#include "world/island.h"

namespace game {
namespace {

constexpr float kEnterArrive = 10.f;
constexpr float kEnterCheck = 50.f;
constexpr float kLeaveCheck = 10.f;
constexpr float kPriorityEnter = 0.5f;
constexpr float kPriorityLeave = 1.f;

platform::TweenManager& Tweens() { return platform::Engine::Current().Tweens(); }

}  // namespace

void GrassTruck::Awake() {
    Init();
    grassList.clear();
    if (platform::Node* cargo = GetNode()->Find(kCargoPath)) {
        for (size_t i = 0; i < cargo->ChildCount(); ++i) grassList.push_back(cargo->Child(i));
    } else {
        MissingPart(kCargoPath, "cargo node");
    }
    // The load size is whatever the cargo node holds; without that node it is 0.
    number = static_cast<int>(grassList.size());
}

void GrassTruck::SetIsland(Island* value) {
    island = value;
    if (ai) ai->canMove = false;
    ResetItem();
    SetUpForIsland();
    DressCargo();
}

void GrassTruck::DressCargo() {
    if (!island) return;
    for (platform::Node* piece : grassList) DressWithGrass(piece, island->IslandID);
}

void GrassTruck::RefreshData() { RefreshDataFor(kUpgrades); }

void GrassTruck::StartWork() { ChangeState(TruckState::Enter); }

BoxProxy* GrassTruck::FindBox() const { return island ? island->GetGrassBox() : nullptr; }

void GrassTruck::DeliverPiece(bool exAdd) const { island->AddGrassBox(exAdd); }

void GrassTruck::RecycleOnIsland() { island->RecycleGrassTruck(GetNode()); }

void GrassTruck::ChangeState(TruckState newState) {
    // A change that EnterState turns down must not run the entry actions below.
    if (!EnterState(newState)) return;
    switch (newState) {
        case TruckState::Enter:
            SetTarget(FindBox());
            if (rvo) rvo->priority = kPriorityEnter;
            break;
        case TruckState::Unload: UnloadItem(); break;
        case TruckState::Leave:
            target = nullptr;
            if (ai && island && island->outPoint) {
                // LaneSide picks the side of the centre line: with -1 and a road width of 4, the
                // goal lies 4 below the out point in z.
                ai->destination = island->outPoint->Position() + glm::vec3(0.f, 0.f, LaneSide() * island->roadWidth);
                ai->SearchPath();
            }
            if (rvo) rvo->priority = kPriorityLeave;
            break;
        case TruckState::None:
        case TruckState::Wait:
        case TruckState::Load: break;
    }
}

void GrassTruck::HeadForBox(BoxProxy* box) {
    if (!ai) return;
    ai->canMove = true;
    ai->destination = box->GetNode()->Position();
    ai->endReachedDistance = kEnterArrive;
    ai->SearchPath();
    WatchProgress();
}

void GrassTruck::SetTarget(BoxProxy* box) {
    if (!box) {
        // A truck that was just placed stands still until told to move; it must drive off to leave.
        if (ai) ai->canMove = true;
        ChangeState(TruckState::Leave);
        return;
    }
    target = box;
    if (ai) ai->canMove = false;
    // Only a full truck still out on the road drives the lane first. One that goes on to the next
    // box with the rest of its load takes the agent's path directly.
    if (IsFull() && GetNode()->Position().x >= kRoadEastX && island->enterPoint && island->roadEnter) {
        const glm::vec3 laneEnd(island->enterPoint->Position().x, kLaneY,
                                island->roadEnter->Position().z + LaneSide() * island->roadWidth);
        // UpdateState ignores the truck until ClearScriptedMove has run, so without that call the
        // arrival at the box would go unnoticed.
        MoveToTarget(laneEnd, [this, box] {
            Tweens().Rotate(GetNode(), glm::vec3(0.f), kTurnTime);
            HeadForBox(box);
            ClearScriptedMove();
        });
        return;
    }
    HeadForBox(box);
}

void GrassTruck::UpdateState() {
    if (!ai || HasScriptedMove()) return;
    switch (state) {
        case TruckState::Enter:
            // The end of the path counts only within kEnterCheck of the destination; farther off,
            // the approach goes on until StuckOnTheWay reports a jam.
            if (ai->reachedEndOfPath() && DistanceToDestination() < kEnterCheck) ChangeState(TruckState::Unload);
            else if (StuckOnTheWay()) EndJam(kEnterCheck);
            break;
        case TruckState::Leave:
            if (ai->reachedEndOfPath() && DistanceToDestination() < kLeaveCheck) DriveToExit();
            break;
        default: break;
    }
}

void GrassTruck::DriveToExit() {
    // The agent is stopped so that it does not steer against the scripted drive.
    ai->canMove = false;
    Tweens().Rotate(GetNode(), glm::vec3(0.f, -90.f, 0.f), kTurnTime);
    if (!island->roadLeave) {
        MissingPart("RoadLeavePoint", "island way point");
        return;
    }
    MoveToTarget(island->roadLeave->Position() + glm::vec3(0.f, 0.f, ExitOffset()), [this] {
        // Cleared first: coming back full starts the next lane drive, whose handle must stay.
        ClearScriptedMove();
        if (IsPhaseComplete(WorkPhase())) {
            ChangeState(TruckState::None);
            // Recycling hands the node back to the pool; nothing of this truck runs after it.
            RecycleOnIsland();
            return;
        }
        if (ai) ai->canMove = true;
        // Smoke is off during the jump from exit to entrance, so that it does not trail across the
        // island.
        SetSmokeActive(false);
        if (island->roadEnter)
            GetNode()->SetPosition(island->roadEnter->Position() +
                                   glm::vec3(0.f, 0.f, LaneSide() * island->roadWidth));
        SetSmokeActive(true);
        // Refilled before Enter, because SetTarget gives the lane drive only to a full truck.
        ResetItem();
        ChangeState(TruckState::Enter);
    });
}

std::string GrassTruck::DescribeTarget() const {
    if (target) {
        const glm::vec3 p = target->GetNode()->Position();
        return fmt::format("box {} ({:.1f}, {:.1f}, {:.1f})", target->ID, p.x, p.y, p.z);
    }
    return Truck::DescribeTarget();
}

}  // namespace game
