// The worker of the SetGrass phase: it fetches grass rolls from the grass
// boxes, reserves room on a grass point that still needs grass, and throws the
// rolls onto it one by one (each grows the patch and counts for the phase).
// Pooled as "Worker/Worker2"; the carried rolls are "Worker/Grass03".
#pragma once

#include "units/worker.h"

namespace game {

class LandPoint;

class GrassWorker : public Worker {
public:
    static constexpr WorkerUpgrades kUpgrades{UpgradePhase::SetGrass, UpgradeType::GrassWorkerCapacity,
                                              UpgradeType::GrassWorkerIncome, UpgradeType::GrassWorkerNumber};
    static constexpr const char* kItemName = "Grass03";
    static constexpr float kHeight = 0.9f;

    void Awake() override;
    void Init() override;
    void RefreshData() override;
    void Recycle() override;

    LandPoint* grassLandPoint = nullptr;

protected:
    const WorkerUpgrades& Upgrades() const override { return kUpgrades; }
    BoxProxy* FindBox(const glm::vec3& pos) const override;
    std::string CarriedItemName(platform::Node*) const override { return kItemName; }
    float CarriedItemScale() const override { return 1.f; }
    void DressCarriedItem(platform::Node* item) override;
    void OnNoBoxWhileEmpty() override;
    void EnterToUnload() override;
    void UpdateToUnload() override;
    platform::Sequence UnloadSequence() override;
    void RecycleOnIsland() override;
};

}  // namespace game
