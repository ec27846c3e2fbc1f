/*
 * Connects the button, price label and grey overlay to an IslandPlants, which decides whether a
 * plant can be unlocked and at what cost. SetData must supply it before RefreshUI or a click has
 * any effect.
 */
#include "world/plant_unlock_ui.h"

#include "core/i18n/lang_proxy.h"
#include "core/util/tool_mgr.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "world/island_plants.h"

namespace game {

PlantUnlockUI::PlantUnlockUI(platform::Node* node) : ItemGO(node), Trans(node) {
    // A missing child is logged and yields null, and later code skips that part.
    auto find = [node](const char* path) {
        platform::Node* n = node->Find(path);
        if (!n) platform::Log::Error("PlantUnlockUI " + node->Path() + ": child \"" + path + "\" not found");
        return n;
    };
    if (platform::Node* n = find("Canvas/Root/Btn_Unlock")) btnUnlock = n->GetComponent<platform::Button>();
    if (platform::Node* n = find("Canvas/Root/txtCoin")) txtCost = n->GetComponent<platform::Text>();
    goGray = find("Canvas/Root/Btn_Unlock/bg_gray");
    // Passing this as the owner lets the destructor remove exactly this handler, whose lambda
    // would otherwise outlive the object.
    if (btnUnlock) btnUnlock->AddClick([this] { OnBtnUnlockClick(); }, this);
}

PlantUnlockUI::~PlantUnlockUI() {
    if (btnUnlock && !btnUnlock->GetNode()->IsDestroyed()) btnUnlock->RemoveClicks(this);
}

void PlantUnlockUI::SetData(IslandPlants* owner) { islandPlants = owner; }

void PlantUnlockUI::RefreshUI() {
    if (!islandPlants) return;
    const bool can = islandPlants->CanUnlock();
    if (btnUnlock) btnUnlock->SetInteractable(can);
    if (goGray) goGray->SetActive(!can);
    const double cost = islandPlants->GetUnlockCost();
    // Only a cost of exactly 0 shows "Free".
    if (txtCost) LangUtil::SetText(txtCost, cost == 0 ? std::string("Free") : ToolMgr::ACNum(cost, false, 3));
}

void PlantUnlockUI::OnBtnUnlockClick() {
    if (islandPlants) islandPlants->Unlock(false);
}

}  // namespace game
