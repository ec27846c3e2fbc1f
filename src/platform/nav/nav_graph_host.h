// Scene content for a navigation graph: a node whose component adds a grid
// graph centred on the node (at Awake) and removes it when destroyed. Layers
// are given by name; an unknown name logs an error and is left out.
//   {"type": "NavGraphHost", "fields": {"width": 300, "depth": 300, "cellSize": 2,
//     "walkableLayers": ["Default"], "obstacleLayers": ["Obstacle"]}}
#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace platform {

class GridGraph;
class NavigationSystem;

class NavGraphHost : public Component {
public:
    int width = 100;
    int depth = 100;
    float cellSize = 2.f;
    float rayHeight = 100.f;
    float rayLength = 200.f;
    std::vector<std::string> walkableLayers{"Default"};
    std::vector<std::string> obstacleLayers{"Obstacle"};
    float obstacleDiameter = 1.f;
    float obstacleHeight = 2.f;
    float maxClimb = 2.f;
    bool useObstaclePolygons = true;
    int rowsPerStep = 8;
    bool scanOnAwake = false;  // a full scan at once (otherwise the game scans when its world is ready)

    GridGraph* Graph() const { return m_graph; }

    void Awake() override;
    void OnDestroy() override;
    ~NavGraphHost() override;

private:
    NavigationSystem* m_system = nullptr;
    GridGraph* m_graph = nullptr;
};

}  // namespace platform
