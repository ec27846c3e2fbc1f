/*
 * Turns each payout message into a notice, taking a pooled view if there is one and cloning the
 * template otherwise. m_views owns every view, while the shown list and the pool hold plain
 * pointers to them. A view moves to the shown list in ShowPlantCoin and back to the pool when its
 * coroutine calls RecycleIncomeView.
 */
#include "world/plant_income_proxy.h"

#include <algorithm>

#include "core/bus/send.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/template/node_clone.h"
#include "platform/ui/rect_transform.h"
#include "world/plant_income_btn_view.h"

namespace game {

namespace {
// Equal to the notice's hidden x, so new and reused notices enter from the same place.
constexpr float kStartX = -120.f;
constexpr float kCloseUpSeconds = 0.5f;
}  // namespace

PlantIncomeProxy::PlantIncomeProxy(platform::Node* node) : ItemGO(node), Trans(node) {
    cellTemplate = node->Find("Cell_AddCoin");
    if (cellTemplate)
        cellTemplate->SetActive(false);
    else
        platform::Log::Error("PlantIncomeProxy " + node->Path() + ": child \"Cell_AddCoin\" not found");
    ItemGO->SetActive(false);
}

PlantIncomeProxy::~PlantIncomeProxy() {
    // The flag skips the call when ClearData has already unregistered the handler.
    if (m_registered && Send::Exists()) Send::UnregisterMsg(SendType::PlantIncomeChange, MSG_CB(OnPlantIncomeChange));
}

void PlantIncomeProxy::SetData() {
    Send::RegisterMsg(SendType::PlantIncomeChange, MSG_CB(OnPlantIncomeChange));
    m_registered = true;
    ItemGO->SetActive(true);
}

void PlantIncomeProxy::ClearData() {
    Send::UnregisterMsg(SendType::PlantIncomeChange, MSG_CB(OnPlantIncomeChange));
    m_registered = false;
    ItemGO->SetActive(false);
}

void PlantIncomeProxy::OnPlantIncomeChange(const MsgArgs& args) { ShowPlantCoin(args.Get<double>(0)); }

void PlantIncomeProxy::ShowPlantCoin(double income) {
    PlantIncomeBtnView* view = nullptr;
    if (!plantIncomeBtnPool.empty()) {
        view = plantIncomeBtnPool.front();
        plantIncomeBtnPool.erase(plantIncomeBtnPool.begin());
    } else {
        // Without a template no notice can be made, and the payout is simply not shown.
        if (!cellTemplate) return;
        platform::Node* cell = platform::CloneNode(*cellTemplate, cellTemplate->Parent());
        if (!cell) {
            platform::Log::Error("PlantIncomeProxy: notice \"Cell_AddCoin\" could not be copied");
            return;
        }
        m_views.push_back(std::make_unique<PlantIncomeBtnView>(cell, this));
        view = m_views.back().get();
    }
    // Placed before SetData starts the slide, so the tween begins at kStartX. The list does not
    // hold this view yet, so its size is the next free slot: with two shown, y is -120.
    view->RtTrans->SetAnchoredPosition({kStartX, SlotY(plantIncomeBtnViews.size())});
    view->SetData(income);
    plantIncomeBtnViews.push_back(view);
}

// Called from the view's own Show coroutine, so the view is pooled here and must not be destroyed.
void PlantIncomeProxy::RecycleIncomeView(PlantIncomeBtnView* view) {
    view->ItemGO->SetActive(false);
    auto it = std::find(plantIncomeBtnViews.begin(), plantIncomeBtnViews.end(), view);
    if (it != plantIncomeBtnViews.end()) plantIncomeBtnViews.erase(it);
    plantIncomeBtnPool.push_back(view);
    // Runs after the erase so that indices have shifted: when the first of three leaves, the
    // others move from -70 and -120 to -20 and -70.
    RefreshIncomeView();
}

void PlantIncomeProxy::RefreshIncomeView() {
    for (size_t i = 0; i < plantIncomeBtnViews.size(); ++i) plantIncomeBtnViews[i]->MoveToY(SlotY(i), kCloseUpSeconds);
}

}  // namespace game
