// The stack of plant payout notices on the main window ("Root/LeftPanel/Left_income"):
// every PlantIncomeChange adds a notice below the ones shown; as each leaves,
// the others close up. Notices are reused. The main window calls SetData when
// it opens and ClearData when it closes.
#pragma once

#include <memory>
#include <vector>

#include "core/bus/msg_args.h"

namespace platform {
class Node;
}

namespace game {

class PlantIncomeBtnView;

class PlantIncomeProxy {
public:
    explicit PlantIncomeProxy(platform::Node* node);
    ~PlantIncomeProxy();
    PlantIncomeProxy(const PlantIncomeProxy&) = delete;
    PlantIncomeProxy& operator=(const PlantIncomeProxy&) = delete;

    void SetData();
    void ClearData();
    void ShowPlantCoin(double income);
    void RecycleIncomeView(PlantIncomeBtnView* view);
    void RefreshIncomeView();
    void OnPlantIncomeChange(const MsgArgs& args);

    platform::Node* ItemGO;
    platform::Node* Trans;
    platform::Node* cellTemplate = nullptr;
    std::vector<PlantIncomeBtnView*> plantIncomeBtnViews;
    std::vector<PlantIncomeBtnView*> plantIncomeBtnPool;

    // Anchored y of the notice at `index` in the stack.
    static float SlotY(size_t index) { return -20.f - 50.f * static_cast<float>(index); }

private:
    std::vector<std::unique_ptr<PlantIncomeBtnView>> m_views;  // every notice made
    bool m_registered = false;
};

}  // namespace game
