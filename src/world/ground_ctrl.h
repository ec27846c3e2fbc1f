// The one place that brings the navigation graph up to date when the ground
// changes: a full rescan (at most one at a time; any number of requests
// during a scan give exactly one more scan after it) or a regional update of
// an 80 x 40 x 80 box around a point (or several points at once). Developer key R rescans.
//   GroundCtrl::Instance().RefreshIsland();  GroundCtrl::Instance().RefreshPointArea(p);
#pragma once

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "core/framework/scene_singleton.h"
#include "platform/nav/grid_graph.h"
#include "platform/sequence.h"

namespace game {

class GroundCtrl : public SceneSingleton<GroundCtrl> {
public:
    // The one graph that serves every world (they all sit in the same place).
    static platform::GridGraphSettings WorldGraph();
    // Adds the ground graph when the scene has none yet; scans come later.
    void Init();
    void RefreshIsland();
    void RefreshPointArea(const glm::vec3& point);
    // The areas round several points at once (a cell in more than one is read once).
    void RefreshPointAreas(std::span<const glm::vec3> centres);
    platform::Sequence ScanGraphs();

    void Update() override;

    // Scans started so far (each ScanGraphs run counts once).
    int ScanCount() const { return m_scanCount; }
    bool IsScanning() const { return coScan.IsRunning(); }

    platform::SequenceHandle coScan;
    bool waitScan = false;
    std::vector<glm::vec3> points{{20.f, 10.f, 20.f},   {-20.f, 10.f, 20.f},  {20.f, 10.f, -20.f},
                                  {-20.f, 10.f, -20.f}, {20.f, -10.f, 20.f},  {-20.f, -10.f, 20.f},
                                  {20.f, -10.f, -20.f}, {-20.f, -10.f, -20.f}};

private:
    int m_scanCount = 0;
};

}  // namespace game
