/*
 * Tracks how far the buildings of an island have been raised and writes each counter to the save
 * as it changes. SetIsland leads to SetID, which loads the counters and redraws the buildings;
 * from then on AddBrick feeds the current one. AddBrick completes and unlocks a building but does
 * not move on, so the caller has to check IsComplete and call NextBuilding. The count for the
 * current building starts again with each building, while the island-wide brick count keeps
 * growing and drives GetProgress.
 */
#include "world/island_buildings.h"

#include <algorithm>

#include "core/save/local_save.h"
#include "economy/island_info.h"
#include "platform/scene/node.h"
#include "world/building_view.h"
#include "world/island.h"

namespace game {

void IslandBuildings::Awake() { Create(); }

// Runs from Awake or from the first SetIsland or SetID, whichever comes first. The order built
// here gives each building its index, and that index is what gets saved, so reordering the
// children makes an existing save point at another building.
void IslandBuildings::Create() {
    if (m_created) return;
    m_created = true;
    auto add = [this](BuildingView* view) {
        // The road may also be a child of this node; the search keeps it from being listed twice.
        // Children without a BuildingView arrive as null and are dropped.
        if (!view || std::find(buildingViews.begin(), buildingViews.end(), view) != buildingViews.end()) return;
        view->Init();
        buildingViews.push_back(view);
    };
    if (road) add(road->GetComponent<BuildingView>());
    platform::Node* node = GetNode();
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        platform::Node* child = node->Child(i);
        // Left for the loop below, which puts the special buildings at the end.
        if (std::find(spBuildingList.begin(), spBuildingList.end(), child) != spBuildingList.end()) continue;
        add(child->GetComponent<BuildingView>());
    }
    for (platform::Node* sp : spBuildingList)
        if (sp) add(sp->GetComponent<BuildingView>());
}

int IslandBuildings::BricksToFinish(const BuildingView& view) { return view.GetBrickCount() - 1; }

void IslandBuildings::SetIsland(Island* island_) {
    Create();
    island = island_;
    if (island && island->IslandInfo) SetID(island->IslandInfo->IslandID);
}

void IslandBuildings::SetID(int id) {
    Create();
    ID = id;
    const std::string sid = std::to_string(id);
    m_completeNumber = LocalSave::GetInt("IslandBuildings_" + sid, 0);
    m_curBuildingID = LocalSave::GetInt("IslandBuildings_CurBuilding_" + sid, 0);
    m_brickNumber = LocalSave::GetInt("IslandBuildingsBrick_" + sid, 0);
    // Summed afresh because SetID can run again for another island; without the reset the total
    // would grow with each call.
    MaxBrickNumber = 0;
    for (size_t i = 0; i < buildingViews.size(); ++i) {
        BuildingView* view = buildingViews[i];
        view->SetData(this, static_cast<int>(i));
        MaxBrickNumber += view->GetBrickCount();
        float progress = 0.f;
        if (static_cast<int>(i) == m_curBuildingID) {
            const int total = view->GetBrickCount();
            progress = total > 0 ? static_cast<float>(m_completeNumber) / static_cast<float>(total) : 0.f;
        } else if (view->IsComplete()) {
            progress = 1.f;
        }
        view->RefreshPieces(progress, 0.f);
    }
    // Once the last building is done the index equals the list size, and there is no building to
    // take a limit from.
    if (m_curBuildingID >= 0 && m_curBuildingID < static_cast<int>(buildingViews.size()))
        MaxNumber = BricksToFinish(*buildingViews[static_cast<size_t>(m_curBuildingID)]);
}

// Saved under ID, so SetID has to run first or the value lands under island 0. The key must match
// the one SetID reads, such as "IslandBuildings_3" for island 3.
void IslandBuildings::SetCompleteNumber(int value) {
    m_completeNumber = value;
    LocalSave::SetInt("IslandBuildings_" + std::to_string(ID), value);
}

void IslandBuildings::SetCurBuildingID(int value) {
    m_curBuildingID = value;
    LocalSave::SetInt("IslandBuildings_CurBuilding_" + std::to_string(ID), value);
}

void IslandBuildings::SetBrickNumber(int value) {
    m_brickNumber = value;
    LocalSave::SetInt("IslandBuildingsBrick_" + std::to_string(ID), value);
}

void IslandBuildings::AddBrick(int addLength, float delayTime) {
    BuildingView* cur = GetCurBuildingView();
    if (!cur) return;
    // A save can hold a full count if NextBuilding had not run yet. Nothing is counted then, and
    // the building goes straight to completion below. Otherwise, with MaxNumber 40 and 39 laid,
    // one brick gives 40 and progress 1, and control falls through.
    if (m_completeNumber < MaxNumber) {
        SetCompleteNumber(m_completeNumber + addLength);
        SetBrickNumber(m_brickNumber + addLength);
        const float progress = MaxNumber > 0 ? static_cast<float>(m_completeNumber) / static_cast<float>(MaxNumber) : 1.f;
        cur->RefreshPieces(progress, delayTime);
        if (m_completeNumber < MaxNumber) return;
    }
    cur->SetIsComplete(true);
    cur->Unlock();
}

BuildingView* IslandBuildings::GetBuildingView() {
    for (BuildingView* view : buildingViews)
        if (!view->IsComplete()) return view;
    return nullptr;
}

BuildingView* IslandBuildings::GetCurBuildingView() {
    if (m_curBuildingID < 0 || m_curBuildingID >= static_cast<int>(buildingViews.size())) return nullptr;
    return buildingViews[static_cast<size_t>(m_curBuildingID)];
}

void IslandBuildings::NextBuilding() {
    // The index moves first because GetCurBuildingView reads it. Past the last building it returns
    // null and the brick count is left alone.
    SetCurBuildingID(m_curBuildingID + 1);
    if (BuildingView* cur = GetCurBuildingView()) {
        SetCompleteNumber(0);
        MaxNumber = BricksToFinish(*cur);
    }
}

// Weighs buildings by size: with buildings of 100 and 300 bricks and 100 laid, the result is 100 /
// 400 = 0.25.
float IslandBuildings::GetProgress() const {
    if (MaxBrickNumber <= 0) return 0.f;
    return static_cast<float>(m_brickNumber) / static_cast<float>(MaxBrickNumber);
}

void IslandBuildings::Complete() {
    SetCompleteNumber(MaxNumber);
    SetBrickNumber(MaxBrickNumber);
    // An index equal to the list size means no current building, so later AddBrick calls return at
    // once.
    SetCurBuildingID(static_cast<int>(buildingViews.size()));
    for (BuildingView* view : buildingViews) {
        view->SetIsComplete(true);
        view->RefreshPieces(1.f, 0.f);
    }
}

void IslandBuildings::Clear() {
    SetCompleteNumber(0);
    SetBrickNumber(0);
    SetCurBuildingID(0);
    // The views are reset along with the counters because SetID draws buildings other than the
    // current one from their own complete flag.
    for (BuildingView* view : buildingViews) {
        view->SetIsComplete(false);
        view->Reset();
    }
}

}  // namespace game
