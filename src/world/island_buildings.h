// The buildings of an island, raised one at a time in a fixed order (the
// optional `road` first, the special buildings of `spBuildingList` last).
// Counts the bricks of the current building ("IslandBuildings_<island>"),
// the current building ("IslandBuildings_CurBuilding_<island>") and all
// bricks laid ("IslandBuildingsBrick_<island>").
//   buildings->AddBrick(1, delay); if (buildings->GetCurBuildingView()->IsComplete()) buildings->NextBuilding();
#pragma once

#include <vector>

#include "platform/scene/component.h"

namespace platform {
class Node;
}

namespace game {

class BuildingView;
class Island;

class IslandBuildings : public platform::Component {
public:
    void Awake() override;

    void SetIsland(Island* island);
    void SetID(int id);
    void AddBrick(int addLength, float delayTime);
    // The first building not yet complete; null when all are.
    BuildingView* GetBuildingView();
    // The building at CurBuildingID; null past the last one.
    BuildingView* GetCurBuildingView();
    void NextBuilding();
    float GetProgress() const;
    void Complete();
    void Clear();

    int CompleteNumber() const { return m_completeNumber; }
    void SetCompleteNumber(int value);
    int CurBuildingID() const { return m_curBuildingID; }
    void SetCurBuildingID(int value);
    int BrickNumber() const { return m_brickNumber; }
    void SetBrickNumber(int value);

    Island* island = nullptr;
    int ID = 0;
    int MaxNumber = 200;
    int MaxBrickNumber = 0;
    std::vector<BuildingView*> buildingViews;
    std::vector<platform::Node*> spBuildingList;
    platform::Node* road = nullptr;

private:
    void Create();
    // Bricks the building needs before it counts as finished.
    static int BricksToFinish(const BuildingView& view);

    bool m_created = false;
    int m_completeNumber = 0;
    int m_curBuildingID = 0;
    int m_brickNumber = 0;
};

}  // namespace game
