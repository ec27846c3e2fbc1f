// The worker of the Build phase: it fetches bricks from the brick boxes,
// walks to the building the island is raising and throws the bricks onto it
// one by one (each makes the building grow). Pooled as "Worker/Worker1"; the
// carried bricks are "Worker/Brick01" or "Worker/Brick02", after the box item.
#pragma once

#include "units/worker.h"

namespace game {

class BuildingPiece;
class BuildingView;

class BuildWorker : public Worker {
public:
    static constexpr WorkerUpgrades kUpgrades{UpgradePhase::Build, UpgradeType::BuildWorkerCapacity,
                                              UpgradeType::BuildWorkerIncome, UpgradeType::BuildWorkerNumber};
    static constexpr float kHeight = 0.87f;
    static constexpr float kItemScale = 1.5f;
    static constexpr float kThrowWait = 0.1f;

    void Awake() override;
    void Init() override;
    void RefreshData() override;

    // "Brick02" for a box item named with it, else "Brick01".
    static std::string BrickFor(const std::string& boxItemName);

    BuildingView* building = nullptr;
    BuildingPiece* targetPiece = nullptr;

protected:
    const WorkerUpgrades& Upgrades() const override { return kUpgrades; }
    BoxProxy* FindBox(const glm::vec3& pos) const override;
    std::string CarriedItemName(platform::Node* boxItem) const override;
    float CarriedItemScale() const override { return kItemScale; }
    void EnterToUnload() override;
    void UpdateToUnload() override;
    platform::Sequence UnloadSequence() override;
    void RecycleOnIsland() override;

private:
    void HeadFor(BuildingView* view);
};

}  // namespace game
