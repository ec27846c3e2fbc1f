// The world-space buy button over the next plant ("UnLockUI"): its price
// (ACNum, or "Free"), greyed while the player cannot afford it.
#pragma once

namespace platform {
class Button;
class Node;
class Text;
}  // namespace platform

namespace game {

class IslandPlants;

class PlantUnlockUI {
public:
    explicit PlantUnlockUI(platform::Node* node);
    ~PlantUnlockUI();
    PlantUnlockUI(const PlantUnlockUI&) = delete;
    PlantUnlockUI& operator=(const PlantUnlockUI&) = delete;

    void SetData(IslandPlants* islandPlants);
    void RefreshUI();
    void OnBtnUnlockClick();

    platform::Node* ItemGO;
    platform::Node* Trans;
    platform::Button* btnUnlock = nullptr;
    platform::Text* txtCost = nullptr;
    platform::Node* goGray = nullptr;
    IslandPlants* islandPlants = nullptr;
};

}  // namespace game
