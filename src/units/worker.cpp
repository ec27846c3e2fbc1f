/*
 * Drives a worker through its trips as a state machine. Init finds the parts, SetIsland binds an
 * island and its data, and Update then advances the state until Recycle clears the worker for the
 * pool. A trip runs from ToLoad (walk to a box) through Load (a coroutine stacks pieces) and
 * ToUnload to Unload; ThrowTop sends off a carried piece, and PayTrip pays and returns to ToLoad.
 * itemList holds the carried pieces, while boxList and boxNumberDic remember the boxes they came
 * from.
 */
#include "units/worker.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "core/effects/particle_mgr.h"
#include "core/pool/object_pool.h"
#include "economy/build_progress.h"
#include "economy/currency_mgr.h"
#include "economy/island_info.h"
#include "economy/upgrade_info.h"
#include "economy/upgrade_info_group.h"
#include "economy/upgrade_mgr.h"
#include "expedition/ex_machine_mgr.h"
#include "meta/boost_mgr.h"
#include "meta/ceo_mgr.h"
#include "meta/research_mgr.h"
#include "platform/effects/animator.h"
#include "platform/effects/particle_system.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/nav/nav_agent.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_manager.h"
#include "world/box_proxy.h"
#include "world/fx_earn_proxy.h"
#include "world/island.h"
#include "units/fall_recovery.h"

