/*
 * Supplies the behaviour common to the truck types, which drive it from their own state machines.
 * Init looks up the node's parts, and SetUpForIsland then applies the island's gravity and body
 * height before the upgrade data is loaded. Speed flows from upgrades, boost and research into
 * maxSpeed, which both the navigation agent and straight scripted moves use. Scripted moves share
 * the single `tweener` handle. For agent drives, WatchProgress starts a progress check,
 * StuckOnTheWay advances it each frame, and EndJam picks the way out.
 */
#include "units/truck.h"

#include <fmt/format.h>

#include <limits>

#include "core/framework/enum_names.h"
#include "core/pool/object_pool.h"
#include "economy/currency_mgr.h"
#include "economy/island_info.h"
#include "economy/upgrade_info.h"
#include "economy/upgrade_info_group.h"
#include "economy/upgrade_mgr.h"
#include "meta/boost_mgr.h"
#include "meta/ceo_mgr.h"
#include "meta/research_mgr.h"
#include "platform/effects/particle_system.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/rvo.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_manager.h"
#include "units/truck_rotation_proxy.h"
#include "world/fx_earn_proxy.h"
#include "world/island.h"

namespace game {

// boostMul is filled in even while the boost is closed; RefreshSpeed replaces it with 1 in that
// case.
SpeedInputs SpeedInputs::Current() {
    SpeedInputs in;
    in.boostOpen = BoostMgr::Instance().SpeedBoostOpen();
    in.boostMul = BoostMgr::SpeedBoostMul;
    in.research = ResearchMgr::Instance().GetProfit(ProfitType::TruckSpeed);
    return in;
}

// Research is a fraction added to 1: base 20, boost 2 and research 0.5 give 20 * 2 * 1.5 = 60.
float Truck::ComputeMaxSpeed(float baseSpeed, float boostFactor, float research) {
    return (baseSpeed * boostFactor) * (research + 1.f);
}

// The additions are summed, not compounded: 0.5, 0.25 and 0.25 give 2.0.
float Truck::ComputeExProfitMul(float ceoTruckProfit, float ceoProfits, float researchProfit) {
    return ((ceoTruckProfit + 1.f) + ceoProfits) + researchProfit;
}

double Truck::DeliveryIncome(double price, float totalMul, float exProfitMul) {
    return price * static_cast<double>(totalMul) * static_cast<double>(exProfitMul);
}

void Truck::MissingPart(const char* path, const char* what) const {
    platform::Log::Error(fmt::format("Truck {}: no {} at {}", GetNode()->Name(), what, path));
}

// A part that isn't found is logged and its pointer stays null, which is why the other methods
// test these pointers before use.
void Truck::Init() {
    ai = GetNode()->GetComponent<platform::NavAgent>();
    if (!ai) MissingPart(".", "navigation agent");
    rvo = GetNode()->GetComponent<platform::RVOController>();
    if (!rvo) MissingPart(".", "avoidance controller");
    rotationProxy = FindPart<TruckRotationProxy>("Truck", "TruckRotationProxy");

    unlockEffect = GetNode()->Find("Effect_Unlock");
    if (!unlockEffect) MissingPart("Effect_Unlock", "node");
    psUpgrade = FindPart<platform::ParticleSystem>("Effect_upgrade", "particle effect");
    psIncome = FindPart<platform::ParticleSystem>("Effect_upgradeIncom", "particle effect");
    goPsSpeed = GetNode()->Find("Rings");
    if (!goPsSpeed) MissingPart("Rings", "node");

    if (goPsSpeed) goPsSpeed->SetActive(false);
    if (unlockEffect) unlockEffect->SetActive(false);

    // Clearing first keeps a repeated Init from listing the same smoke effects twice.
    psSmokeList.clear();
    for (const char* path : {"Effect_TruckSmoke", "Effect_TruckSmoke (1)"})
        if (auto* ps = FindPart<platform::ParticleSystem>(path, "particle effect")) psSmokeList.push_back(ps);

    // Has to follow the lookups above, since it acts through `ai` and `rotationProxy`.
    ChangeGravity(false);
}

// Callers run a state's entry actions only on true, so asking for the current state again doesn't
// restart them.
bool Truck::EnterState(TruckState newState) {
    if (newState == state) return false;
    state = newState;
    return true;
}

void Truck::SetUpForIsland() {
    const bool terrain = island && island->IslandID == kTerrainIslandID;
    ChangeGravity(terrain);
    const float height = terrain ? kTerrainBodyHeight : 0.f;
    for (platform::Node* node : {rotationProxy ? rotationProxy->GetNode() : nullptr, goPsSpeed}) {
        if (!node) continue;
        glm::vec3 p = node->LocalPosition();
        p.y = height;
        node->SetLocalPosition(p);
    }
    // Virtual, so the derived type chooses which upgrades are read.
    RefreshData();
}

// A missing upgrade leaves the previous price or base speed in place and makes isAllMax false.
void Truck::RefreshDataFor(const TruckUpgrades& upgrades) {
    UpgradeInfoGroup* group = UpgradeMgr::Instance().GetCurGroup();
    UpgradeInfo* speed = group ? group->Get(upgrades.speed) : nullptr;
    UpgradeInfo* income = group ? group->Get(upgrades.income) : nullptr;
    UpgradeInfo* number = group ? group->Get(upgrades.number) : nullptr;
    if (income) price = income->GetIncome();
    if (speed) baseSpeed = speed->GetProfit();
    isAllMax = speed && speed->IsMax() && income && income->IsMax() && number && number->IsMax();
    exProfitMul = ComputeExProfitMul(CEOMgr::Instance().GetTypeAddition(CEOSkillType::TruckProfit),
                                     CEOMgr::Instance().GetTypeAddition(CEOSkillType::Profits),
                                     ResearchMgr::Instance().GetProfit(ProfitType::Profit));
    // Comes last because it needs the new baseSpeed; the call is virtual, so a type's own override
    // also runs.
    RefreshSpeed();
}

// maxSpeed is recomputed even when the boost hasn't changed, because base speed or research may
// have. The return value reports only a boost change.
bool Truck::RefreshSpeed(const SpeedInputs& inputs) {
    const bool changed = isSpeedUp != inputs.boostOpen;
    if (changed) isSpeedUp = inputs.boostOpen;
    maxSpeed = ComputeMaxSpeed(baseSpeed, isSpeedUp ? inputs.boostMul : 1.f, inputs.research);
    if (ai) ai->maxSpeed = maxSpeed;
    if (changed && goPsSpeed) goPsSpeed->SetActive(isSpeedUp);
    return changed;
}

// A tween's duration is fixed when it is created, so a new maxSpeed alone doesn't reach a move
// already running; the time scale does.
void Truck::MatchScriptedMoveToBoost() {
    if (tweener && tweener->IsActive()) tweener->SetTimeScale(isSpeedUp ? 2.f : 1.f);
}

void Truck::ShowUnlockEffect() {
    if (!unlockEffect) return;
    // Switching off first makes a node that is still active go through activation again.
    unlockEffect->SetActive(false);
    unlockEffect->SetActive(true);
}

void Truck::ShowUpgradeEffect() {
    if (psUpgrade) psUpgrade->Play();
}

void Truck::ShowUpgradeIncomeEffect() {
    if (psIncome) psIncome->Play();
}

void Truck::SetSmokeActive(bool show) {
    for (platform::ParticleSystem* ps : psSmokeList) ps->GetNode()->SetActive(show);
}

void Truck::MoveToTarget(const glm::vec3& target, std::function<void()> action) {
    platform::Node* node = GetNode();
    // The duration comes from the speed at the start: 60 units at speed 20 take 3 s.
    const float d = glm::distance(node->Position(), target);
    // A standing truck (speed 0) would never arrive; treat the move as instant.
    const float duration = maxSpeed > 0.f ? d / maxSpeed : 0.f;
    platform::Tween t =
        platform::Engine::Current().Tweens().Move(node, target, duration).SetEase(platform::Ease::Linear);
    if (action) t.OnComplete(std::move(action));
    tweener = t;
}

void Truck::MoveByPath(std::vector<glm::vec3> path, float time, std::function<void()> action) {
    platform::PathOptions options;
    options.type = platform::PathType::CatmullRom;
    options.mode = platform::PathMode::Full3D;
    options.resolution = 10;
    options.orientToPath = true;
    options.lookAhead = 0.f;
    platform::Tween t = platform::Engine::Current()
                            .Tweens()
                            .Path(GetNode(), std::move(path), time, options)
                            .SetEase(platform::Ease::Linear);
    if (action) t.OnComplete(std::move(action));
    tweener = t;
}

// Resetting the handle as well makes HasScriptedMove false, so the truck no longer counts as being
// in a scripted move.
void Truck::KillScriptedMove() {
    if (tweener) tweener->Kill();
    tweener.reset();
}

void Truck::ChangeGravity(bool open) {
    if (rotationProxy) rotationProxy->SetEnabled(open);
    if (ai) ai->gravity = open ? glm::vec3(0.f, kGravity, 0.f) : glm::vec3(0.f);
}


void Truck::PayDelivery() {
    // The coins are credited before the pop-up is fetched, so a missing template costs only the
    // visual.
    CurrencyMgr::Instance().AddCoin(DeliveryIncome(price, BoostMgr::Instance().GetTotalMul(), exProfitMul));
    platform::Node* fx = ObjectPool::Instance().Get("Particle", "FxEarn", false);
    if (!fx) return;  // the pool logged the missing template
    FxEarnProxy* proxy = fx->GetOrAddComponent<FxEarnProxy>();
    fx->SetPosition(GetNode()->Position() + glm::vec3(0.f, kEarnPopupHeight, 0.f));
    proxy->SetData(PopupValue(price, exProfitMul));
}

// Without a destination the distance is infinite, so it never falls within an unload range or
// counts as progress.
float Truck::DistanceToDestination() const {
    if (!ai || !ai->HasDestination()) return std::numeric_limits<float>::infinity();
    return glm::distance(GetNode()->Position(), ai->destination);
}

// Call it once the new destination is set; otherwise the closest distance is measured to the old
// one.
void Truck::WatchProgress() {
    m_closest = DistanceToDestination();
    m_stuckFor = 0.f;
}

bool Truck::StuckOnTheWay() {
    const float d = DistanceToDestination();
    // Compared with the closest distance so far, not the last frame's, so slow creeping adds up:
    // from 30, reaching 29.5 isn't enough, but 28.9 is. Driving away on a detour keeps the timer
    // running.
    if (d < m_closest - kStuckProgress) {
        m_closest = d;
        m_stuckFor = 0.f;
        return false;
    }
    m_stuckFor += GetScene()->Time().deltaTime;
    return m_stuckFor >= kStuckSeconds;
}

void Truck::EndJam(float unloadRange) {
    const float d = DistanceToDestination();
    // Strict comparison: with a range of 10, a truck 9.9 away unloads and one exactly 10 away
    // gives up.
    const bool unload = d < unloadRange;
    platform::Log::Warning(fmt::format("{} truck {}: no closer to {} for {} s, {:.1f} away; {}", EnumName(Type()),
                                       GetNode()->Name(), DescribeTarget(), kStuckSeconds, d,
                                       unload ? "unloads from there" : "gives it up and leaves"));
    if (unload) ChangeState(TruckState::Unload);
    else GiveUpTarget();
}

// Types that hold a claim on their target override this to release it before leaving.
void Truck::GiveUpTarget() { ChangeState(TruckState::Leave); }

// An absent island, island info or progress entry counts as not complete.
bool Truck::IsPhaseComplete(UpgradePhase phase) const {
    if (!island || !island->IslandInfo) return false;
    const BuildProgress* progress = island->IslandInfo->Progress(phase);
    return progress && progress->IsComplete();
}

std::string Truck::DescribeTarget() const {
    if (!ai || !ai->HasDestination()) return "-";
    const glm::vec3& d = ai->destination;
    return fmt::format("({:.1f}, {:.1f}, {:.1f})", d.x, d.y, d.z);
}

}  // namespace game
