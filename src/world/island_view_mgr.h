// Owns the world node of the island being played: takes "World_0<s>" (s = the
// island's world style, ((id - 1) mod 3) + 1) from the pool folder "Island",
// binds its Island to the current island's progress, forwards the messages
// that concern the island, and swaps the world on the move to the next island.
//   Island* island = IslandViewMgr::Instance().curIsland;  // may be null
#pragma once

#include <map>
#include <vector>
#include <string>

#include "core/bus/msg_args.h"
#include "core/framework/singleton.h"
#include "economy/upgrade_type.h"

namespace platform {
class Node;
}

namespace game {

class Island;
class LandPoint;
class PlantView;

class IslandViewMgr : public Singleton<IslandViewMgr> {
public:
    // World style 1..3 of an island id.
    static int WorldStyle(int islandID);
    // Pool template of a world style: "World_01", "World_02", "World_03".
    static std::string WorldName(int style);

    void Init();
    void InitData();
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }
    void NextWorld();

    // Forwarders to the current island (none when there is no island).
    LandPoint* GetCurSandPoint();
    const std::vector<PlantView*>* GetPlants();
    float GetCurIslandProgress();
    void CompletePhase(UpgradePhase phase);
    void ClearPhase(UpgradePhase phase);

    void OnUpgradeInfoChange(const MsgArgs& args);
    void OnSpeedBoostOpen(const MsgArgs& args);
    void OnAircraftOpen(const MsgArgs& args);
    void OnGoldChange(const MsgArgs& args);
    void OnPhaseStateChange(const MsgArgs& args);
    void OnResearchRefresh(const MsgArgs& args);
    void OnRefreshCEOAddition(const MsgArgs& args);

    platform::Node* goWorld = nullptr;
    Island* curIsland = nullptr;
    // World style -> material name of the grass that carriers show.
    std::map<int, std::string> matGrassDic;

private:
    friend class Singleton<IslandViewMgr>;
    IslandViewMgr() = default;
};

}  // namespace game
