/*
 * Runs the sand truck's round: Load in the sand bay, Enter to a land point, Unload there, Leave to
 * the out point and back to Load. Once the Sand phase is complete, DriveOff takes it to the road's
 * exit and recycles it. ChangeState sets the goals and UpdateState polls for arrivals, but loading
 * and unloading are coroutines that make the next state change themselves. Polling pauses during
 * scripted moves. Recycle can cut in at any step, so it has to stop whatever runs and put the
 * moving parts back.
 */
#include "units/sand_truck.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/effects/animator.h"
#include "platform/effects/particle_system.h"
#include "platform/engine.h"
#include "platform/math/rotation.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/rvo.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/graphic.h"
#include "units/camera_ctrl.h"
#include "expedition/ex_machine_mgr.h"
#include "core/pool/object_pool.h"
#include "world/ground_ctrl.h"
#include "units/tutorial_mgr.h"
#include "world/island.h"
#include "world/land_point.h"

namespace game {
namespace {

constexpr float kLoadArrive = 4.f;
constexpr float kLoadCheck = 10.f;
constexpr float kEnterArrive = 10.f;
constexpr float kEnterCheck = 50.f;
constexpr float kLeaveArrive = 8.f;
constexpr float kLeaveCheck = 10.f;
constexpr float kLeaveSpread = 20.f;
constexpr float kPriorityEnter = 0.5f;
constexpr float kPriorityLeave = 1.f;

platform::TweenManager& Tweens() { return platform::Engine::Current().Tweens(); }

// The camera and the expedition machines are written alongside; these calls
// take effect as soon as their classes offer the follow target and item drop.
template <typename Camera>
void ReleaseCamera(Camera& camera) {
    // The test depends on the template parameter, so for a class without this member the
    // assignment is dropped at compile time instead of failing to build.
    if constexpr (requires { camera.targetTr = nullptr; }) camera.targetTr = nullptr;
}

template <typename Machines>
void CreateExItem(Machines& machines, const glm::vec3& position) {
    if constexpr (requires { machines.CreateItem(position); }) machines.CreateItem(position);
}

platform::Tween FillTo(platform::Image* image, float value, float duration) {
    platform::FloatProperty fill;
    fill.get = [image] { return image->FillAmount(); };
    fill.set = [image](const float& v) { image->SetFillAmount(v); };
    // Recycle stops a half-filled bar with Kill(imgSlider), so the image itself is named as the
    // tween's target. The lambdas hold the raw pointer, so the image has to outlive the tween.
    fill.target = image;
    fill.channel = platform::TweenChannel::FillAmount;
    fill.owner = image->GetNode();
    return Tweens().To(fill, value, duration);
}

}  // namespace

// Straight down in z, a slanted step to the side, then along the bay. From (0, 0, 0) the points
// are (0, 0, -26), (7.2, 0, -34) and (26, 0, -34).
std::vector<glm::vec3> SandTruck::LoadPathIn(const glm::vec3& enter) {
    const glm::vec3 a1 = enter + glm::vec3(0.f, 0.f, -26.f);
    const glm::vec3 a2 = a1 + glm::vec3(7.2f, 0.f, -8.f);
    const glm::vec3 a3 = a2 + glm::vec3(18.8f, 0.f, 0.f);
    return {enter, a1, a2, a3};
}

// The last two points share the x of the leave point, so the truck comes out driving straight
// towards +z. For a leave point at (0, 0, 0) it passes (-7.2, 0, -34) and (0, 0, -26).
std::vector<glm::vec3> SandTruck::LoadPathOut(const glm::vec3& from, const glm::vec3& leave) {
    const glm::vec3 b2 = leave + glm::vec3(0.f, 0.f, -26.f);
    const glm::vec3 b1 = b2 + glm::vec3(-7.2f, 0.f, -8.f);
    return {from, b1, b2, leave};
}

float SandTruck::PathLength(const std::vector<glm::vec3>& path) {
    float length = 0.f;
    // Starting at 1 makes an empty path or a single point give length 0.
    for (size_t i = 1; i < path.size(); ++i) length += glm::distance(path[i - 1], path[i]);
    return length;
}

void SandTruck::Awake() {
    Init();
    platform::Node* node = GetNode();
    sandBone = node->Find("Truck/Truck/Dummy002");
    if (!sandBone) MissingPart("Truck/Truck/Dummy002", "node");
    sandDoor = node->Find("Truck/Truck/Dummy002/Dummy003");
    if (!sandDoor) MissingPart("Truck/Truck/Dummy002/Dummy003", "node");
    psSand = FindPart<platform::ParticleSystem>("Truck/Truck/Dummy002/SmokeDarkSoft", "particle effect");
    // Looked up once and kept: UnloadSequence takes this node off the truck for a while, and a
    // search by path would not find it then.
    psWater = FindPart<platform::ParticleSystem>("waterPos/WaterFallBig 1", "particle effect");
    waterPoint = node->Find("waterPos");
    if (!waterPoint) MissingPart("waterPos", "node");
    trSlider = node->Find("IncomeSlider");
    if (!trSlider) MissingPart("IncomeSlider", "node");
    imgSlider = FindPart<platform::Image>("IncomeSlider/Canvas/Root/slider", "fill image");
    animSand = FindPart<platform::Animator>("Truck/Truck/Dummy002/Dirt", "animation controller");
    if (trSlider) trSlider->SetActive(false);
    ShowHeap(false);
}

void SandTruck::Update() {
    if (!island) return;
    UpdateState();
    // The bar is a child of the truck and turns with it, so its world rotation is set back to eul
    // while it shows.
    if (trSlider && trSlider->ActiveSelf()) HoldSliderRotation();
    CheckHeight();
}

void SandTruck::HoldSliderRotation() {
    // The local rotation SetRotation gives follows from the parent's world rotation and the
    // target alone: while both are as last time and the slider still holds its result, setting it
    // again would change nothing (a standing truck's unload).
    using platform::math::SameBits;
    const glm::quat& rotation = m_sliderRotation.Of(eul);
    const platform::Node* parent = trSlider->Parent();
    const glm::quat parentRotation = parent ? parent->Rotation() : glm::quat(1.f, 0.f, 0.f, 0.f);
    const SliderHold& last = m_sliderHold;
    if (last.known && last.parent == parent && SameBits(last.parentRotation, parentRotation) &&
        SameBits(last.rotation, rotation) && SameBits(last.local, trSlider->LocalRotation()))
        return;
    trSlider->SetRotation(rotation);
    // The local rotation is read back after the set, so the next comparison uses exactly what the
    // node stored, rounding included.
    m_sliderHold = {true, parent, parentRotation, rotation, trSlider->LocalRotation()};
}

void SandTruck::SetIsland(Island* value) {
    island = value;
    // A truck can come from the pool, so the load flag, scripted move, bar and heap are reset
    // before it is set up for the new island.
    isLoad = false;
    KillScriptedMove();
    if (trSlider) trSlider->SetActive(false);
    ShowHeap(false);
    SetUpForIsland();
}

void SandTruck::RefreshData() { RefreshDataFor(kUpgrades); }

bool SandTruck::RefreshSpeed(const SpeedInputs& inputs) {
    const bool changed = Truck::RefreshSpeed(inputs);
    // A scripted move gets its duration when it starts, so a later speed change has to be passed
    // on to it here.
    if (changed) MatchScriptedMoveToBoost();
    return changed;
}

void SandTruck::StartWork() {
    if (ai) ai->canMove = true;
    ChangeState(TruckState::Load);
}

void SandTruck::ChangeState(TruckState newState) {
    if (!EnterState(newState)) return;
    switch (newState) {
        case TruckState::Load:
            // With the phase complete no further load is fetched; the truck goes straight to the
            // exit.
            if (IsPhaseComplete(UpgradePhase::Sand)) {
                DriveOff();
            } else if (ai && island && island->enterSandPoint) {
                ai->destination = island->enterSandPoint->Position();
                ai->endReachedDistance = kLoadArrive;
            }
            break;
        case TruckState::Enter:
            SetTarget(island ? island->GetSandPoint() : nullptr);
            if (rvo) rvo->priority = kPriorityEnter;
            break;
        case TruckState::Unload: UnloadItem(); break;
        case TruckState::Leave:
            target = nullptr;
            if (ai && island && island->outPoint) {
                const glm::vec3 out = island->outPoint->Position();
                // Keeps the truck's own x as far as the spread allows, so that trucks do not all
                // crowd onto one point. With out.x = 100, a truck at x = 90 keeps 90 and one at x
                // = 150 heads for 120.
                const float x = std::clamp(GetNode()->Position().x, out.x - kLeaveSpread, out.x + kLeaveSpread);
                ai->destination = glm::vec3(x, out.y, out.z + island->roadWidth);
                ai->endReachedDistance = kLeaveArrive;
            }
            if (rvo) rvo->priority = kPriorityLeave;
            break;
        case TruckState::None:
        case TruckState::Wait: break;
    }
}

void SandTruck::UpdateState() {
    if (!ai || HasScriptedMove()) return;
    switch (state) {
        case TruckState::Load:
            // LoadSequence begins with a turn that is not registered as a scripted move, so isLoad
            // is what prevents a second start during that time.
            if (!isLoad && ai->reachedEndOfPath() && DistanceToDestination() < kLoadCheck)
                coLoad = StartCoroutine(LoadSequence(), "Load");
            break;
        case TruckState::Enter:
            if (ai->reachedEndOfPath() && DistanceToDestination() < kEnterCheck) ChangeState(TruckState::Unload);
            else if (StuckOnTheWay()) EndJam(kEnterCheck);
            break;
        case TruckState::Leave:
            // Distance alone decides here; the agent need not have reached the end of its path.
            if (DistanceToDestination() < kLeaveCheck) {
                if (IsPhaseComplete(UpgradePhase::Sand)) {
                    DriveOff();
                } else {
                    ai->canMove = true;
                    ChangeState(TruckState::Load);
                }
            }
            break;
        default: break;
    }
}

void SandTruck::SetTarget(LandPoint* point) {
    if (!point) {
        ChangeState(TruckState::Leave);
        return;
    }
    target = point;
    // Marked before GetSandPoint is asked again below, so that this point counts as taken.
    target->InUse = true;
    if (ai) {
        ai->destination = target->pos;
        ai->endReachedDistance = kEnterArrive;
        ai->SearchPath();
    }
    WatchProgress();
    if (!isAllMax) return;
    // With isAllMax one load fills two points, provided that the second lies within kExTargetRange
    // of the first. A point farther away is not marked and stays available to other trucks.
    exTarget = island ? island->GetSandPoint() : nullptr;
    if (exTarget && glm::distance(exTarget->pos, target->pos) < kExTargetRange)
        exTarget->InUse = true;
    else
        exTarget = nullptr;
}

void SandTruck::GiveUpTarget() {
    // Handed back, the points are offered to the next truck, as after a restart.
    for (LandPoint* point : {target, exTarget})
        if (point) point->InUse = false;
    // Entering Leave clears target but not exTarget, so that is done here. The InUse flags are
    // released first, while both pointers are still set.
    exTarget = nullptr;
    ChangeState(TruckState::Leave);
}

void SandTruck::DriveOff() {
    // Stops the agent, which would otherwise pull against the scripted drive to the exit; the
    // callback gives it control back.
    if (ai) ai->canMove = false;
    Tweens().Rotate(GetNode(), glm::vec3(0.f, -90.f, 0.f), kTurnTime);
    if (!island || !island->roadLeave) return;
    MoveToTarget(island->roadLeave->Position() + glm::vec3(0.f, 0.f, island->roadWidth), [this] {
        if (ai) ai->canMove = true;
        ChangeState(TruckState::None);
        ClearScriptedMove();
        // Recycling hands the node back to the pool; nothing of this truck runs after it.
        if (island) island->RecycleSandTruck(GetNode());
    });
}

// Needs an island. Each wait lasts as long as the move started before it, so the next step begins
// when the truck has arrived. The state stays Load until the truck is out of the bay.
platform::Sequence SandTruck::LoadSequence() {
    isLoad = true;
    if (ai) ai->canMove = false;
    platform::Node* node = GetNode();
    const glm::vec3 enter = island->enterSandPoint ? island->enterSandPoint->Position() : node->Position();
    Tweens().Rotate(node, glm::vec3(0.f, 180.f, 0.f), kTurnTime);
    Tweens().Move(node, enter, kTurnTime);
    co_await platform::WaitForSeconds{kTurnTime};

    std::vector<glm::vec3> in = LoadPathIn(enter);
    const glm::vec3 bayEnd = in.back();
    // The path in is 26 + 10.8 + 18.8 = 55.6 long, so a maxSpeed of 20 gives about 2.8 s. A speed
    // of 0 gives a time of 0 instead of a division by zero.
    float t = maxSpeed > 0.f ? PathLength(in) / maxSpeed : 0.f;
    MoveByPath(std::move(in), t);
    co_await platform::WaitForSeconds{t};

    // The sand is taken from the island only at the end of the bay, so a truck recycled on the way
    // in has used none.
    island->ReduceSand();
    ShowHeap(true);
    if (animSand) animSand->SetTrigger("Idle");
    // Without a leave point the way out ends where it began, at the end of the bay.
    const glm::vec3 leave = island->leaveSandPoint ? island->leaveSandPoint->Position() : bayEnd;
    std::vector<glm::vec3> out = LoadPathOut(bayEnd, leave);
    t = maxSpeed > 0.f ? PathLength(out) / maxSpeed : 0.f;
    MoveByPath(std::move(out), t);
    co_await platform::WaitForSeconds{t};

    // The agent is released and the scripted move cleared before Enter, so that the truck can
    // drive to its point and UpdateState watches for the arrival again.
    if (ai) ai->canMove = true;
    ClearScriptedMove();
    ChangeState(TruckState::Enter);
    isLoad = false;
    coLoad = {};
}

// The handle is kept so that Recycle can stop an unload halfway.
void SandTruck::UnloadItem() { coUnload = StartCoroutine(UnloadSequence(), "UnloadItem"); }

void SandTruck::FillPoint(LandPoint* point) {
    // exTarget is often null, as only a truck with isAllMax may have a second point.
    if (!point) return;
    island->AddSand(point->id);
    point->Complete();
}

// Turning takes 1 s, tipping 0.5 s, pouring 2.5 s and lowering the bed 1 s, so the truck is paid 5
// s after it starts. The sand stream ends 1 s later, when the truck is already leaving.
platform::Sequence SandTruck::UnloadSequence() {
    platform::Node* node = GetNode();
    if (TutorialMgr::Instance().InTutorial(TutorialType::CameraFollw)) {
        TutorialMgr::Instance().NextTutorial(TutorialType::CameraFollw);
        // As long as targetTr is set, CameraCtrl::Update overwrites a pan, so the follow ends here
        // and the player can move the view again.
        ReleaseCamera(CameraCtrl::Instance());
    }
    if (trSlider) trSlider->SetActive(true);
    if (imgSlider) {
        imgSlider->SetFillAmount(0.f);
        FillTo(imgSlider, 1.f, kBarFillTime).SetEase(platform::Ease::Linear);
    }
    if (ai) ai->canMove = false;
    const glm::vec3 toPoint = (ai ? ai->destination : node->Position()) - node->Position();
    // The angle is the yaw that would face the point. For a point towards +x it is 90, and adding
    // 180 gives 270, which turns the front to -x and the bed to the point.
    const float a = platform::math::SignedAngle(platform::math::kForward, toPoint, platform::math::kUp);
    // Back to the point: the bed tips towards it.
    Tweens().Rotate(node, glm::vec3(0.f, a + 180.f, 0.f), 1.f);
    co_await platform::WaitForSeconds{1.f};

    if (sandBone) Tweens().LocalRotate(sandBone, glm::vec3(-30.f, 0.f, 0.f), 1.f).SetEase(platform::Ease::Linear);
    if (sandDoor) Tweens().LocalRotate(sandDoor, glm::vec3(60.f, 0.f, 0.f), 1.f).SetEase(platform::Ease::Linear);
    if (animSand) animSand->SetTrigger("Act");
    if (psWater && waterPoint) {
        platform::Node* stream = psWater->GetNode();
        // Detached with its world pose kept, so the stream stays over the point when the truck
        // drives off before it ends.
        stream->SetParent(nullptr, true);
        glm::vec3 p = waterPoint->Position();
        stream->SetPosition(p);
        // The stream starts at a fixed world height, however high the truck stands; x and z come
        // from waterPoint.
        p.y = kSandStreamHeight;
        stream->SetPosition(p);
    }
    if (psSand) psSand->Play();
    co_await platform::WaitForSeconds{0.5f};

    if (psWater) psWater->Play();
    // The points are filled as the stream starts, so a truck recycled during the pouring has
    // already delivered its sand but is not paid.
    FillPoint(target);
    FillPoint(exTarget);
    co_await platform::WaitForSeconds{2.5f};

    if (psSand) psSand->Stop();
    ShowHeap(false);
    if (sandBone) Tweens().LocalRotate(sandBone, glm::vec3(0.f), 1.f).SetEase(platform::Ease::Linear);
    if (sandDoor) Tweens().LocalRotate(sandDoor, glm::vec3(0.f), 1.f).SetEase(platform::Ease::Linear);
    co_await platform::WaitForSeconds{1.f};

    island->RefreshSnadIslandCollider();
    // Positions are collected before ChangeState(Leave) below, which sets target to null.
    std::vector<glm::vec3> refreshed;
    if (target) refreshed.push_back(target->pos);
    if (exTarget) {
        refreshed.push_back(exTarget->pos);
        exTarget = nullptr;
    }
    if (!refreshed.empty()) GroundCtrl::Instance().RefreshPointAreas(refreshed);
    PayDelivery();
    // The agent may move again before Leave gives it a destination; otherwise the truck would stay
    // at the point.
    if (ai) ai->canMove = true;
    CreateExItem(ExMachineMgr::Instance(), node->Position());
    ChangeState(TruckState::Leave);
    if (trSlider) trSlider->SetActive(false);
    // The state is already Leave while this coroutine runs on. If the truck is recycled within
    // this second, Recycle stops it through coUnload and takes the stream back itself.
    co_await platform::WaitForSeconds{1.f};

    if (psWater) psWater->Stop();
    ReattachSandStream();
    coUnload = {};
}

void SandTruck::ShowHeap(bool show) {
    // The heap is the node that carries the Dirt animator, so hiding it also hides the animation.
    if (animSand) animSand->GetNode()->SetActive(show);
}

void SandTruck::ReattachSandStream() {
    if (!psWater || !waterPoint) return;
    platform::Node* stream = psWater->GetNode();
    stream->SetParent(waterPoint, true);
    // Undoes the fixed height and the stay in the scene root, so the stream travels with the truck
    // again.
    stream->SetLocalPosition(glm::vec3(0.f));
}

void SandTruck::Recycle() {
    platform::Node* node = GetNode();
    // Every tween on the truck (the scripted move and any turn), so none runs on in the pool.
    Tweens().Kill(node);
    tweener.reset();
    if (trSlider) trSlider->SetActive(false);
    // The bar's tween has the image as its target and the bed's tweens have their own nodes, so
    // killing the tweens of the truck node is not relied on for them.
    if (imgSlider) Tweens().Kill(imgSlider);
    ShowHeap(false);
    if (psSand) psSand->Stop();
    for (platform::Node* part : {sandBone, sandDoor}) {
        if (!part) continue;
        // Killed before the angles are reset, as a running tween would turn the part away again.
        Tweens().Kill(part);
        part->SetLocalEulerAngles(glm::vec3(0.f));
    }
    if (psWater) psWater->Stop();
    ReattachSandStream();
    ChangeGravity(false);
    RefreshSpeed();
    // A loading or unloading coroutine left running would wake up later and change the state of a
    // truck that is in the pool or in use elsewhere.
    if (coLoad) StopCoroutine(coLoad);
    if (coUnload) StopCoroutine(coUnload);
    coLoad = {};
    coUnload = {};
    isLoad = false;
    ChangeState(TruckState::None);
    target = nullptr;
    exTarget = nullptr;
    // Comes last: from here on the pool owns the node and may hand it out again.
    ObjectPool::Instance().Recycle(node, true);
}

std::string SandTruck::DescribeTarget() const {
    // A held land point is described by its id and position; without one the base class describes
    // the goal.
    if (target) return fmt::format("point {} ({:.1f}, {:.1f}, {:.1f})", target->id, target->pos.x, target->pos.y, target->pos.z);
    return Truck::DescribeTarget();
}

}  // namespace game
