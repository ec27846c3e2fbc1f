// What the three island trucks (sand, grass, brick) share: the navigation
// agent and avoidance controller on the node, scripted moves kept in `tweener`,
// gravity with fall recovery, the speed and income rules read from the
// upgrades, boosts, research and CEOs, and the effects. A truck type derives,
// calls Init() in Awake, and implements the state machine through the virtuals.
//   truck->SetIsland(island); truck->StartWork(); ... truck->Recycle();
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "economy/upgrade_type.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/tween/tween.h"
#include "units/fall_recovery.h"
#include "units/truck_type.h"

namespace platform {
class NavAgent;
class ParticleSystem;
class RVOController;
}  // namespace platform

namespace game {

class Island;
class TruckRotationProxy;

// The three upgrades of one truck kind and the phase whose panel lists them.
struct TruckUpgrades {
    UpgradePhase phase;
    UpgradeType speed;
    UpgradeType income;
    UpgradeType number;
};

// What a speed refresh reads from the boost and research managers.
struct SpeedInputs {
    bool boostOpen = false;
    float boostMul = 2.f;  // the speed boost's factor while it runs
    float research = 0.f;  // research addition to truck speed
    static SpeedInputs Current();
};

class Truck : public platform::Component {
public:
    static constexpr float kDefaultSpeed = 20.f;
    // Below this world height a truck on gravity has fallen through the ground.
    static constexpr float kFallLimit = -50.f;
    static constexpr float kRecoverHeight = 4.f;
    static constexpr float kGravity = -9.8f;
    // The island whose uneven ground needs gravity and the body tilt.
    static constexpr int kTerrainIslandID = 2;
    static constexpr float kTerrainBodyHeight = 2.f;
    static constexpr float kEarnPopupHeight = 8.f;
    // A truck that has come no closer to its unload target for this long is jammed (trucks
    // head-on, or a crowd standing in the way, that the avoidance holds still for good).
    static constexpr float kStuckSeconds = 10.f;
    // Less than this nearer than the closest so far is no progress.
    static constexpr float kStuckProgress = 1.f;

    // --- the speed and income rules (float and double steps kept as the game computes them)
    static float ComputeMaxSpeed(float baseSpeed, float boostFactor, float research);
    static float ComputeExProfitMul(float ceoTruckProfit, float ceoProfits, float researchProfit);
    static double DeliveryIncome(double price, float totalMul, float exProfitMul);
    // The pop-up leaves the boost multiplier out.
    static double PopupValue(double price, float exProfitMul) { return price * static_cast<double>(exProfitMul); }

    virtual TruckType Type() const = 0;
    // Each type's own start and recycle; virtual so the island can drive every kind alike.
    virtual void StartWork() = 0;
    // Stops everything, switches gravity off and hands the node back to the pool.
    virtual void Recycle() = 0;

    // --- the virtual operations, in the game's slot order
    virtual void SetIsland(Island* value) { island = value; }
    virtual void UnloadItem() {}
    virtual void ResetItem() {}
    virtual void ChangeState(TruckState /*newState*/) {}
    virtual void UpdateState() {}
    virtual void RefreshData() {}
    // Reads the boost and research state; true when the boost state changed.
    virtual bool RefreshSpeed() { return RefreshSpeed(SpeedInputs::Current()); }
    // The same with given inputs. Types override it to adjust a running scripted move.
    virtual bool RefreshSpeed(const SpeedInputs& inputs);
    virtual void ShowUnlockEffect();
    virtual void ShowUpgradeEffect();
    virtual void ShowUpgradeIncomeEffect();
    virtual void SetSmokeActive(bool show);
    // Straight move at maxSpeed (Linear); `action` runs at the end. Kept in `tweener`.
    virtual void MoveToTarget(const glm::vec3& target, std::function<void()> action = nullptr);
    // Catmull-Rom path in `time` seconds, facing along it; `action` runs at the end. Kept in `tweener`.
    virtual void MoveByPath(std::vector<glm::vec3> path, float time, std::function<void()> action = nullptr);
    virtual void ChangeGravity(bool open);

    void Init();
    // Inline: every truck asks it every frame.
    void CheckHeight() { RecoverFromFall(*GetNode(), ai, kFallLimit, kRecoverHeight); }

    // A scripted move is in progress until its caller clears `tweener`.
    bool HasScriptedMove() const { return tweener.has_value(); }
    void ClearScriptedMove() { tweener.reset(); }
    void KillScriptedMove();
    // For the console: what the truck is heading for.
    virtual std::string DescribeTarget() const;

    platform::NavAgent* ai = nullptr;
    platform::RVOController* rvo = nullptr;
    TruckState state = TruckState::None;
    Island* island = nullptr;
    double price = 100;
    float baseSpeed = kDefaultSpeed;
    float maxSpeed = kDefaultSpeed;
    platform::Node* unlockEffect = nullptr;
    platform::ParticleSystem* psUpgrade = nullptr;
    platform::ParticleSystem* psIncome = nullptr;
    platform::Node* goPsSpeed = nullptr;
    std::vector<platform::ParticleSystem*> psSmokeList;
    std::optional<platform::Tween> tweener;
    bool isSpeedUp = false;
    bool isAllMax = false;
    TruckRotationProxy* rotationProxy = nullptr;
    float exProfitMul = 1.f;

protected:
    // The state guard every type's ChangeState starts with: false when nothing changes.
    bool EnterState(TruckState newState);
    // The island set-up of every type: gravity and body height on the uneven island.
    void SetUpForIsland();
    // Reads price, base speed, the all-max flag and the profit factor, then refreshes the speed.
    void RefreshDataFor(const TruckUpgrades& upgrades);
    // After a boost change, a running scripted move keeps its path but runs at 2 (boost) or 1.
    void MatchScriptedMoveToBoost();
    // The income of one delivery: cash with every multiplier and the earn pop-up.
    void PayDelivery();
    // Distance from the truck to the agent's destination.
    float DistanceToDestination() const;
    // Starts watching the drive to the agent's destination for progress.
    void WatchProgress();
    // Called every frame of the drive: true once the truck has come no closer for kStuckSeconds.
    bool StuckOnTheWay();
    // A jammed drive to the unload target: within `unloadRange` of it the truck unloads where it
    // stands (the load reaches the target all the same); farther away it gives the target up.
    void EndJam(float unloadRange);
    // Drops the target and leaves; the next trip looks for a target again.
    virtual void GiveUpTarget();
    bool IsPhaseComplete(UpgradePhase phase) const;

private:
    float m_closest = 0.f;   // nearest to the destination since WatchProgress
    float m_stuckFor = 0.f;  // game seconds without progress

protected:
    // Logs a missing part once, naming the truck and the path.
    void MissingPart(const char* path, const char* what) const;
    // The component C on the child at `path`; null (logged) when missing.
    template <typename C>
    C* FindPart(const char* path, const char* what) const {
        platform::Node* node = GetNode()->Find(path);
        C* c = node ? node->GetComponent<C>() : nullptr;
        if (!c) MissingPart(path, what);
        return c;
    }
};

}  // namespace game
