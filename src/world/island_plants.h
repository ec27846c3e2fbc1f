// The plants of an island ("Island/Plants"): bought one after the other, in
// child order, at a rising price, once the grass is laid. CurPlantID, the
// index of the next plant to buy, is saved as "IslandPlants_CurPlant_<island>".
//   if (plants->CanUnlock()) plants->Unlock(true);
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace game {

class Island;
class PlantUnlockUI;
class PlantView;

class IslandPlants : public platform::Component {
public:
    IslandPlants();
    ~IslandPlants() override;

    void Awake() override;

    void SetIsland(Island* island);
    void SetID(int id);
    void RefreshUI();
    void Reset();
    double GetUnlockCost() const;
    bool CanUnlock() const;
    // Buys the next plant; nothing unless it can be afforded and one is left.
    void Unlock(bool lookAt);
    // Screen position of the next plant; (0, 0, 0) when all are bought.
    glm::vec3 GetCurPlantPos() const;

    int CurPlantID() const { return m_curPlantID; }
    void SetCurPlantID(int value);
    bool AllBought() const { return m_curPlantID >= static_cast<int>(plantViews.size()); }

    Island* island = nullptr;
    std::unique_ptr<PlantUnlockUI> plantUnlockUI;
    std::vector<PlantView*> plantViews;
    int ID = 0;

private:
    void Create();

    bool m_created = false;
    int m_curPlantID = 0;
    // The cost worked out for a plant id: the main window and the autoplayer ask every frame.
    mutable int m_costFor = -1;
    mutable double m_cost = 0.0;
};

}  // namespace game
