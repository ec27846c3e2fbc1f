/*
 * Sells the plants of an island one by one, with a single saved index deciding which plant is
 * next, what it costs and where the buy button stands. SetIsland leads to SetID, which loads the
 * index, hands each plant its number and refreshes the button. Unlock takes the gold, unlocks the
 * plant, advances the index and refreshes the button again, then asks for an interstitial ad and
 * sends PlantUnlock.
 */
#include "world/island_plants.h"

#include <cmath>

#include "core/bus/send.h"
#include "core/save/local_save.h"
#include "economy/currency_mgr.h"
#include "economy/island_info.h"
#include "meta/my_ad_manager.h"
#include "platform/camera/camera.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "world/island.h"
#include "world/plant_unlock_ui.h"
#include "world/plant_view.h"

namespace game {

namespace {
constexpr const char* kUnlockUIName = "UnLockUI";
constexpr float kButtonHeight = 15.1f;
}  // namespace

// Defined here, where PlantUnlockUI is a complete type; the header only forward-declares it, and
// the unique_ptr cannot delete an incomplete type.
IslandPlants::IslandPlants() = default;
IslandPlants::~IslandPlants() = default;

void IslandPlants::Awake() { Create(); }

void IslandPlants::Create() {
    if (m_created) return;
    m_created = true;
    platform::Node* node = GetNode();
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        platform::Node* child = node->Child(i);
        // The buy button sits among the plants but is not one.
        if (child->Name() == kUnlockUIName) continue;
        // Every child but the button becomes a plant, given a PlantView if it has none. Child
        // order sets the index, and so the price and the meaning of the saved value.
        plantViews.push_back(child->GetOrAddComponent<PlantView>());
    }
    if (platform::Node* ui = node->Find(kUnlockUIName)) {
        plantUnlockUI = std::make_unique<PlantUnlockUI>(ui);
        plantUnlockUI->SetData(this);
    } else {
        // Plants can still be bought without the button: plantUnlockUI stays null and RefreshUI
        // returns early.
        platform::Log::Error("IslandPlants " + node->Path() + ": child \"UnLockUI\" not found");
    }
}

void IslandPlants::SetIsland(Island* island_) {
    Create();
    island = island_;
    if (island && island->IslandInfo) SetID(island->IslandInfo->IslandID);
}

void IslandPlants::SetID(int id) {
    Create();
    ID = id;
    m_curPlantID = LocalSave::GetInt("IslandPlants_CurPlant_" + std::to_string(id), 0);
    for (size_t i = 0; i < plantViews.size(); ++i) plantViews[i]->SetData(this, static_cast<int>(i));
    RefreshUI();
}

void IslandPlants::SetCurPlantID(int value) {
    m_curPlantID = value;
    LocalSave::SetInt("IslandPlants_CurPlant_" + std::to_string(ID), value);
}

void IslandPlants::RefreshUI() {
    if (!plantUnlockUI) return;
    const bool grassDone = island && island->IslandInfo &&
                           island->IslandInfo->Progress(UpgradePhase::SetGrass)->IsComplete();
    // Tested before plantViews is indexed below, since the index equals the list size once all are
    // bought.
    if (AllBought() || m_curPlantID < 0 || !grassDone) {
        plantUnlockUI->ItemGO->SetActive(false);
        return;
    }
    const PlantView* next = plantViews[static_cast<size_t>(m_curPlantID)];
    const platform::Node* center = next->centerPoint ? next->centerPoint : next->GetNode();
    plantUnlockUI->Trans->SetPosition(center->Position() + glm::vec3(0.f, kButtonHeight, 0.f));
    // The world template starts the button hidden; after a restart with the grass
    // already laid nothing else would show it again.
    plantUnlockUI->ItemGO->SetActive(true);
    plantUnlockUI->RefreshUI();
}

void IslandPlants::Reset() {
    SetCurPlantID(0);
    for (PlantView* p : plantViews) p->Reset();
    RefreshUI();
}

// The price rises by turns of about 6.7 and 1.5 times: index 0 gives a = 0.5 and 1.5e10, index 1
// gives a = 1 and 1e11, index 2 gives a = 1.5 and 1.5e11, index 3 gives a = 2 and 1e12. The result
// is kept with its index, so moving the index is enough to have it worked out again.
double IslandPlants::GetUnlockCost() const {
    if (m_costFor == m_curPlantID) return m_cost;
    const float a = static_cast<float>(m_curPlantID + 1) * 0.5f;
    const float whole = std::trunc(a);
    m_cost = std::pow(10.0, static_cast<double>(whole)) * 1e10 * static_cast<double>(a - whole + 1.f);
    m_costFor = m_curPlantID;
    return m_cost;
}

bool IslandPlants::CanUnlock() const { return CurrencyMgr::Instance().Gold() >= GetUnlockCost(); }

void IslandPlants::Unlock(bool lookAt) {
    // CanUnlock compares only gold with price and does not know whether a plant is left, hence the
    // further tests.
    if (!CanUnlock() || m_curPlantID < 0 || AllBought()) return;
    // Must come before SetCurPlantID: the price follows the index, so paying afterwards would
    // charge for the next plant.
    CurrencyMgr::Instance().MinusCoin(GetUnlockCost());
    plantViews[static_cast<size_t>(m_curPlantID)]->Unlock(lookAt);
    SetCurPlantID(m_curPlantID + 1);
    RefreshUI();
    MyAdManager::ShowInterstitialAD();
    Send::SendMsg(SendType::PlantUnlock);
}

glm::vec3 IslandPlants::GetCurPlantPos() const {
    if (AllBought() || m_curPlantID < 0) return glm::vec3(0.f);
    const platform::Camera* camera = platform::Camera::Main();
    if (!camera) {
        platform::Log::Error("IslandPlants.GetCurPlantPos: no main camera");
        return glm::vec3(0.f);
    }
    const PlantView* next = plantViews[static_cast<size_t>(m_curPlantID)];
    const platform::Node* center = next->centerPoint ? next->centerPoint : next->GetNode();
    return camera->WorldToScreenPoint(center->Position());
}

}  // namespace game
