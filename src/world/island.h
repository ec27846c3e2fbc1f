// The controller of the island being played, on the root of its world node.
// It finds the island's parts by child path, binds them to the island's saved
// progress, keeps the trucks and workers of the five phases in step with the
// number upgrades, answers the carriers' questions (next sand or grass point,
// which box, which building) and turns every delivery into phase progress and
// the ChangePhaseCanUpgrade / ChangePhaseComplete / RefreshFill / MissionValueAdd
// messages. Reached as IslandViewMgr::Instance().curIsland.
//   island->Init(); island->SetIslandInfo(IslandMgr::Instance().GetCurIslandInfo());
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "economy/upgrade_type.h"
#include "meta/mission_type.h"
#include "meta/research_type.h"
#include "platform/scene/component.h"
#include "world/island_units.h"

namespace platform {
class Node;
}

namespace game {

class BoxProxy;
class BuildProgress;
class BuildingView;
class GrassIsland;
class IslandBuildings;
class IslandInfo;
class IslandPlants;
class LandPoint;
class PlantView;
class SandIsland;
class SandLineProxy;

// Splits the work with three helpers. IslandPlants and IslandBuildings hold and save their own
// progress and point back here through their island field. IslandUnits keeps no members of its
// own: it is told a UnitKind and a node and acts on that node, so the lists of live trucks and
// workers belong to this class.
class Island : public platform::Component {
public:
    Island();
    ~Island() override;

    // --- set-up and teardown
    // Finds the parts; runs once per world node.
    void Init();
    // IslandPlants::SetIsland and IslandBuildings::SetIsland read the island number through
    // IslandInfo, so the pointer has to be set before they are bound. If it is still null they
    // keep the back pointer but skip SetID, and no saved progress is loaded.
    void SetIslandInfo(game::IslandInfo* info);
    void ResetIsland();

    // --- trucks and workers
    void RefreshSandTruck(bool isUnlock);
    void RefreshGrassTruck(bool isUnlock);
    void RefreshGrassWorker(bool isUnlock);
    void RefreshBrickTruck(bool isUnlock);
    void RefreshBuildWorker(bool isUnlock);
    void RefreshSandTruckData();
    void RefreshGrassTruckData();
    void RefreshBrickTruckData();
    void RefreshGrassWorkerData();
    void RefreshBuildWorkerData();
    void RefreshSpeed();
    // IslandUnits::Recycle is handed only the node and does not edit the member lists, so taking
    // the pointer out of its list is a separate step. The pool can hand the same node out again,
    // and a pointer left behind would then name a different member.
    void RecycleSandTruck(platform::Node* truck);
    void RecycleGrassTruck(platform::Node* truck);
    void RecycleBrickTruck(platform::Node* truck);
    void RecycleGrassWorker(platform::Node* worker);
    void RecycleBuildWorker(platform::Node* worker);
    void ShowSandTruckUpgradeEffect();
    void ShowSandTruckUpgradeIncomeEffect();
    void ShowSandTruckEffect();
    void ShowGrassTruckUpgradeEffect();
    void ShowGrassTruckUpgradeIncomeEffect();
    void ShowGrassTruckEffect();
    void ShowGrassWorkerUpgradeEffect();
    void ShowGrassWorkerUpgradeIncomeEffect();
    void ShowGrassWorkerEffect();
    void ShowBrickTruckUpgradeEffect();
    void ShowBrickTruckUpgradeIncomeEffect();
    void ShowBrickTruckEffect();
    void ShowBuildWorkerUpgradeEffect();
    void ShowBuildWorkerUpgradeIncomeEffect();
    void ShowBuildWorkerEffect();

    // --- reactions to messages (through IslandViewMgr)
    void OnUpgradeInfoChange(UpgradeType type);
    void RefreshResearch(ProfitType type);
    void RefreshCEOAddition();
    void RefreshTruckUnlockUI();
    void RefreshAircraft();
    void ChcekHelicopterState();

    // --- queries
    LandPoint* GetSandPoint();
    LandPoint* GetGrassPoint();
    BoxProxy* GetGrassBox();
    BoxProxy* GetBrickBox();
    BoxProxy* GetNearGrassBox(const glm::vec3& pos);
    BoxProxy* GetNearBrickBox(const glm::vec3& pos);
    // IslandBuildings offers two answers here: the first building not yet complete, and the one at
    // the saved index. They differ between the last brick of a building and the call to
    // NextBuilding.
    BuildingView* GetBuilding();
    const std::vector<PlantView*>& GetPlants() const;
    // IslandPlants::GetCurPlantPos, the plant side of this query, works in screen coordinates, not
    // world ones, and uses (0, 0, 0) to say there is nothing to point at.
    glm::vec3 GetCurPlantPos() const;
    float GetProgress() const;
    float GetSandProgress() const;

