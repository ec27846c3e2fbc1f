// One piece of a building: it appears with its first brick, grows in
// `lengthCount` steps of `perCountLength` uniform scale (ending at its template
// y scale) and a last step retires it. Reset puts it back as placed, at scale zero.
#pragma once

#include <glm/glm.hpp>

namespace platform {
class Node;
}

namespace game {

// A node's local placement when it was recorded.
struct PointData {
    glm::vec3 localPosition{0.f};
    glm::vec3 localEulerAngles{0.f};
    glm::vec3 localScale{1.f};
};

class BuildingPiece {
public:
    BuildingPiece(platform::Node* tr, bool change, int lengthCount);
    virtual ~BuildingPiece() = default;

    virtual void Reset();
    virtual void Show(bool show, float delayTime);
    void AddLength();
    glm::vec3 GetCenterPos() const;

    platform::Node* tr;
    PointData defaultPoint;
    bool changeLength = false;
    int lengthCount = 0;
    float perCountLength = 0.05f;
    float perCountPosY = 0.05f;
    int curLastLength = 0;
};

}  // namespace game
