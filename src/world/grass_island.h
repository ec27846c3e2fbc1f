// The grass land of an island: one grass point per patch node below
// "Island/Grass" (names containing "grass" excluded), each needing `perLength`
// loads; patches grow in quarter steps. The loads laid are counted and saved as
// "GrassLand_<island>" and handed back out over the points on load.
//   LandPoint* p = grass->GetGrassPoint(); p->AddWaitLength(1); ... island->AddGrass(p->id, false, d);
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/component.h"
#include "world/land_point.h"

namespace platform {
class Node;
}

namespace game {

class Island;

class GrassIsland : public platform::Component {
public:
    void Awake() override;
    void Update() override;

    void SetIsland(Island* island);
    void SetID(int id);
    LandPoint* GetGrassPoint();
    void AddGrass(int index, bool exAdd, float delayTime);
    // True when every grass point is complete (also for a land without points).
    bool CheckSetGrassIsComplete() const;
    void Complete();
    void Clear();
    void RefreshGrass();
    void RefreshFinish();
    void RefreshCollider() {}

    int CompleteNumber() const { return m_completeNumber; }
    void SetCompleteNumber(int value);

    std::vector<platform::Node*> firstList;
    std::vector<std::unique_ptr<LandPoint>> landPoints;
    Island* island = nullptr;
    platform::Node* goFinish = nullptr;
    platform::Node* goIsland = nullptr;
    int ID = 0;
    int perLength = 4;
    int MaxNumber = 0;

private:
    void Create();
    void GrowPatch(size_t index);

    bool m_created = false;
    int m_completeNumber = 0;
};

}  // namespace game
