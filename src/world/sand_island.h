// The sand land of an island: the sand point nodes below "Island/1" (and
// "Island/2") in fill order, the count of raised points (saved as
// "SandLand_<island>"), the collider that follows the visible sand surface and
// the switch between the unfinished and the finished look. The world template
// picks this class or one of its variants, which only group the points differently.
//   sand->Init(); sand->SetIsland(island); LandPoint* p = sand->GetSandPoint();
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/component.h"
#include "world/land_point.h"
#include "world/sand_point_order.h"

namespace platform {
class Node;
}

namespace game {

class Island;

class SandIsland : public platform::Component {
public:
    // Builds the surface colliders and the point list; once per world node.
    virtual void Init();
    virtual void InitLandPoints();

    void SetIsland(Island* island);
    void SetID(int id);
    // The first point in fill order that is neither chosen nor complete; null if none.
    LandPoint* GetSandPoint();
    // Raises point `index` (a 3.5 s rise) and counts it at once.
    void AddSand(int index);
    void Complete();
    void Clear();
    void RefreshLand();
    void RefreshFinish();
    void RefreshCollider();

    int CompleteNumber() const { return m_completeNumber; }
    void SetCompleteNumber(int value);
    static int SortList(platform::Node* a, platform::Node* b);

    void Update() override;

    platform::Node* goFinish = nullptr;
    platform::Node* goIsland = nullptr;
    std::vector<std::unique_ptr<LandPoint>> landPoints;
    Island* island = nullptr;
    int ID = 0;
    int MaxNumber = 0;

protected:
    // One group of sand points, filled in the order of `compare`.
    struct PointGroup {
        std::vector<platform::Node*> nodes;
        SandPointOrder::Compare compare;
    };
    // Sorts every group, concatenates them and makes the point list from it.
    void BuildLandPoints(std::vector<PointGroup>& groups);
    // The children of a point container below the sand node ("Island/1"); empty with an error when absent.
    std::vector<platform::Node*> PointNodes(const char* path) const;
    // Finds the sand surface meshes below "Island" and gives each a collider.
    void InitSurface();

    int m_completeNumber = 0;
};

}  // namespace game
