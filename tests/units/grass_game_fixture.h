// The real headless game on island 1 with the Sand phase finished by the
// shortcut, so the Grass and SetGrass phases are open; helpers to reach the
// grass trucks, grass workers and boxes.
#pragma once

#include <vector>

#include "units/grass_truck.h"
#include "units/grass_worker.h"
#include "units/sand_game_fixture.h"
#include "world/box_proxy.h"
#include "world/grass_island.h"

namespace game {

class GrassGameTest : public SandGameTest {
protected:
    void SetUp() override {
        SandGameTest::SetUp();
        if (HasFatalFailure()) return;
        IslandViewMgr::Instance().CompletePhase(UpgradePhase::Sand);
        ASSERT_TRUE(Progress(UpgradePhase::Grass).CanUpgrade());
        ASSERT_TRUE(Progress(UpgradePhase::SetGrass).CanUpgrade());
        ASSERT_GE(island->grassBoxList.size(), 2u);
    }

    template <typename T>
    std::vector<T*> Members(const std::vector<platform::Node*>& nodes) const {
        std::vector<T*> list;
        for (platform::Node* n : nodes)
            if (auto* c = n->GetComponent<T>()) list.push_back(c);
        return list;
    }
    std::vector<GrassTruck*> GrassTrucks() const { return Members<GrassTruck>(island->grassTrucks); }
    std::vector<GrassWorker*> GrassWorkers() const { return Members<GrassWorker>(island->grassWorkers); }

    BoxProxy& Box(size_t i) const { return *island->grassBoxList[i]; }
    // Every grass box shows `n` items (clamped to its slots).
    void FillBoxes(int n) const {
        for (BoxProxy* box : island->grassBoxList) box->SetNumber(n);
    }
    double Gold() const { return CurrencyMgr::Instance().Gold(); }
    int GrassCount() const { return Progress(UpgradePhase::Grass).CompleteNumber(); }
    int SetGrassCount() const { return Progress(UpgradePhase::SetGrass).CompleteNumber(); }
};

}  // namespace game
