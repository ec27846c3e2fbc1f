// The sand truck of an island's first phase. It loops: drive into the loading
// bay and through it along a fixed path (taking a load of sand), drive to the
// next free sand point, tip its bed there (6 s, paid after 5 s), drive back to
// the bay. Once the Sand phase is complete it drives off the road and the
// island recycles it. While all three sand upgrades are at their maximum, one
// load fills two nearby points and is paid once.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/sequence.h"
#include "units/truck.h"
#include "platform/math/rotation.h"

namespace platform {
class Animator;
class Image;
}  // namespace platform

namespace game {

class LandPoint;

class SandTruck final : public Truck {
public:
    static constexpr TruckUpgrades kUpgrades{UpgradePhase::Sand, UpgradeType::SandTruckSpeed,
                                             UpgradeType::SandTruckIncome, UpgradeType::SandTruckNumber};
    // Two points of one double load lie closer than this.
    static constexpr float kExTargetRange = 50.f;
    // World height the sand stream falls to.
    static constexpr float kSandStreamHeight = -4.61f;
    static constexpr float kTurnTime = 0.5f;
    static constexpr float kBarFillTime = 5.f;

    void Awake() override;
    void Update() override;

    TruckType Type() const override { return TruckType::Sand; }
    void SetIsland(Island* value) override;
    void UnloadItem() override;
    void ChangeState(TruckState newState) override;
    void UpdateState() override;
    void RefreshData() override;
    using Truck::RefreshSpeed;
    bool RefreshSpeed(const SpeedInputs& inputs) override;
    std::string DescribeTarget() const override;

    void StartWork() override;
    void Recycle() override;
    void SetTarget(LandPoint* point);
    // Jammed far from the point: the points go back to the island and the truck leaves with its load.
    void GiveUpTarget() override;

    // The two paths through the loading bay, from its entry E and to its exit L.
    static std::vector<glm::vec3> LoadPathIn(const glm::vec3& enter);
    static std::vector<glm::vec3> LoadPathOut(const glm::vec3& from, const glm::vec3& leave);
    static float PathLength(const std::vector<glm::vec3>& path);

    platform::Node* sandBone = nullptr;
    platform::Node* sandDoor = nullptr;
    platform::ParticleSystem* psSand = nullptr;
    platform::ParticleSystem* psWater = nullptr;
    platform::Node* waterPoint = nullptr;
    LandPoint* target = nullptr;
    LandPoint* exTarget = nullptr;
    platform::Node* trSlider = nullptr;
    platform::Image* imgSlider = nullptr;
    glm::vec3 eul{45.f, 35.f, 0.f};
    platform::Animator* animSand = nullptr;
    platform::SequenceHandle coLoad;
    platform::SequenceHandle coUnload;
    bool isLoad = false;

private:
    platform::Sequence LoadSequence();
    platform::Sequence UnloadSequence();
    void DriveOff();
    void ShowHeap(bool show);
    void ReattachSandStream();
    void FillPoint(LandPoint* point);
    // Keeps the income slider at its world rotation `eul` while the truck carries it.
    void HoldSliderRotation();

    struct SliderHold {
        bool known = false;
        const platform::Node* parent = nullptr;
        glm::quat parentRotation{1.f, 0.f, 0.f, 0.f};
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
        glm::quat local{1.f, 0.f, 0.f, 0.f};
    };
    platform::math::EulerToQuatCache m_sliderRotation;
    SliderHold m_sliderHold;
};

}  // namespace game
