// What the two walking workers (grass, build) share: the navigation agent on
// the node, the character's animator and carry point, speed, gravity with fall
// recovery, the effects, and the half of the work cycle both run alike (idle,
// walk to the nearest box that shows items, load a stack, leave, pay a trip).
// A type derives, calls Init() in Awake, and supplies its unload half.
//   worker->SetIsland(island); worker->ChangeState(WorkerState::ToLoad); ... worker->Recycle();
#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/framework/enum_names.h"
#include "economy/upgrade_type.h"
#include "platform/scene/component.h"
#include "platform/sequence.h"

namespace platform {
class Animator;
class NavAgent;
class Node;
class ParticleSystem;
}  // namespace platform

namespace game {

class BoxProxy;
class Island;

enum class WorkerState : int { None = 0, Idle = 1, ToLoad = 2, Load = 3, ToUnload = 4, Unload = 5, Leave = 6, ToWait = 7 };
enum class WorkerType : int { Grass = 0, Brick = 1 };

// The three upgrades of one worker kind and the phase they belong to.
struct WorkerUpgrades {
    UpgradePhase phase;
    UpgradeType capacity;
    UpgradeType income;
    UpgradeType number;
};

class Worker : public platform::Component {
public:
    static constexpr const char* kPoolFolder = "Worker";
    static constexpr float kDefaultSpeed = 15.f;
    static constexpr float kGravity = -9.8f;
    static constexpr float kFallLimit = -10.f;
    static constexpr float kRecoverHeight = 4.f;
    static constexpr int kTerrainIslandID = 2;
    static constexpr float kTerrainModelHeight = 2.f;
    static constexpr float kArriveDistance = 10.f;
    static constexpr float kCheckDistance = 15.f;
    static constexpr float kEarnPopupHeight = 8.f;
    static constexpr float kLiftHeight = 15.f;
    static inline const glm::vec3 kExitPoint{-190.f, 2.f, -69.6f};

    // --- the rules (float and double steps kept as the game computes them)
    static float ComputeMaxSpeed(float speed, float boostFactor, float research);
    static float ComputeCeoProfit(float ceoWorkerProfit, float ceoProfits, float researchProfit);
    static double TripPay(double price, int capacity, float totalMul, float ceoProfit);
    // The pop-up leaves the boost multiplier out.
    static double PopupValue(double price, int capacity, float ceoProfit);

    // --- the virtual operations, in the game's slot order
    virtual void Init();
    virtual void ChangeState(WorkerState newState);
    // The shared per-frame checks; ToUnload is the type's own.
    virtual void UpdateState();
    virtual void RefreshData() {}
    virtual void RefreshSpeed();
    virtual void ShowUnlockEffect();
    virtual void ShowUpgradeEffect();
    virtual void ShowUpgradeIncomeEffect();
    virtual void ChangeGravity(bool open);

    // Stops both sequences, gives the carried items and the node back to the pool.
    virtual void Recycle();

    // Grass for the SetGrass workers, Brick for the builders.
    WorkerType Type() const {
        return Upgrades().phase == UpgradePhase::SetGrass ? WorkerType::Grass : WorkerType::Brick;
    }

    void Update() override;
    void SetIsland(Island* value);
    void CheckHeight();
    void SetRun();
    void SetIdle();

    Island* island = nullptr;
    platform::Animator* anim = nullptr;
    platform::NavAgent* ai = nullptr;
    WorkerState state = WorkerState::None;
    platform::Node* carryPoint = nullptr;
    float height = 0.58f;
    int capacity = 1;
    double price = 100;
    float speed = kDefaultSpeed;
    std::vector<platform::Node*> itemList;
    BoxProxy* target = nullptr;
    platform::Node* unlockEffect = nullptr;
    platform::ParticleSystem* psUpgrade = nullptr;
    platform::ParticleSystem* psIncome = nullptr;
    platform::Node* goPsSpeed = nullptr;
    bool isAllMax = false;
    float ceoProfit = 1.f;

    // Shared by both types.
    float curTimer = 0.f;
    float checkInterval = 1.f;
    std::vector<BoxProxy*> boxList;
    std::map<int, int> boxNumberDic;
    platform::SequenceHandle coLoad;
    platform::SequenceHandle coUnload;

private:
    // The run flag as last set and the animator's bool version right after: while neither
    // changed, setting the flag again would change nothing (asked every frame).
    struct RunFlag {
        const platform::Animator* anim = nullptr;
        uint64_t boolVersion = 0;
        bool run = false;
    };
    void SetRunFlag(bool run);
    RunFlag m_runFlag;

protected:
    // --- what each type supplies to the shared cycle
    virtual const WorkerUpgrades& Upgrades() const = 0;
    virtual BoxProxy* FindBox(const glm::vec3& pos) const = 0;
    // The carried item for one box item: template name, local scale, and any dressing.
    virtual std::string CarriedItemName(platform::Node* boxItem) const = 0;
    virtual float CarriedItemScale() const = 0;
    virtual void DressCarriedItem(platform::Node* /*item*/) {}
    // No box shows anything and nothing is carried (phase still running).
    virtual void OnNoBoxWhileEmpty() {}
    virtual void EnterToUnload() = 0;
    virtual platform::Sequence UnloadSequence() = 0;
    virtual void UpdateToUnload() = 0;
    // The island's recycle operation for this kind.
    virtual void RecycleOnIsland() = 0;

    // The state guard: false when nothing changes.
    bool EnterState(WorkerState newState);
    void RefreshDataFor(const WorkerUpgrades& upgrades);
    bool IsPhaseComplete(UpgradePhase phase) const;
    float DistanceToDestination() const;
    bool Arrived() const;
    void WalkTo(const glm::vec3& destination);
    // The item taken out of view goes to the carried stack.
    platform::Sequence LoadSequence();
    // The last box used loses the placed item for good.
    void PlaceBookkeeping();
    // The top carried piece flies to `landing` in `duration` (scaling to 1 when asked) and lands with a hit effect.
    void ThrowTop(const glm::vec3& landing, float duration, bool scaleToOne);
    void PayTrip();
    void MissingPart(const char* path, const char* what) const;
};

}  // namespace game

ISLE_ENUM_NAMES(game::WorkerState, {game::WorkerState::None, "None"}, {game::WorkerState::Idle, "Idle"},
                {game::WorkerState::ToLoad, "ToLoad"}, {game::WorkerState::Load, "Load"},
                {game::WorkerState::ToUnload, "ToUnload"}, {game::WorkerState::Unload, "Unload"},
                {game::WorkerState::Leave, "Leave"}, {game::WorkerState::ToWait, "ToWait"})
ISLE_ENUM_NAMES(game::WorkerType, {game::WorkerType::Grass, "Grass"}, {game::WorkerType::Brick, "Brick"})
