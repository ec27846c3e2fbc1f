/*
 * Shows and sells one upgrade on a sign in the world. Awake looks up the parts and hooks the
 * clicks, SetData binds the upgrade and its phase, and Refresh redraws the sign from those two.
 * The buy click goes through TryUpgrade, while the video click waits for an ad callback that ends
 * in SuccessAD. Neither click redraws the sign here, so it relies on a later Refresh.
 */
#include "units/truck_unlock_ui.h"

#include "core/i18n/lang_proxy.h"
#include "core/state/launch.h"
#include "core/util/tool_mgr.h"
#include "economy/build_progress.h"
#include "economy/island_info.h"
#include "economy/island_mgr.h"
#include "economy/upgrade_info.h"
#include "meta/my_ad_manager.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace game {

// Logs and returns null whether the node or its component is missing; the users of the parts check
// for null.
template <typename C>
C* TruckUnlockUI::FindPart(const char* path, const char* what) {
    platform::Node* node = GetNode()->Find(path);
    C* c = node ? node->GetComponent<C>() : nullptr;
    if (!c) platform::Log::Error("TruckUnlockUI " + GetNode()->Path() + ": no " + what + " at " + path);
    return c;
}

void TruckUnlockUI::Awake() {
    btnUpgrade = FindPart<platform::Button>("Canvas/Root/Btn_Unlock", "button");
    btnAD = FindPart<platform::Button>("Canvas/Root/Btn_vedio", "button");
    txtCost = FindPart<platform::Text>("Canvas/Root/txtCoin", "text");
    goGray = GetNode()->Find("Canvas/Root/Btn_Unlock/bg_gray");
    if (!goGray) platform::Log::Error("TruckUnlockUI " + GetNode()->Path() + ": no node at Canvas/Root/Btn_Unlock/bg_gray");
    if (btnUpgrade) btnUpgrade->AddClick([this] { OnBtnUpgradeClick(); }, this);
    if (btnAD) btnAD->AddClick([this] { OnBtnADClick(); }, this);
}

void TruckUnlockUI::OnDestroy() {
    // Expires the weak copy held by an ad callback that is still pending, which then skips
    // SuccessAD.
    m_alive.reset();
    if (btnUpgrade) btnUpgrade->RemoveClicks(this);
    if (btnAD) btnAD->RemoveClicks(this);
}

void TruckUnlockUI::SetData(UpgradeInfo* info, BuildProgress* progress) {
    upgradeInfo = info;
    buildProgress = progress;
    Refresh();
}

// With an income of 10 a second the button is offered up to a price of 3000; with no income, a
// price above zero does not qualify.
bool TruckUnlockUI::ShowVideoButton(bool canUpgrade, double cost, double perSecondIncome, int leftTime) {
    return !canUpgrade && cost <= perSecondIncome * kVideoIncomeSeconds && leftTime <= 0;
}

void TruckUnlockUI::Refresh() {
    CurIslandIncome income;
    Refresh(income);
}

void TruckUnlockUI::Refresh(CurIslandIncome& islandIncome) {
    if (!upgradeInfo) return;
    if (txtCost) m_costLabel.SetText(txtCost, upgradeInfo->Cost == 0 ? std::string_view("Free") : m_costText.Of(upgradeInfo->Cost, false, 3));
    const bool c = upgradeInfo->CanUpgrade();
    if (goGray) goGray->SetActive(!c);
    if (btnAD) {
        const double income = islandIncome.Get();
        // Without Launch (a bare test scene) the start-up countdown counts as over.
        const int leftTime = Launch::Exists() ? Launch::Instance().LeftTime() : 0;
        btnAD->GetNode()->SetActive(ShowVideoButton(c, upgradeInfo->Cost, income, leftTime));
    }
    // Without a bound phase the sign is hidden. A hidden sign needs another Refresh to come back.
    const bool phaseOpen = buildProgress && buildProgress->CanUpgrade() && !buildProgress->IsComplete();
    GetNode()->SetActive(phaseOpen && !upgradeInfo->IsMax());
}

void TruckUnlockUI::OnBtnUpgradeClick() {
    if (upgradeInfo) upgradeInfo->TryUpgrade();
}

void TruckUnlockUI::OnBtnADClick() {
    std::weak_ptr<int> alive = m_alive;
    MyAdManager::ShowRewardAD(AdType::FreeUpgrade, [this, alive] {
        if (!alive.expired()) SuccessAD();
    });
}

void TruckUnlockUI::SuccessAD() {
    // The upgrade may have reached its maximum while the video played, so it is checked again.
    if (upgradeInfo && !upgradeInfo->IsMax()) upgradeInfo->Upgrade();
}

}  // namespace game
