// One building of an island. Its pieces (below the child "Root") are ordered
// layer by layer from the bottom (world y rounded to two decimals), each layer
// from the back (z descending) and then left to right; bricks make the pieces
// appear and grow in that order. Complete flag saved as
// "Island_<island>_BuildingView_<index>". Variants change where the pieces come
// from and how they grow (RoadBuildingView, OtherBuildingView, SPBuilding).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "world/building_piece.h"

namespace platform {
class Node;
class ParticleSystem;
}  // namespace platform

namespace game {

class IslandBuildings;

class BuildingView : public platform::Component {
public:
    // Layers of piece nodes by rounded world y, lowest first.
    using LayerMap = std::map<float, std::vector<platform::Node*>>;

    void Awake() override;

    // Makes the piece list (first call only), then Reset().
    virtual void Init();
    virtual void SortPiece(LayerMap& yDic, bool change, int length);
    virtual void AddPiece(platform::Node* pieceTr, bool change, int length);
    virtual void RefreshPieces(float progress, float delayTime);
    virtual glm::vec3 GetCenterPos();

    void SetData(IslandBuildings* owner, int id);
    void Reset();
    void Unlock();
    void ShowUnlockEffect(bool show);
    // The first waiting piece that still has growth steps to do; null if none.
    BuildingPiece* GetLastPiece();
    glm::vec3 GetLastBrickPos();
    int GetBrickCount() const { return static_cast<int>(pieceList.size()) + extraLength; }
    // `value` rounded to two decimals (as the text "0.00" reads back).
    static float ExactValue(float value);

    bool IsComplete() const { return m_isComplete; }
    void SetIsComplete(bool value);

    platform::Node* centerPoint = nullptr;
    platform::Node* shadow = nullptr;
    std::vector<platform::ParticleSystem*> unlockEffectList;
    std::vector<std::unique_ptr<BuildingPiece>> pieceList;
    int extraLength = 0;
    std::vector<BuildingPiece*> idleList;
    int idleLength = 0;
    platform::Node* obstacle = nullptr;
    IslandBuildings* islandBuildings = nullptr;
    int ID = 0;

protected:
    void Create();
    platform::Node* Root() const;
    std::string SaveKey() const;
    // Adds the node to its layer by rounded world y.
    static void AddToLayers(LayerMap& yDic, platform::Node* node);
    // Sorts a layer: rounded z descending, then rounded x ascending.
    static void SortLayer(std::vector<platform::Node*>& nodes);

    bool m_created = false;
    bool m_isComplete = false;
};

}  // namespace game