namespace game {
namespace {

constexpr const char* kModelPath = "worker_new_T";
constexpr const char* kCarryPath =
    "worker_new_T/mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/CarryPoint";
// Covers the flight of the last piece: at the normal pace it flies for 0.5 s, and the 0.1 s pause
// after its start plus this 0.4 s add up to the same, so the worker does not walk off before it
// lands.
constexpr float kLoadEndWait = 0.4f;
// Made once: the animator is told these every frame.
const std::string kIsRun = "IsRun";
const std::string kIsCarry = "IsCarry";

platform::TweenManager& Tweens() { return platform::Engine::Current().Tweens(); }

// The expedition machines are written alongside; the drop takes effect once their manager offers it.
template <typename Machines>
void CreateExItem(Machines& machines, const glm::vec3& position) {
    // This needs Machines to be a template parameter: in an ordinary function the call would have
    // to compile even in a branch not taken.
    if constexpr (requires { machines.CreateItem(position); }) machines.CreateItem(position);
}

platform::PathOptions ArcOptions(platform::Space space) {
    platform::PathOptions options;
    options.type = platform::PathType::CatmullRom;
    options.mode = platform::PathMode::Full3D;
    options.space = space;
    options.resolution = 10;
    return options;
}

// Start, a point lifted above the middle, end.
std::vector<glm::vec3> Arc(const glm::vec3& p0, const glm::vec3& p2) {
    // Between heights 0 and 2 the middle point lies at 1 + kLiftHeight, and the Catmull-Rom curve
    // passes through it.
    const glm::vec3 p1 = (p0 + p2) * 0.5f + glm::vec3(0.f, Worker::kLiftHeight, 0.f);
    return {p0, p1, p2};
}

}  // namespace

// Research is a fraction added to 1: speed 3, boost 2 and research 0.1 give 3 * 2 * 1.1 = 6.6.
float Worker::ComputeMaxSpeed(float speed, float boostFactor, float research) {
    return (speed * boostFactor) * (research + 1.f);
}

// The bonuses add up instead of multiplying: 0.5, 0.2 and 0.1 give a factor of 1.8, and no bonuses
// give 1.
float Worker::ComputeCeoProfit(float ceoWorkerProfit, float ceoProfits, float researchProfit) {
    return ((ceoWorkerProfit + 1.f) + ceoProfits) + researchProfit;
}

double Worker::TripPay(double price, int capacity, float totalMul, float ceoProfit) {
    return price * capacity * static_cast<double>(totalMul) * static_cast<double>(ceoProfit);
}

// Leaves out the total multiplier that TripPay applies: price 10, capacity 5, factor 1.5 and
// multiplier 2 pay 150, while this gives 75.
double Worker::PopupValue(double price, int capacity, float ceoProfit) {
    return price * capacity * static_cast<double>(ceoProfit);
}

void Worker::MissingPart(const char* path, const char* what) const {
    platform::Log::Error(fmt::format("Worker {}: no {} at {}", GetNode()->Name(), what, path));
}

// Must run before SetIsland, which sets gravity and speed through ai. A missing part is logged and
// stays null, and the code that uses it checks for that.
void Worker::Init() {
    platform::Node* node = GetNode();
    platform::Node* model = node->Find(kModelPath);
    anim = model ? model->GetComponent<platform::Animator>() : nullptr;
    if (!anim) MissingPart(kModelPath, "animation controller");
    carryPoint = node->Find(kCarryPath);
    if (!carryPoint) MissingPart(kCarryPath, "carry point");
    ai = node->GetComponent<platform::NavAgent>();
    if (!ai) MissingPart(".", "navigation agent");

    unlockEffect = node->Find("Effect_Unlock");
    if (!unlockEffect) MissingPart("Effect_Unlock", "node");
    platform::Node* up = node->Find("Effect_upgrade");
    psUpgrade = up ? up->GetComponent<platform::ParticleSystem>() : nullptr;
    if (!psUpgrade) MissingPart("Effect_upgrade", "particle effect");
    platform::Node* income = node->Find("Effect_upgradeIncom");
    psIncome = income ? income->GetComponent<platform::ParticleSystem>() : nullptr;
    if (!psIncome) MissingPart("Effect_upgradeIncom", "particle effect");
    goPsSpeed = node->Find("Rings");
    if (!goPsSpeed) MissingPart("Rings", "node");

    if (goPsSpeed) goPsSpeed->SetActive(false);
    if (unlockEffect) unlockEffect->SetActive(false);
}

void Worker::SetIsland(Island* value) {
    island = value;
    const bool terrain = island && island->IslandID == kTerrainIslandID;
    ChangeGravity(terrain);
    if (platform::Node* model = GetNode()->Find(kModelPath)) {
        glm::vec3 p = model->LocalPosition();
        p.y = terrain ? kTerrainModelHeight : 0.f;
        model->SetLocalPosition(p);
    }
    RefreshData();
    RefreshSpeed();
}

// A missing upgrade leaves price or capacity at its last value but makes isAllMax false. The
// capacity is cut to a whole number, so 5.9 counts as 5.
void Worker::RefreshDataFor(const WorkerUpgrades& upgrades) {
    UpgradeInfoGroup* group = UpgradeMgr::Instance().GetCurGroup();
    UpgradeInfo* cap = group ? group->Get(upgrades.capacity) : nullptr;
    UpgradeInfo* income = group ? group->Get(upgrades.income) : nullptr;
    UpgradeInfo* number = group ? group->Get(upgrades.number) : nullptr;
    if (income) price = income->GetIncome();
    if (cap) capacity = static_cast<int>(cap->GetProfit());
    ceoProfit = ComputeCeoProfit(CEOMgr::Instance().GetTypeAddition(CEOSkillType::WorkerProfit),
                                 CEOMgr::Instance().GetTypeAddition(CEOSkillType::Profits),
                                 ResearchMgr::Instance().GetProfit(ProfitType::Profit));
    isAllMax = cap && cap->IsMax() && income && income->IsMax() && number && number->IsMax();
    RefreshSpeed();
}

// The speed is handed to the agent here and not read per frame, so a change of boost or research
// takes effect when this runs again.
void Worker::RefreshSpeed() {
    const bool boost = BoostMgr::Instance().SpeedBoostOpen();
    const float factor = boost ? BoostMgr::SpeedBoostMul : 1.f;
    if (ai) ai->maxSpeed = ComputeMaxSpeed(speed, factor, ResearchMgr::Instance().GetProfit(ProfitType::WorkerSpeed));
    if (goPsSpeed) goPsSpeed->SetActive(boost);
}

void Worker::ChangeGravity(bool open) {
    if (ai) ai->gravity = open ? glm::vec3(0.f, kGravity, 0.f) : glm::vec3(0.f);
}

void Worker::CheckHeight() { RecoverFromFall(*GetNode(), ai, kFallLimit, kRecoverHeight); }

void Worker::ShowUnlockEffect() {
    if (!unlockEffect) return;
    // Off and on again, so a node left active by an earlier showing is activated afresh.
    unlockEffect->SetActive(false);
    unlockEffect->SetActive(true);
}

void Worker::ShowUpgradeEffect() {
    if (psUpgrade) psUpgrade->Play();
}

void Worker::ShowUpgradeIncomeEffect() {
    if (psIncome) psIncome->Play();
}

void Worker::Update() {
    if (!island) return;
    if (anim && ai) SetRunFlag(glm::length(ai->velocity()) > 0.f);
    UpdateState();
    CheckHeight();
}

// Skips the animator call while nothing has changed. The version is stored after SetBool, so this
// write is already counted; a version that has moved since makes the next call write again.
void Worker::SetRunFlag(bool run) {
    const RunFlag& last = m_runFlag;
    if (last.anim == anim && last.boolVersion == anim->BoolVersion() && last.run == run) return;
    anim->SetBool(kIsRun, run);
    m_runFlag = {anim, anim->BoolVersion(), run};
}

// Sets the carry flag alone; IsRun follows the velocity of the agent in Update.
void Worker::SetRun() {
    if (anim) anim->SetBool(kIsCarry, !itemList.empty());
}

void Worker::SetIdle() {
    if (anim) anim->SetBool(kIsCarry, !itemList.empty());
}

bool Worker::EnterState(WorkerState newState) {
    if (newState == state) return false;
    state = newState;
    return true;
}

// Missing data counts as not complete, so an empty worker then idles instead of leaving.
bool Worker::IsPhaseComplete(UpgradePhase phase) const {
    if (!island || !island->IslandInfo) return false;
    const BuildProgress* progress = island->IslandInfo->Progress(phase);
    return progress && progress->IsComplete();
}

float Worker::DistanceToDestination() const {
    // Infinity makes both distance checks fail when there is no agent or destination.
    if (!ai || !ai->HasDestination()) return std::numeric_limits<float>::infinity();
    return glm::distance(GetNode()->Position(), ai->destination);
}

// The distance is checked as well, because the end of a path that stops short of the destination
// is no arrival.
bool Worker::Arrived() const { return ai && ai->reachedEndOfPath() && DistanceToDestination() <= kCheckDistance; }

void Worker::WalkTo(const glm::vec3& destination) {
    if (!ai) return;
    ai->destination = destination;
    ai->isStopped = false;
    ai->endReachedDistance = kArriveDistance;
}

// The state is stored before the entry work, and entering the current state again does nothing.
// Entry work may call ChangeState itself, so the state can already be another one when the outer
// call returns.
void Worker::ChangeState(WorkerState newState) {
    if (!EnterState(newState)) return;
    switch (newState) {
        case WorkerState::ToLoad:
            // Without a box the order of the cases matters: carried pieces are delivered first, an
            // empty worker leaves once its phase is complete, and otherwise it idles before
            // looking again.
            target = island ? FindBox(GetNode()->Position()) : nullptr;
            if (target) {
                WalkTo(target->GetNode()->Position());
            } else if (!itemList.empty()) {
                ChangeState(WorkerState::ToUnload);
            } else if (IsPhaseComplete(Upgrades().phase)) {
                ChangeState(WorkerState::Leave);
            } else {
                OnNoBoxWhileEmpty();
                ChangeState(WorkerState::Idle);
            }
            SetRun();
            break;
        case WorkerState::Load: coLoad = StartCoroutine(LoadSequence(), "Load"); break;
        case WorkerState::Unload: coUnload = StartCoroutine(UnloadSequence(), "Unload"); break;
        case WorkerState::Leave:
            target = nullptr;
            if (ai) {
                ai->destination = kExitPoint;
                ai->SearchPath();
            }
            SetRun();
            break;
        case WorkerState::ToUnload: EnterToUnload(); break;
        case WorkerState::None:
        case WorkerState::Idle:
        case WorkerState::ToWait: break;
    }
}

void Worker::UpdateState() {
    switch (state) {
        case WorkerState::Idle:
            if (curTimer < checkInterval)
                curTimer += platform::Engine::Current().Time().deltaTime;
            else
                ChangeState(WorkerState::ToLoad);
            break;
        case WorkerState::ToLoad:
            if (Arrived()) ChangeState(WorkerState::Load);
            break;
        case WorkerState::ToUnload: UpdateToUnload(); break;
        case WorkerState::Leave:
            if (ai && ai->reachedEndOfPath() && DistanceToDestination() < kCheckDistance) {
                ChangeState(WorkerState::None);
                // Hands the node back to the pool; nothing of this worker runs after it.
                RecycleOnIsland();
            }
            break;
        default: break;
    }
}

// Limit and pace are fixed at the start. With capacity 5 a worker takes 5 pieces, one every 0.1 s;
// with its upgrades at maximum it takes 10, one every 0.05 s, so both need 0.5 s.
platform::Sequence Worker::LoadSequence() {
    const int limit = isAllMax ? capacity * 2 : capacity;
    const float wait = isAllMax ? 0.05f : 0.1f;
    const float flight = isAllMax ? 0.25f : 0.5f;
    SetIdle();
    while (static_cast<int>(itemList.size()) < limit && target && target->viewNumber > 0) {
        const int n = static_cast<int>(itemList.size());
        platform::Node* boxItem = target->GetCurItem();
        target->RemoveViewItem();
        if (std::find(boxList.begin(), boxList.end(), target) == boxList.end()) {
            boxList.push_back(target);
            boxNumberDic[target->ID] = 0;
        }
        // The piece has left the view of the box but is not yet booked out; this count lets
        // PlaceBookkeeping call RemoveItem when a piece is thrown.
        boxNumberDic[target->ID] += 1;
        platform::Node* parent = carryPoint ? carryPoint : GetNode();
        platform::Node* item =
            boxItem ? ObjectPool::Instance().GetGO(kPoolFolder, CarriedItemName(boxItem), parent, false) : nullptr;
        if (!item) {
            // Nothing to carry (the pool logged why): the box keeps its item in view.
            target->ItemBack(1);
            boxNumberDic[target->ID] -= 1;
            break;
        }
        // The item already hangs under its parent, so setting the world pose first makes
        // LocalPosition() below the spot in the box as seen from that parent.
        item->SetPositionAndRotation(boxItem->Position(), boxItem->Rotation());
        item->SetLocalScale(CarriedItemScale());
        DressCarriedItem(item);
        // n was taken before the push: with a height of 0.2 the first piece sits at 0 and the
        // third at 0.4.
        const glm::vec3 stackPos(0.f, height * static_cast<float>(n), 0.f);
        Tweens().Path(item, Arc(item->LocalPosition(), stackPos), flight, ArcOptions(platform::Space::Local));
        itemList.push_back(item);
        if (anim) anim->SetBool(kIsCarry, true);
        co_await platform::WaitForSeconds{wait};
    }
    co_await platform::WaitForSeconds{kLoadEndWait};
    // Cleared before leaving Load, so that Recycle does not try to stop a sequence that is ending
    // by itself.
    coLoad = {};
    // With capacity 5 and 3 pieces the worker looks for another box; if there is none, ToLoad
    // sends it on to unload the 3.
    ChangeState(static_cast<int>(itemList.size()) < capacity ? WorkerState::ToLoad : WorkerState::ToUnload);
}

// Books one thrown piece against the box listed last. With 2 pieces from a first box and 3 from a
// second, three throws charge the second, which then drops off the list, and two more charge the
// first.
void Worker::PlaceBookkeeping() {
    if (boxList.empty()) return;
    BoxProxy* box = boxList.back();
    int& count = boxNumberDic[box->ID];
    if (count > 0) {
        --count;
        box->RemoveItem();
    }
    if (count <= 0) boxList.pop_back();
}

// itemList must not be empty. The piece leaves the list at the throw, not at the landing, so
// Recycle does not touch a piece in flight.
void Worker::ThrowTop(const glm::vec3& landing, float duration, bool scaleToOne) {
    platform::Node* piece = itemList.back();
    // The loading flight may still be running and would compete with the new path.
    Tweens().Kill(piece);
    platform::Node* trail = ObjectPool::Instance().GetGO("Particle", "Trail", piece, false);
    if (trail) {
        trail->SetLocalPositionAndRotation(glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
        trail->SetLocalScale(1.f);
    }
    const glm::vec3 p0 = piece->Position();
    // Taken off the worker with its world pose kept; otherwise the piece would move along with the
    // worker during the flight.
    piece->SetParent(island ? island->GetNode() : nullptr, true);
    itemList.pop_back();
    PlaceBookkeeping();
    if (anim) anim->SetBool(kIsCarry, !itemList.empty());
    if (scaleToOne) Tweens().Scale(piece, 1.f, duration);
    // The callback holds no pointer to the worker, so it does not depend on the worker still being
    // in use. The trail goes back to the pool before the piece it was attached to.
    Tweens()
        .Path(piece, Arc(p0, landing), duration, ArcOptions(platform::Space::World))
        .OnComplete([piece, trail] {
            ParticleMgr::Instance().CreateParticle(ParticleType::Hit, piece->Position());
            if (trail) ObjectPool::Instance().Recycle(trail, true);
            ObjectPool::Instance().Recycle(piece, true);
        });
}

// Pays by capacity, not by pieces carried: a trip with 3 of 5 pays for 5.
void Worker::PayTrip() {
    CurrencyMgr::Instance().AddCoin(TripPay(price, capacity, BoostMgr::Instance().GetTotalMul(), ceoProfit));
    if (platform::Node* fx = ObjectPool::Instance().Get("Particle", "FxEarn", false)) {
        FxEarnProxy* proxy = fx->GetOrAddComponent<FxEarnProxy>();
        fx->SetPosition(GetNode()->Position() + glm::vec3(0.f, kEarnPopupHeight, 0.f));
        proxy->SetData(PopupValue(price, capacity, ceoProfit));
    }
    CreateExItem(ExMachineMgr::Instance(), GetNode()->Position());
    ChangeState(WorkerState::ToLoad);
}

// The sequences stop first, so neither resumes on cleared lists. Tweens are killed before their
// pieces enter the pool, and the node itself goes back last, when the fields are reset.
void Worker::Recycle() {
    if (coLoad) StopCoroutine(coLoad);
    if (coUnload) StopCoroutine(coUnload);
    coLoad = {};
    coUnload = {};
    for (platform::Node* item : itemList) {
        Tweens().Kill(item);
        ObjectPool::Instance().Recycle(item, true);
    }
    itemList.clear();
    target = nullptr;
    // A pooled worker starts its next life clean.
    boxList.clear();
    boxNumberDic.clear();
    state = WorkerState::None;
    // Makes Update return at once until SetIsland binds the worker again.
    island = nullptr;
    ObjectPool::Instance().Recycle(GetNode(), true);
}

}  // namespace game
