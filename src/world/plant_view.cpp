/*
 * Drives a plant's income cycle. SetData binds the plant to an owner and an id and restores its
 * bought flag, Unlock sets that flag and shows the node, and Update counts curTimer up to
 * rewardTime before PayOut adds the coins. Update does not test the flag itself; SetData, Unlock
 * and Reset set the node's active state along with it.
 */
#include "world/plant_view.h"

#include "core/bus/send.h"
#include "core/pool/object_pool.h"
#include "core/save/local_save.h"
#include "economy/currency_mgr.h"
#include "economy/island_mgr.h"
#include "meta/boost_mgr.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/ui/graphic.h"
#include "world/fx_earn_proxy.h"
#include "world/ground_ctrl.h"
#include "world/island_plants.h"
#include "world/island_units.h"

namespace game {

namespace {
constexpr double kPayoutSeconds = 10.0;
constexpr float kEarnHeight = 8.f;
}  // namespace

void PlantView::Awake() { Create(); }

void PlantView::Create() {
    // SetData and Unlock also call Create, so the lookups work whichever comes first and run once.
    // A child that is not found is logged and stays null, and later uses test for that.
    if (m_created) return;
    m_created = true;
    platform::Node* node = GetNode();
    centerPoint = node->Find("sd_tree01");
    if (!centerPoint) platform::Log::Error("PlantView " + node->Path() + ": child \"sd_tree01\" not found");
    if (platform::Node* fill = node->Find("IncomeSlider/Canvas/Root/slider"))
        imgFill = fill->GetComponent<platform::Image>();
    if (!imgFill)
        platform::Log::Error("PlantView " + node->Path() + ": image \"IncomeSlider/Canvas/Root/slider\" not found");
}

void PlantView::SetIsUnlock(bool value) {
    m_isUnlock = value;
    const int island = islandPlants ? islandPlants->ID : 0;
    // SetData builds the same key to read the flag back, so both places must change together.
    // Without an owner the island part is 0.
    LocalSave::SetBool("Island_" + std::to_string(island) + "_Plant_" + std::to_string(id), value);
}

void PlantView::SetFill(float fill) {
    if (imgFill) imgFill->SetFillAmount(fill);
}

void PlantView::SetData(IslandPlants* owner, int id_) {
    Create();
    islandPlants = owner;
    id = id_;
    const int island = owner ? owner->ID : 0;
    m_isUnlock = LocalSave::GetInt("Island_" + std::to_string(island) + "_Plant_" + std::to_string(id), 0) == 1;
    // Ids below the owner's current plant ID count as bought even without a saved flag: with a
    // current ID of 3, plants 0, 1 and 2 are unlocked and saved.
    if (owner && id < owner->CurPlantID()) SetIsUnlock(true);
    GetNode()->SetActive(m_isUnlock);
    // A random start staggers the first payouts of plants set up together: with rewardTime 60 the
    // ring begins between empty and half full.
    curTimer = platform::Engine::Current().Rng().Range(0.f, rewardTime * 0.5f);
    SetFill(rewardTime > 0 ? curTimer / rewardTime : 0.f);
}

void PlantView::Unlock(bool lookAt) {
    Create();
    SetIsUnlock(true);
    GetNode()->SetActive(true);
    const glm::vec3 center = centerPoint ? centerPoint->Position() : GetNode()->Position();
    GroundCtrl::Instance().RefreshPointArea(center);
    curTimer = 0.f;
    SetFill(0.f);
    if (lookAt) IslandUnits::CameraLookAt(center);
}

void PlantView::Reset() {
    SetIsUnlock(false);
    GetNode()->SetActive(false);
}

void PlantView::Update() {
    // The update that reaches rewardTime still returns here, so the payout comes one update later
    // and the overshoot is dropped.
    if (curTimer < rewardTime) {
        curTimer += platform::Engine::Current().Time().deltaTime;
        SetFill(curTimer / rewardTime);
        return;
    }
    curTimer = 0.f;
    SetFill(0.f);
    PayOut();
}

void PlantView::PayOut() {
    const double a = IslandMgr::Instance().PerSecondIncome() * kPayoutSeconds;
    if (a <= 0) return;
    // The boost multiplies only the coins. With an income of 3 per second and a multiplier of 2,
    // 60 coins are added while the effect and the message get 30.
    CurrencyMgr::Instance().AddCoin(a * static_cast<double>(BoostMgr::Instance().GetTotalMul()));
    if (platform::Node* fx = ObjectPool::Instance().Get("Particle", "FxEarn", false)) {
        FxEarnProxy* proxy = fx->GetOrAddComponent<FxEarnProxy>();
        const glm::vec3 ring = imgFill ? imgFill->GetNode()->Position() : GetNode()->Position();
        fx->SetPosition(ring + glm::vec3(0.f, kEarnHeight, 0.f));
        proxy->SetData(a);
    }
    Send::SendMsg(SendType::PlantIncomeChange, {a});
}

}  // namespace game
