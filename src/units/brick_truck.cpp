/*
 * Drives the truck's state loop: Enter picks a box and travels to it, Unload runs the unload
 * inherited from BoxTruck, and Leave ends in DriveOffRoad, which either retires the truck or
 * refills it and enters again. Travel is either a nav-agent path or a scripted move along the
 * road. During a scripted move UpdateState stands aside and the move's callback takes the next
 * step, so the callbacks clear the move before handing over.
 */
#include "units/brick_truck.h"

#include <fmt/format.h>

#include "platform/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/rvo.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_manager.h"
#include "world/box_proxy.h"
#include "world/island.h"

namespace game {
namespace {

// The agent's own stopping distance of 10 lies well inside the 50 accepted as arrival at a box.
constexpr float kEnterArrive = 10.f;
constexpr float kEnterCheck = 50.f;
constexpr float kLeaveCheck = 10.f;
constexpr float kPriorityEnter = 0.5f;
constexpr float kPriorityLeave = 1.f;

platform::TweenManager& Tweens() { return platform::Engine::Current().Tweens(); }

}  // namespace

void BrickTruck::Awake() {
    Init();
    brickList.clear();
    if (platform::Node* body = GetNode()->Find("Truck")) {
        for (size_t i = 0; i < body->ChildCount(); ++i) {
            platform::Node* child = body->Child(i);
            if (child->Name().find("Brick") != std::string::npos) brickList.push_back(child);
        }
    }
    if (brickList.empty()) MissingPart("Truck/*Brick*", "brick");
    // The number of bricks found is the full load; IsFull compares against it later.
    number = static_cast<int>(brickList.size());
}

float BrickTruck::Lane() const {
    // The lane is the road's z shifted by one road width: z 20 and width 6 give 26. Without an
    // island it is 0.
    const float z = island && island->roadEnter ? island->roadEnter->Position().z : 0.f;
    return z + (island ? island->roadWidth : 0.f);
}

void BrickTruck::SetIsland(Island* value) {
    island = value;
    // The agent stays stopped until HeadForTarget or the end of DriveOffRoad lets it move again.
    if (ai) ai->canMove = false;
    ResetItem();
    SetUpForIsland();
}

void BrickTruck::RefreshData() { RefreshDataFor(kUpgrades); }

void BrickTruck::StartWork() { ChangeState(TruckState::Enter); }

void BrickTruck::ChangeState(TruckState newState) {
    // When EnterState refuses the change, none of the actions below run.
    if (!EnterState(newState)) return;
    switch (newState) {
        case TruckState::Enter:
            if (rvo) rvo->priority = kPriorityEnter;
            // With no box to fill, SetTarget receives null and changes on to Leave from inside
            // this call.
            SetTarget(island ? island->GetBrickBox() : nullptr);
            break;
        case TruckState::Unload: UnloadItem(); break;
        case TruckState::Leave:
            target = nullptr;
            if (ai && island && island->outPoint) {
                // The same road-width shift as in Lane keeps the truck on its own side on the way
                // out.
                ai->destination = island->outPoint->Position() + glm::vec3(0.f, 0.f, island->roadWidth);
                ai->SearchPath();
            }
            if (rvo) rvo->priority = kPriorityLeave;
            break;
        case TruckState::None:
        case TruckState::Wait:
        case TruckState::Load: break;
    }
}

void BrickTruck::HeadForTarget() {
    if (!ai || !target) return;
    ai->canMove = true;
    ai->destination = target->GetNode()->Position();
    ai->endReachedDistance = kEnterArrive;
    ai->SearchPath();
    WatchProgress();
}

void BrickTruck::SetTarget(BoxProxy* box) {
    if (!box) {
        ChangeState(TruckState::Leave);
        return;
    }
    target = box;
    if (ai) ai->canMove = false;
    // Only a full truck still out on the road takes the straight lane drive first. One that has
    // dropped 1 of 4 bricks holds 3, is not full, and heads directly for its next box.
    if (IsFull() && GetNode()->Position().x >= kRoadX && island && island->enterPoint) {
        const glm::vec3 laneEnd(island->enterPoint->Position().x, kLaneY, Lane());
        MoveToTarget(laneEnd, [this] {
            Tweens().Rotate(GetNode(), glm::vec3(0.f), kTurnTime);
            // Must come before HeadForTarget takes over: while a scripted move is set, UpdateState
            // returns early and would not notice the arrival.
            ClearScriptedMove();
            HeadForTarget();
        });
        return;
    }
    HeadForTarget();
}

void BrickTruck::UpdateState() {
    if (!ai || HasScriptedMove()) return;
    switch (state) {
        case TruckState::Enter:
            // Both tests must hold, so the end of a path that stops far from the box does not
            // start the unload.
            if (ai->reachedEndOfPath() && DistanceToDestination() < kEnterCheck) ChangeState(TruckState::Unload);
            else if (StuckOnTheWay()) EndJam(kEnterCheck);
            break;
        case TruckState::Leave:
            if (ai->reachedEndOfPath() && DistanceToDestination() < kLeaveCheck) DriveOffRoad();
            break;
        default: break;
    }
}

void BrickTruck::DriveOffRoad() {
    if (ai) ai->canMove = false;
    Tweens().Rotate(GetNode(), glm::vec3(0.f, -90.f, 0.f), kTurnTime);
    const glm::vec3 exit = island && island->roadLeave ? island->roadLeave->Position() : GetNode()->Position();
    MoveToTarget(exit, [this] {
        // Cleared first: coming back full starts the next scripted move at once.
        ClearScriptedMove();
        // Checked here, off the road, so a truck finishes its leave drive before it is retired.
        if (IsPhaseComplete(UpgradePhase::Brick)) {
            ChangeState(TruckState::None);
            // Hands the node back to the pool; nothing of this truck runs after it.
            if (island) island->RecycleBrickTruck(GetNode());
            return;
        }
        if (ai) ai->canMove = true;
        // The smoke is off while the truck jumps from the exit back to the road's start.
        SetSmokeActive(false);
        const float x = island && island->roadEnter ? island->roadEnter->Position().x : GetNode()->Position().x;
        const float y = island && island->roadEnter ? island->roadEnter->Position().y : GetNode()->Position().y;
        GetNode()->SetPosition(glm::vec3(x, y, Lane()));
        SetSmokeActive(true);
        // Refilled before Enter, because SetTarget tests IsFull to choose the lane drive.
        ResetItem();
        ChangeState(TruckState::Enter);
    });
}

void BrickTruck::DeliverPiece(bool exAdd) const { island->AddBrickBox(exAdd); }

std::string BrickTruck::DescribeTarget() const {
    if (target) return fmt::format("brick box {} ({} bricks on board)", target->ID, number);
    return Truck::DescribeTarget();
}

}  // namespace game
