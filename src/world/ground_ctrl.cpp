/*
 * Keeps the navigation graph current by rescanning all of it or by updating boxes around given
 * points. RefreshIsland starts ScanGraphs as a sequence that works a step per frame; a request
 * during a scan just sets waitScan, and the running scan starts the next one when it ends. Init
 * has to add the graph before there is anything to scan.
 */
#include "world/ground_ctrl.h"

#include "core/framework/co_delegator.h"
#include "platform/engine.h"
#include "platform/input/input_system.h"
#include "platform/nav/navigation_system.h"

namespace game {

namespace {
constexpr float kMinimumHeight = 10.f;
}  // namespace

// The island rescans it when its world changes. Covers x -347..397, z -269..659
// (the park, the road, the sand bay and the far plants) in 4-unit cells.
platform::GridGraphSettings GroundCtrl::WorldGraph() {
    platform::GridGraphSettings s;
    s.name = "Ground";
    s.center = glm::vec3(25.f, 2.f, 195.f);
    // 186 cells of 4 units span 744, so x runs 372 either way from 25; 232 cells do the same for
    // z.
    s.width = 186;
    s.depth = 232;
    s.cellSize = 4.f;
    return s;
}

void GroundCtrl::Init() {
    platform::NavigationSystem& nav = platform::Engine::Current().Navigation();
    if (nav.Graphs().empty()) nav.AddGraph(WorldGraph());
}

void GroundCtrl::RefreshIsland() {
    if (coScan.IsRunning()) {
        waitScan = true;
        return;
    }
    coScan = CoDelegator::Instance().StartCo(ScanGraphs(), "ScanGraphs");
}

platform::Sequence GroundCtrl::ScanGraphs() {
    ++m_scanCount;
    platform::NavigationSystem& nav = platform::Engine::Current().Navigation();
    nav.ScanAsync();
    while (nav.StepScan()) co_await platform::NextFrame{};
    if (waitScan) {
        // Cleared before the restart, so that a request during the new scan is noted again.
        waitScan = false;
        coScan = CoDelegator::Instance().StartCo(ScanGraphs(), "ScanGraphs");
    } else {
        coScan = {};
    }
}

void GroundCtrl::RefreshPointArea(const glm::vec3& point) { RefreshPointAreas(std::span(&point, 1)); }

void GroundCtrl::RefreshPointAreas(std::span<const glm::vec3> centres) {
    std::vector<platform::GraphUpdateShape> shapes(centres.size());
    for (size_t i = 0; i < centres.size(); ++i) {
        platform::GraphUpdateShape& shape = shapes[i];
        shape.points.reserve(points.size());
        // Doubling turns the 20, 10, 20 corner into 40, 20, 40 from the centre.
        for (const glm::vec3& offset : points) shape.points.push_back(centres[i] + 2.f * offset);
        shape.matrix = glm::mat4(1.f);
        shape.minimumHeight = kMinimumHeight;
    }
    platform::Engine::Current().Navigation().UpdateGraphs(shapes);
}

void GroundCtrl::Update() {
    if (platform::InputSystem::Current().GetInput().KeyDown("R")) RefreshIsland();
}

}  // namespace game