    // --- deliveries
    void AddSand(int id);
    void AddGrassBox(bool exAdd);
    void AddGrass(int id, bool exAdd, float delayTime);
    void AddBrickBox(bool exAdd);
    // In IslandBuildings::AddBrick the delay reaches only the redraw of the pieces; the brick is
    // counted and saved at once, so progress can run ahead of what is drawn.
    void AddBuildBrick(bool exAdd, float delayTime);
    void ReduceSand();
    void RefreshGrassBox(int number);
    void RefreshBrickBox(int number);
    void RefreshSnadIslandCollider();
    void RefreshGrassIslandCollider();

    // --- phase control
    void CheckSetGrassIsComplete();
    void CompletePhase(UpgradePhase phase);
    void ClearPhase(UpgradePhase phase);
    void CheckMission();

    // --- developer toggles
    void TestRoadActive();
    void TestPlantActive();
    void TestGreenGround();
    void TestShadow();
    void TestCar();
    void TestSandMachine();
    void TestHouse();

    // The live members of one kind, in creation order.
    std::vector<platform::Node*>& Members(UnitKind kind);

    // Has the same name as its type, which it hides inside the class; that is why the type is
    // written game::IslandInfo here and in SetIslandInfo. Stays null until an island is bound.
    game::IslandInfo* IslandInfo = nullptr;
    // The save keys of the plants and buildings are built from IslandInfo->IslandID, not from this
    // field, so the two must agree.
    int IslandID = 0;
    SandIsland* sandIsland = nullptr;
    GrassIsland* grassIsland = nullptr;
    IslandPlants* islandPlants = nullptr;
    IslandBuildings* islandBuildings = nullptr;
    // One list for each UnitKind, trucks here and workers below. IslandUnits::Create returns null
    // when the pool has no such template, so test its result before adding it.
    std::vector<platform::Node*> sandTrucks, grassTrucks, brickTrucks;
    std::vector<platform::Node*> grassWorkers, buildWorkers;
    platform::Node* truckRoot = nullptr;
    platform::Node* workerRoot = nullptr;
    std::vector<BoxProxy*> grassBoxList, brickBoxList;
    int maxGrassCount = 0;
    int maxBrickCount = 0;
    platform::Node* enterPoint = nullptr;
    platform::Node* outPoint = nullptr;
    platform::Node* enterSandPoint = nullptr;
    platform::Node* leaveSandPoint = nullptr;
    platform::Node* roadEnter = nullptr;
    platform::Node* roadLeave = nullptr;
    // Where the helicopter loads sand.
    platform::Node* helicopterGetSandPoint = nullptr;
    // IslandUnits::CameraSetArea takes this pair with the minimum first. Both are plain nodes, so
    // the compiler does not notice a swap.
    platform::Node* areaMin = nullptr;
    platform::Node* areaMax = nullptr;
    float roadWidth = 3.5f;
    SandLineProxy* sandLineProxy = nullptr;
    platform::Node* helicopterArea = nullptr;
    // IslandUnits can fill or refresh a sign only after AttachTruckUnlockUI has given it its
    // component; before that the calls do nothing and log nothing.
    platform::Node* sandTruckUnlockUI = nullptr;
    platform::Node* grassTruckUnlockUI = nullptr;
    platform::Node* brickTruckUnlockUI = nullptr;
    bool isInit = false;
    int waitGrassTruckNumber = 0;
    int waitBrickTruckNumber = 0;
    platform::Node* goRoad = nullptr;
    platform::Node* goPlant = nullptr;
    platform::Node* goGreenGround = nullptr;
    platform::Node* goShadow = nullptr;
    platform::Node* goCar = nullptr;
    platform::Node* goSandMachine = nullptr;
    platform::Node* goHouse = nullptr;

private:
    platform::Node* FindPart(const char* path) const;
    void CollectBoxes(const char* path, std::vector<BoxProxy*>& list, int& maxCount);
    void CheckCounts() const;

    bool PhaseComplete(UpgradePhase phase) const;
    int WantedCount(UnitKind kind) const;
    void RefreshUnits(UnitKind kind, bool isUnlock);
    void PlaceMember(UnitKind kind, platform::Node* member, int k, int j, bool isUnlock);
    void StartMemberLater(UnitKind kind, platform::Node* member);
    void RefreshMembersData(UnitKind kind);
    void RecycleMember(UnitKind kind, platform::Node* member);
    void RecycleAll(UnitKind kind);
    template <typename F>
    void ForMembers(UnitKind kind, F&& f);

    void SendProgress();
    void SendMission(MissionType type, double value);
    BuildProgress& Progress(UpgradePhase phase) const;
    void CompleteSetGrassPhase();
    // IslandPlants::RefreshUI shows the button only if the SetGrass progress already reads
    // complete, so a refresh made before the phase is marked complete hides it.
    void ShowPlantUnlockUI();
    void Toggle(platform::Node* node);

    // A weak_ptr taken from this expires with the island as long as nobody keeps a shared copy,
    // which lets delayed work test whether the island still exists. It tells nothing about a
    // single truck or worker, which can be recycled while the island lives on.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace game
