// One plant (tree) of an island. Once bought it fills its ring over
// `rewardTime` seconds and then pays ten seconds of the total income (times the
// boost multiplier), shows a floating "+amount" and announces PlantIncomeChange.
// Bought flag saved as "Island_<island>_Plant_<id>".
#pragma once

#include "platform/scene/component.h"

namespace platform {
class Image;
class Node;
}  // namespace platform

namespace game {

class IslandPlants;

class PlantView : public platform::Component {
public:
    void Awake() override;
    void Update() override;

    void SetData(IslandPlants* islandPlants, int id);
    void Unlock(bool lookAt);
    void Reset();

    bool IsUnlock() const { return m_isUnlock; }
    void SetIsUnlock(bool value);

    int id = 0;
    IslandPlants* islandPlants = nullptr;
    platform::Node* centerPoint = nullptr;
    float curTimer = 0.f;
    float rewardTime = 60.f;
    platform::Image* imgFill = nullptr;

private:
    void Create();
    void SetFill(float fill);
    void PayOut();

    bool m_created = false;
    bool m_isUnlock = false;
};

}  // namespace game
