/*
 * Runs the building work of one island: it keeps the lists of trucks and workers, counts
 * deliveries for five phases and moves the phases on. Init collects the child nodes and box
 * totals, and SetIslandInfo then ties them to the island's progress records and creates the units.
 * After that, each delivery enters through an Add method, which raises the phase count, sends
 * messages when a threshold is reached and reports the overall progress. RefreshUnits fills a list
 * up to the count the upgrades give, while recycling takes members out. CompletePhase and
 * ClearPhase set a phase directly, without deliveries.
 */
#include "world/island.h"

#include <algorithm>
#include <cmath>

#include "core/bus/send.h"
#include "core/util/tool_mgr.h"
#include "economy/build_progress.h"
#include "economy/island_info.h"
#include "economy/upgrade_mgr.h"
#include "meta/boost_mgr.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/type_name.h"
#include "ui/framework/window_mgr.h"
#include "units/tutorial_mgr.h"
#include "world/box_proxy.h"
#include "world/building_view.h"
#include "world/grass_island.h"
#include "world/island_buildings.h"
#include "world/island_plants.h"
#include "world/plant_unlock_ui.h"
#include "world/sand_island.h"
#include "world/sand_line_proxy.h"

namespace game {

namespace {
constexpr float kMemberY = 2.f;
// A bought member stands for this many seconds after its unlock effect before it is started.
constexpr float kStartDelay = 1.f;
// CheckMission picks an entry by the number of the phase, so this order has to match that of
// UpgradePhase.
constexpr UnitKind kAllKinds[] = {UnitKind::SandTruck, UnitKind::GrassTruck, UnitKind::GrassWorker,
                                  UnitKind::BrickTruck, UnitKind::BuildWorker};
// RefreshSpeed goes through the trucks first, then the workers.
constexpr UnitKind kSpeedOrder[] = {UnitKind::SandTruck, UnitKind::GrassTruck, UnitKind::BrickTruck,
                                    UnitKind::GrassWorker, UnitKind::BuildWorker};
constexpr UpgradePhase kPhases[] = {UpgradePhase::Sand, UpgradePhase::Grass, UpgradePhase::SetGrass,
                                    UpgradePhase::Brick, UpgradePhase::Build};

// a / b in single precision; 0 for an empty divisor (reported once at Init).
float Ratio(int a, int b) { return b > 0 ? static_cast<float>(a) / static_cast<float>(b) : 0.f; }
// Five phases weigh 0.2 each: 10 of 40 gives 0.05. Nothing here caps a count that has gone above
// its total.
float Share(int a, int b) { return b > 0 ? 0.2f * static_cast<float>(a) / static_cast<float>(b) : 0.f; }

MsgValue PhaseArg(UpgradePhase phase) { return MsgArgs::Of(phase); }
}  // namespace

Island::Island() = default;
// The callback in StartMemberLater holds a weak pointer to this flag and asks whether it has
// expired, so what stops it is the release of the flag, not the value written here.
Island::~Island() { *m_alive = false; }

// --- set-up

platform::Node* Island::FindPart(const char* path) const {
    // A missing child is logged and returned as null, so set-up goes on and callers have to allow
    // for null.
    platform::Node* n = GetNode()->Find(path);
    if (!n) platform::Log::Error("Island " + GetNode()->Name() + ": child \"" + path + "\" not found");
    return n;
}

template <typename T>
static T* PartComponent(const Island& island, platform::Node* node, const char* path) {
    // FindPart has already logged a missing node, so just a missing component is reported here.
    if (!node) return nullptr;
    T* c = node->GetComponent<T>();
    if (!c)
        platform::Log::Error("Island " + island.GetNode()->Name() + ": \"" + path + "\" has no " +
                             platform::BareTypeName<T>());
    return c;
}

void Island::CollectBoxes(const char* path, std::vector<BoxProxy*>& list, int& maxCount) {
    // Starting from empty keeps a second call from counting the boxes twice.
    list.clear();
    maxCount = 0;
    platform::Node* parent = FindPart(path);
    if (!parent) return;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        // Child order in the scene gives each box its index, which SetIslandInfo passes on and the
        // fill order follows.
        BoxProxy* box = parent->Child(i)->GetOrAddComponent<BoxProxy>();
        list.push_back(box);
        maxCount += box->Capacity();
    }
}

// Has to run before SetIslandInfo, which works on the parts and box lists found here; a second
// call returns at once.
void Island::Init() {
    if (isInit) return;
    sandIsland = PartComponent<SandIsland>(*this, FindPart("Island/Sand"), "Island/Sand");
    grassIsland = PartComponent<GrassIsland>(*this, FindPart("Island/Grass"), "Island/Grass");
    islandPlants = PartComponent<IslandPlants>(*this, FindPart("Island/Plants"), "Island/Plants");
    islandBuildings = PartComponent<IslandBuildings>(*this, FindPart("Island/Buildings"), "Island/Buildings");
    truckRoot = FindPart("TruckPark");
    workerRoot = FindPart("Workers");
    areaMin = FindPart("Min");
    areaMax = FindPart("Max");
    roadEnter = FindPart("RoadEnterPoint");
    roadLeave = FindPart("RoadLeavePoint");
    enterPoint = FindPart("EnterPoint");
    outPoint = FindPart("OutPoint");
    enterSandPoint = FindPart("EnterSandPoint");
    leaveSandPoint = FindPart("LeaveSandPoint");
    helicopterGetSandPoint = FindPart("HelicopterGetSandPoint");
    sandLineProxy = PartComponent<SandLineProxy>(*this, FindPart("roadLine"), "roadLine");
    sandTruckUnlockUI = FindPart("carbox/UnLockUI_Sand");
    grassTruckUnlockUI = FindPart("carbox/UnLockUI_Grass");
    brickTruckUnlockUI = FindPart("carbox/UnLockUI_Brick");
    for (platform::Node* sign : {sandTruckUnlockUI, grassTruckUnlockUI, brickTruckUnlockUI})
        if (sign) IslandUnits::AttachTruckUnlockUI(sign);
    helicopterArea = FindPart("parking");
    CollectBoxes("grass_box", grassBoxList, maxGrassCount);
    CollectBoxes("brick_box", brickBoxList, maxBrickCount);
    // CheckCounts reads the sand total, so the sand land is set up before it.
    if (sandIsland) sandIsland->Init();
    isInit = true;
    CheckCounts();
}

void Island::CheckCounts() const {
    const std::string name = "Island " + GetNode()->Name();
    auto check = [&name](int count, const char* what) {
        if (count <= 0) platform::Log::Error(name + " has no " + what + "; its share of the progress stays 0");
    };
    check(sandIsland ? sandIsland->MaxNumber : 0, "sand points");
    check(grassIsland ? grassIsland->MaxNumber : 0, "grass points");
    check(maxGrassCount, "grass box slots");
    check(maxBrickCount, "brick box slots");
    check(islandBuildings ? static_cast<int>(islandBuildings->buildingViews.size()) : 0, "buildings");
}

// Dereferences IslandInfo, so callers make sure first that it is set.
BuildProgress& Island::Progress(UpgradePhase phase) const { return *IslandInfo->Progress(phase); }

bool Island::PhaseComplete(UpgradePhase phase) const { return IslandInfo && Progress(phase).IsComplete(); }

void Island::SetIslandInfo(game::IslandInfo* info) {
    if (!info) {
        platform::Log::Error("Island " + GetNode()->Name() + ": SetIslandInfo without an island");
        return;
    }
    // Set before the parts are told about the island, since GrassIsland reads its id through
    // island->IslandInfo.
    IslandInfo = info;
    IslandID = info->IslandID;
    // PlaceMember uses this as the sideways distance of a truck from the road's z.
    roadWidth = IslandID == 1 ? 3.5f : 6.0f;
    if (sandIsland) sandIsland->SetIsland(this);
    if (grassIsland) grassIsland->SetIsland(this);
    if (islandBuildings) islandBuildings->SetIsland(this);
    if (islandPlants) islandPlants->SetIsland(this);
    for (size_t i = 0; i < grassBoxList.size(); ++i)
        grassBoxList[i]->SetIsland(IslandID, static_cast<int>(i), BoxType::Grass);
    for (size_t i = 0; i < brickBoxList.size(); ++i)
        brickBoxList[i]->SetIsland(IslandID, static_cast<int>(i), BoxType::Brick);
    // Once the grass is laid, or the buildings stand, the boxes of that material are shown empty.
    if (PhaseComplete(UpgradePhase::SetGrass)) RefreshGrassBox(0);
    if (PhaseComplete(UpgradePhase::Build)) RefreshBrickBox(0);
    // The grass land has loaded its saved loads by now, so a land whose points are all full can
    // still close a phase that is not yet marked complete.
    CheckSetGrassIsComplete();
    // False means no unlock show: members missing from the lists are placed and started at once.
    RefreshSandTruck(false);
    RefreshGrassTruck(false);
    RefreshGrassWorker(false);
    RefreshBrickTruck(false);
    RefreshBuildWorker(false);
    RefreshSandTruckData();
    RefreshGrassTruckData();
    RefreshGrassWorkerData();
    RefreshBrickTruckData();
    RefreshBuildWorkerData();
    // The sand line stays active as long as the sand phase is open.
    if (sandLineProxy) sandLineProxy->SetAcitve(!PhaseComplete(UpgradePhase::Sand));
    IslandUnits::HelicopterSetIsland(helicopterArea, this);
    if (UpgradeInfoGroup* group = UpgradeMgr::Instance().GetCurGroup()) {
        IslandUnits::SetTruckUnlockData(sandTruckUnlockUI, group->Get(UpgradeType::SandTruckNumber),
                                        &Progress(UpgradePhase::Sand));
        IslandUnits::SetTruckUnlockData(grassTruckUnlockUI, group->Get(UpgradeType::GrassTruckNumber),
                                        &Progress(UpgradePhase::Grass));
        IslandUnits::SetTruckUnlockData(brickTruckUnlockUI, group->Get(UpgradeType::BrickTruckNumber),
                                        &Progress(UpgradePhase::Brick));
    }
    IslandUnits::CameraSetArea(areaMin, areaMax);
    // Comes last so that the mission values rest on the progress and parts set up above.
    CheckMission();
}

// Empties the world but does not itself write the phase records or create units; the sand line
// therefore follows whatever the sand record says at the time of the call.
void Island::ResetIsland() {
    for (BoxProxy* box : grassBoxList) box->ResetBox();
    for (BoxProxy* box : brickBoxList) box->ResetBox();
    if (sandIsland) sandIsland->Clear();
    if (grassIsland) grassIsland->Clear();
    if (islandBuildings) islandBuildings->Clear();
    if (islandPlants) islandPlants->Reset();
    IslandUnits::HelicopterClearData(helicopterArea);
    for (UnitKind kind : kAllKinds) RecycleAll(kind);
    if (sandLineProxy) sandLineProxy->SetAcitve(!PhaseComplete(UpgradePhase::Sand));
    RefreshTruckUnlockUI();
}

// --- trucks and workers

std::vector<platform::Node*>& Island::Members(UnitKind kind) {
    switch (kind) {
        case UnitKind::SandTruck: return sandTrucks;
        case UnitKind::GrassTruck: return grassTrucks;
        case UnitKind::GrassWorker: return grassWorkers;
        case UnitKind::BrickTruck: return brickTrucks;
        case UnitKind::BuildWorker: return buildWorkers;
    }
    // Reached just by a value outside the enum; it gives the function a valid reference to return.
    return sandTrucks;
}

template <typename F>
void Island::ForMembers(UnitKind kind, F&& f) {
    // A copy: a member may leave the list from inside the call.
    const std::vector<platform::Node*> members = Members(kind);
    // A member removed during the loop still gets its call, and one added during it does not.
    for (platform::Node* m : members) f(m);
}

int Island::WantedCount(UnitKind kind) const {
    const UnitKindInfo& info = IslandUnits::Info(kind);
    // A finished phase wants no members, so refreshing it adds none.
    if (!IslandInfo || PhaseComplete(info.phase)) return 0;
    const UpgradeInfoGroup* group = UpgradeMgr::Instance().GetGroup(IslandID);
    const UpgradeInfo* number = group ? group->Get(info.numberType) : nullptr;
    if (!number) {
        platform::Log::Error("Island: no " + EnumName(info.numberType) + " upgrade for island " +
                             std::to_string(IslandID));
        return 0;
    }
    // The upgrade's profit is the head count, cut down to a whole number: 3.9 gives 3.
    return static_cast<int>(std::trunc(number->GetProfit()));
}

// k is the slot in the formation and j counts the members created in the current call; which of
// them matters depends on the kind. Trucks line up along the road, each lane roadWidth to one side
// of it, and are turned to face along it.
void Island::PlaceMember(UnitKind kind, platform::Node* member, int k, int j, bool isUnlock) {
    const float roadZ = roadEnter ? roadEnter->Position().z : 0.f;
    glm::vec3 pos{0.f, kMemberY, 0.f};
    float yaw = 0.f;
    bool turn = true;
    switch (kind) {
        case UnitKind::SandTruck: {
            // Rows of five, 20 apart: k 0 to 4 gives x -150 to -230, and k 5 starts again at -150,
            // 10 lower in z.
            const int row = k / 5;
            pos.x = static_cast<float>(100 * row - 150 - 20 * k);
            if (isUnlock) pos.x = std::clamp(pos.x, -250.f, 0.f);
            pos.z = roadZ + roadWidth - 10.f * static_cast<float>(row);
            yaw = 90.f;
            break;
        }
        case UnitKind::GrassTruck:
            // Trucks still waiting to start hold their places: with one waiting and j 0, the next
            // stands at 170 instead of 150.
            pos.x = static_cast<float>(150 + 20 * (waitGrassTruckNumber + j));
            pos.z = roadZ - roadWidth;
            yaw = -90.f;
            break;
        case UnitKind::BrickTruck:
            pos.x = static_cast<float>(150 + 20 * (waitBrickTruckNumber + j));
            pos.z = roadZ + roadWidth;
            yaw = -90.f;
            break;
        case UnitKind::GrassWorker:
            // Workers stand 5 apart from x -30, so k 3 gives -15. They keep the rotation they come
            // with.
            pos = {static_cast<float>(5 * k - 30), kMemberY, -125.f};
            turn = false;
            break;
        case UnitKind::BuildWorker:
            pos = {static_cast<float>(5 * k - 30), kMemberY, -120.f};
            turn = false;
            break;
    }
    member->SetPosition(pos);
    if (turn) member->SetEulerAngles({0.f, yaw, 0.f});
}

void Island::StartMemberLater(UnitKind kind, platform::Node* member) {
    std::weak_ptr<bool> alive = m_alive;
    ToolMgr::DelayCallBack(
        [this, alive, kind, member] {
            // Tested before any field is touched, because the island may be gone when the delay
            // has passed.
            if (alive.expired()) return;
            // Lowered even if the truck was recycled meanwhile, because its purchase raised the
            // number; otherwise later trucks would line up too far back.
            if (kind == UnitKind::GrassTruck) --waitGrassTruckNumber;
            if (kind == UnitKind::BrickTruck) --waitBrickTruckNumber;
            // A member recycled while it waited stays in the pool.
            const auto& list = Members(kind);
            if (std::find(list.begin(), list.end(), member) != list.end()) IslandUnits::Start(kind, member);
        },
        kStartDelay);
}

// Adds members until the list holds the wanted count. A list that is already too long is left
// alone, so shrinking has to go through recycling. With two present and four wanted, it creates
// index 2 and 3 with j 0 and 1.
void Island::RefreshUnits(UnitKind kind, bool isUnlock) {
    const UnitKindInfo& info = IslandUnits::Info(kind);
    std::vector<platform::Node*>& list = Members(kind);
    const int wanted = WantedCount(kind);
    platform::Node* parent = info.isTruck ? truckRoot : workerRoot;
    int j = 0;
    while (static_cast<int>(list.size()) < wanted) {
        platform::Node* member = IslandUnits::Create(kind, parent);
        // Without a member the list would not grow and the loop would not end.
        if (!member) break;
        const int index = static_cast<int>(list.size());
        // Sand trucks placed without a purchase count from the front of the formation; bought ones
        // take the slot after those already listed.
        const int k = (kind == UnitKind::SandTruck && !isUnlock) ? j : index;
        if (!isUnlock) {
            PlaceMember(kind, member, k, j, false);
            IslandUnits::SetIsland(kind, member, this);
            list.push_back(member);
            IslandUnits::Start(kind, member);
        } else {
            // The flag is true for island 2 alone, and workers are left out.
            if (info.isTruck) IslandUnits::ChangeGravity(kind, member, IslandID == 2);
            PlaceMember(kind, member, k, j, true);
            IslandUnits::ShowUnlockEffect(kind, member);
            IslandUnits::SetIsland(kind, member, this);
            IslandUnits::CameraLookAt(member->Position());
            // Raised after PlaceMember, so the truck does not count itself; StartMemberLater
            // lowers it again.
            if (kind == UnitKind::GrassTruck) ++waitGrassTruckNumber;
            if (kind == UnitKind::BrickTruck) ++waitBrickTruckNumber;
            // Listed before it starts, so that the loop and a further purchase count it and the
            // delayed start can find it.
            list.push_back(member);
            StartMemberLater(kind, member);
        }
        ++j;
    }
}

void Island::RefreshSandTruck(bool isUnlock) {
    RefreshUnits(UnitKind::SandTruck, isUnlock);
    // The camera goes to the first sand truck in just this tutorial step, and not when the sand
    // phase is finished, since the wanted count is then 0.
    if (WantedCount(UnitKind::SandTruck) >= 1 && !sandTrucks.empty() &&
        TutorialMgr::Instance().curTutorialType == TutorialType::CameraFollw)
        IslandUnits::CameraFollow(sandTrucks.front());
}
void Island::RefreshGrassTruck(bool isUnlock) { RefreshUnits(UnitKind::GrassTruck, isUnlock); }
void Island::RefreshGrassWorker(bool isUnlock) { RefreshUnits(UnitKind::GrassWorker, isUnlock); }
void Island::RefreshBrickTruck(bool isUnlock) { RefreshUnits(UnitKind::BrickTruck, isUnlock); }
void Island::RefreshBuildWorker(bool isUnlock) { RefreshUnits(UnitKind::BuildWorker, isUnlock); }

void Island::RefreshMembersData(UnitKind kind) {
    ForMembers(kind, [kind](platform::Node* m) { IslandUnits::RefreshData(kind, m); });
}
void Island::RefreshSandTruckData() { RefreshMembersData(UnitKind::SandTruck); }
void Island::RefreshGrassTruckData() { RefreshMembersData(UnitKind::GrassTruck); }
void Island::RefreshBrickTruckData() { RefreshMembersData(UnitKind::BrickTruck); }
void Island::RefreshGrassWorkerData() { RefreshMembersData(UnitKind::GrassWorker); }
void Island::RefreshBuildWorkerData() { RefreshMembersData(UnitKind::BuildWorker); }

void Island::RefreshSpeed() {
    for (UnitKind kind : kSpeedOrder)
        ForMembers(kind, [kind](platform::Node* m) { IslandUnits::RefreshSpeed(kind, m); });
}

// Returns the member to the pool and drops it from its list. The removal matters to a pending
// start, which looks the member up there and leaves it alone when it is gone.
void Island::RecycleMember(UnitKind kind, platform::Node* member) {
    IslandUnits::Recycle(kind, member);
    auto& list = Members(kind);
    list.erase(std::remove(list.begin(), list.end(), member), list.end());
}

void Island::RecycleAll(UnitKind kind) {
    // ForMembers loops over a copy, so a recycle that alters the list cannot upset the loop; clear
    // then removes whatever is left.
    ForMembers(kind, [kind](platform::Node* m) { IslandUnits::Recycle(kind, m); });
    Members(kind).clear();
}

void Island::RecycleSandTruck(platform::Node* truck) { RecycleMember(UnitKind::SandTruck, truck); }
void Island::RecycleGrassTruck(platform::Node* truck) { RecycleMember(UnitKind::GrassTruck, truck); }
void Island::RecycleBrickTruck(platform::Node* truck) { RecycleMember(UnitKind::BrickTruck, truck); }
void Island::RecycleGrassWorker(platform::Node* worker) { RecycleMember(UnitKind::GrassWorker, worker); }
void Island::RecycleBuildWorker(platform::Node* worker) { RecycleMember(UnitKind::BuildWorker, worker); }

// Generates three effect methods for one kind. Kind is pasted into the lambdas as an enumerator,
// which is why they need no capture.
#define ISLAND_EFFECTS(Name, Kind)                                                                        \
    void Island::Show##Name##UpgradeEffect() {                                                            \
        ForMembers(Kind, [](platform::Node* m) { IslandUnits::ShowUpgradeEffect(Kind, m); });             \
    }                                                                                                     \
    void Island::Show##Name##UpgradeIncomeEffect() {                                                      \
        ForMembers(Kind, [](platform::Node* m) { IslandUnits::ShowUpgradeIncomeEffect(Kind, m); });       \
    }                                                                                                     \
    void Island::Show##Name##Effect() {                                                                   \
        ForMembers(Kind, [](platform::Node* m) { IslandUnits::ShowUnlockEffect(Kind, m); });              \
    }
// Defines ShowSandTruckUpgradeEffect, ShowSandTruckUpgradeIncomeEffect and ShowSandTruckEffect; a
// text search for these names finds their uses but no written-out body.
ISLAND_EFFECTS(SandTruck, UnitKind::SandTruck)
ISLAND_EFFECTS(GrassTruck, UnitKind::GrassTruck)
ISLAND_EFFECTS(GrassWorker, UnitKind::GrassWorker)
ISLAND_EFFECTS(BrickTruck, UnitKind::BrickTruck)
ISLAND_EFFECTS(BuildWorker, UnitKind::BuildWorker)
#undef ISLAND_EFFECTS

// --- reactions

void Island::OnUpgradeInfoChange(UpgradeType type) {
    // Speed, income and capacity upgrades re-read the data of the units present and play an
    // effect. Number upgrades add the missing units as bought ones and, for trucks, also refresh
    // the unlock sign.
    switch (type) {
        case UpgradeType::SandTruckSpeed: RefreshSandTruckData(); ShowSandTruckUpgradeEffect(); break;
        case UpgradeType::SandTruckIncome: RefreshSandTruckData(); ShowSandTruckUpgradeIncomeEffect(); break;
        case UpgradeType::SandTruckNumber:
            RefreshSandTruck(true);
            IslandUnits::RefreshTruckUnlockUI(sandTruckUnlockUI);
            break;
        case UpgradeType::GrassTruckSpeed: RefreshGrassTruckData(); ShowGrassTruckUpgradeEffect(); break;
        case UpgradeType::GrassTruckIncome: RefreshGrassTruckData(); ShowGrassTruckUpgradeIncomeEffect(); break;
        case UpgradeType::GrassTruckNumber:
            RefreshGrassTruck(true);
            IslandUnits::RefreshTruckUnlockUI(grassTruckUnlockUI);
            break;
        case UpgradeType::GrassWorkerCapacity: RefreshGrassWorkerData(); ShowGrassWorkerUpgradeEffect(); break;
        case UpgradeType::GrassWorkerIncome:
            RefreshGrassWorkerData();
            ShowGrassWorkerUpgradeIncomeEffect();
            break;
        case UpgradeType::GrassWorkerNumber: RefreshGrassWorker(true); break;
        case UpgradeType::BrickTruckSpeed: RefreshBrickTruckData(); ShowBrickTruckUpgradeEffect(); break;
        case UpgradeType::BrickTruckIncome: RefreshBrickTruckData(); ShowBrickTruckUpgradeIncomeEffect(); break;
        case UpgradeType::BrickTruckNumber:
            RefreshBrickTruck(true);
            IslandUnits::RefreshTruckUnlockUI(brickTruckUnlockUI);
            break;
        case UpgradeType::BuildWorkerCapacity: RefreshBuildWorkerData(); ShowBuildWorkerUpgradeEffect(); break;
        case UpgradeType::BuildWorkerIncome:
            RefreshBuildWorkerData();
            ShowBuildWorkerUpgradeIncomeEffect();
            break;
        case UpgradeType::BuildWorkerNumber: RefreshBuildWorker(true); break;
    }
}

void Island::RefreshResearch(ProfitType type) {
    switch (type) {
        case ProfitType::TruckSpeed:
            RefreshSandTruckData();
            RefreshGrassTruckData();
            RefreshBrickTruckData();
            break;
        case ProfitType::HelicopterSpeed: IslandUnits::HelicopterRefreshSpeed(helicopterArea); break;
        // Profit research takes the same path as a CEO change: the data of all five kinds is
        // re-read.
        case ProfitType::Profit: RefreshCEOAddition(); break;
        case ProfitType::WorkerSpeed:
            RefreshGrassWorkerData();
            RefreshBuildWorkerData();
            break;
        // Other research types leave the island's units as they are.
        default: break;
    }
}

void Island::RefreshCEOAddition() {
    RefreshSandTruckData();
    RefreshGrassTruckData();
    RefreshGrassWorkerData();
    RefreshBrickTruckData();
    RefreshBuildWorkerData();
}

void Island::RefreshTruckUnlockUI() {
    // Built once per refresh and handed to all three signs.
    CurIslandIncome income;
    for (platform::Node* sign : {sandTruckUnlockUI, grassTruckUnlockUI, brickTruckUnlockUI})
        IslandUnits::RefreshTruckUnlockUI(sign, income);
}

void Island::RefreshAircraft() {
    IslandUnits::HelicopterOnAircraftOpen(helicopterArea, BoostMgr::Instance().AircraftOpen());
}

void Island::ChcekHelicopterState() { IslandUnits::HelicopterCheckState(helicopterArea); }

// --- queries

LandPoint* Island::GetSandPoint() { return sandIsland ? sandIsland->GetSandPoint() : nullptr; }
LandPoint* Island::GetGrassPoint() { return grassIsland ? grassIsland->GetGrassPoint() : nullptr; }

BoxProxy* Island::GetGrassBox() {
    // Takes the first box in child order that is neither at its maximum nor complete; null means
    // that no box qualifies.
    for (BoxProxy* box : grassBoxList)
        if (!box->IsMax() && !box->IsComplete()) return box;
    return nullptr;
}

BoxProxy* Island::GetBrickBox() {
    // Searches from the last box back, the opposite way to the grass boxes.
    for (auto it = brickBoxList.rbegin(); it != brickBoxList.rend(); ++it)
        if (!(*it)->IsMax() && !(*it)->IsComplete()) return *it;
    return nullptr;
}

BoxProxy* Island::GetNearGrassBox(const glm::vec3& pos) {
    BoxProxy* best = nullptr;
    float bestDistance = 0.f;
    // On the first island, boxes far out west are worse choices for a seeker in the middle band.
    const bool penaltyZone = IslandID == 1 && pos.z > 80.f && pos.x >= -100.f && pos.x < 20.f && pos.z < 235.f;
    for (BoxProxy* box : grassBoxList) {
        // Boxes with nothing to show are passed over, so a null result means there is no grass to
        // fetch.
        if (box->viewNumber <= 0) continue;
        const glm::vec3 p = box->GetNode()->Position();
        float d = glm::distance(pos, p);
        if (!best) {
            best = box;
            bestDistance = d;
            continue;
        }
        // The surcharge grows with z: a box at z 200 counts as 120 units farther away than it is.
        if (penaltyZone && p.x < -100.f) d += p.z - 80.f;
        // Equal distances keep the earlier box.
        if (d < bestDistance) {
            best = box;
            bestDistance = d;
        }
    }
    return best;
}

// The same search as for grass, but on plain distance with no surcharge; null when every box is
// empty.
BoxProxy* Island::GetNearBrickBox(const glm::vec3& pos) {
    BoxProxy* best = nullptr;
    float bestDistance = 0.f;
    for (BoxProxy* box : brickBoxList) {
        if (box->viewNumber <= 0) continue;
        const float d = glm::distance(pos, box->GetNode()->Position());
        if (!best || d < bestDistance) {
            best = box;
            bestDistance = d;
        }
    }
    return best;
}

BuildingView* Island::GetBuilding() { return islandBuildings ? islandBuildings->GetBuildingView() : nullptr; }

const std::vector<PlantView*>& Island::GetPlants() const {
    // Outlives the call, so the returned reference stays valid on an island without plants.
    static const std::vector<PlantView*> kNone;
    return islandPlants ? islandPlants->plantViews : kNone;
}

// An island without plants reports the origin, which a caller cannot tell from a plant that stands
// there.
glm::vec3 Island::GetCurPlantPos() const { return islandPlants ? islandPlants->GetCurPlantPos() : glm::vec3(0.f); }

// Sums the five shares: all sand delivered and half the grass box slots filled give 0.2 + 0.1 =
// 0.3. The buildings supply their own fraction instead of the phase count.
float Island::GetProgress() const {
    if (!IslandInfo) return 0.f;
    return Share(Progress(UpgradePhase::Sand).CompleteNumber(), sandIsland ? sandIsland->MaxNumber : 0) +
           Share(Progress(UpgradePhase::Grass).CompleteNumber(), maxGrassCount) +
           Share(Progress(UpgradePhase::SetGrass).CompleteNumber(), grassIsland ? grassIsland->MaxNumber : 0) +
           Share(Progress(UpgradePhase::Brick).CompleteNumber(), maxBrickCount) +
           0.2f * (islandBuildings ? islandBuildings->GetProgress() : 0.f);
}

float Island::GetSandProgress() const {
    if (!IslandInfo) return 0.f;
    return Ratio(Progress(UpgradePhase::Sand).CompleteNumber(), sandIsland ? sandIsland->MaxNumber : 0);
}

// --- deliveries

void Island::SendMission(MissionType type, double value) {
    // Receivers get the type, the value and the island id in this order.
    Send::SendMsg(SendType::MissionValueAdd, {MsgArgs::Of(type), value, IslandID});
}

void Island::SendProgress() {
    Send::SendMsg(SendType::RefreshFill);
    // The mission takes percent: a progress of 0.35 is sent as 35.
    SendMission(MissionType::BuildProgress, static_cast<double>(GetProgress() * 100.f));
}

// Lays one load on the point with this id. Half the sand opens the grass phase; the last load
// closes the sand phase and opens SetGrass.
void Island::AddSand(int id) {
    if (!IslandInfo) return;
    if (sandIsland) sandIsland->AddSand(id);
    BuildProgress& sand = Progress(UpgradePhase::Sand);
    sand.SetCompleteNumber(sand.CompleteNumber() + 1);
    const int max = sandIsland ? sandIsland->MaxNumber : 0;
    // The half is a whole number: with 41 loads needed, the grass phase opens at 20.
    if (!Progress(UpgradePhase::Grass).CanUpgrade() && sand.CompleteNumber() >= max / 2)
        Send::SendMsg(SendType::ChangePhaseCanUpgrade, {PhaseArg(UpgradePhase::Grass)});
    // The count may go on past the total, so the flag is what keeps later loads from closing the
    // phase a second time.
    if (!sand.IsComplete() && sand.CompleteNumber() >= max) {
        // The change of state is announced by message here, whereas CompletePhase writes the flags
        // directly.
        Send::SendMsg(SendType::ChangePhaseCanUpgrade, {PhaseArg(UpgradePhase::SetGrass)});
        Send::SendMsg(SendType::ChangePhaseComplete, {PhaseArg(UpgradePhase::Sand)});
        if (sandLineProxy) sandLineProxy->SetAcitve(false);
        if (sandIsland) sandIsland->RefreshFinish();
        SendMission(MissionType::UpgradeSandTruck, 20.0);
    }
    SendProgress();
}

void Island::AddGrassBox(bool exAdd) {
    if (!IslandInfo) return;
    BuildProgress& grass = Progress(UpgradePhase::Grass);
    // Unlike in AddSand, a load that comes after completion is dropped and sends no progress.
    if (grass.IsComplete()) return;
    // A double load may overshoot: 59 of 60 becomes 61, hence the >= below.
    grass.SetCompleteNumber(grass.CompleteNumber() + (exAdd ? 2 : 1));
    if (grass.CompleteNumber() >= maxGrassCount) {
        // Full boxes are enough to open the brick phase; it does not wait for the grass to be
        // laid.
        Send::SendMsg(SendType::ChangePhaseCanUpgrade, {PhaseArg(UpgradePhase::Brick)});
        Send::SendMsg(SendType::ChangePhaseComplete, {PhaseArg(UpgradePhase::Grass)});
        SendMission(MissionType::UpgradeGrassTruck, 10.0);
    }
    SendProgress();
}

void Island::ShowPlantUnlockUI() {
    if (islandPlants && islandPlants->plantUnlockUI) islandPlants->plantUnlockUI->ItemGO->SetActive(true);
}

// Shared by the last grass load and by the check made when an island is set. It opens the build
// phase, empties the grass boxes and shows the plant unlock sign. The mission value is left to the
// caller.
void Island::CompleteSetGrassPhase() {
    Send::SendMsg(SendType::ChangePhaseCanUpgrade, {PhaseArg(UpgradePhase::Build)});
    Send::SendMsg(SendType::ChangePhaseComplete, {PhaseArg(UpgradePhase::SetGrass)});
    RefreshGrassBox(0);
    ShowPlantUnlockUI();
    if (islandPlants) islandPlants->RefreshUI();
    if (grassIsland) grassIsland->RefreshFinish();
}

void Island::AddGrass(int id, bool exAdd, float delayTime) {
    if (!IslandInfo) return;
    // The land keeps its own saved count for the patches; the phase count below is separate and
    // feeds the overall progress.
    if (grassIsland) grassIsland->AddGrass(id, exAdd, delayTime);
    BuildProgress& setGrass = Progress(UpgradePhase::SetGrass);
    setGrass.SetCompleteNumber(setGrass.CompleteNumber() + (exAdd ? 2 : 1));
    const int max = grassIsland ? grassIsland->MaxNumber : 0;
    // Either test can finish the phase. Holding S in GrassIsland completes a patch with a single
    // load, so all points can be full while the count is far below max.
    if (!setGrass.IsComplete() &&
        (setGrass.CompleteNumber() >= max || (grassIsland && grassIsland->CheckSetGrassIsComplete()))) {
        CompleteSetGrassPhase();
        SendMission(MissionType::UpgradeGrassWorker, 5.0);
    }
    SendProgress();
}

void Island::AddBrickBox(bool exAdd) {
    if (!IslandInfo) return;
    BuildProgress& brick = Progress(UpgradePhase::Brick);
    if (brick.IsComplete()) return;
    brick.SetCompleteNumber(brick.CompleteNumber() + (exAdd ? 2 : 1));
    if (brick.CompleteNumber() >= maxBrickCount) {
        // Opens no further phase, since the build phase is opened by CompleteSetGrassPhase.
        Send::SendMsg(SendType::ChangePhaseComplete, {PhaseArg(UpgradePhase::Brick)});
        SendMission(MissionType::UpgradeBrickTruck, 10.0);
    }
    SendProgress();
}

void Island::AddBuildBrick(bool exAdd, float delayTime) {
    if (!IslandInfo) return;
    if (islandBuildings) {
        islandBuildings->AddBrick(exAdd ? 2 : 1, delayTime);
        BuildingView* cur = islandBuildings->GetCurBuildingView();
        if (cur && cur->IsComplete()) {
            islandBuildings->NextBuilding();
            BuildProgress& build = Progress(UpgradePhase::Build);
            // The phase counts finished buildings, not bricks, so its number rises by one at most
            // in a call, however many bricks were added.
            build.SetCompleteNumber(build.CompleteNumber() + 1);
            if (!build.IsComplete() &&
                build.CompleteNumber() >= static_cast<int>(islandBuildings->buildingViews.size())) {
                Send::SendMsg(SendType::ChangePhaseComplete, {PhaseArg(UpgradePhase::Build)});
                // No bricks are needed after the last building, so the boxes are emptied before
                // the next window opens.
                RefreshBrickBox(0);
                WindowMgr::Instance().OpenWindow("NextWorldWindow");
                SendMission(MissionType::UpgradeBuildWorker, 5.0);
            }
        }
    }
    // Sent for each load and not just for a finished building, because GetProgress asks the
    // buildings for their own progress.
    SendProgress();
}

void Island::ReduceSand() {
    if (sandLineProxy) sandLineProxy->ReduceSand();
}

// Spreads number over the boxes in the given order, filling each before the next: 25 over four
// boxes of 10 gives 10, 10, 5, 0. Anything above the total capacity is dropped, and zero or less
// empties every box.
static void FillBoxes(const std::vector<BoxProxy*>& order, int number) {
    int remaining = number;
    for (BoxProxy* box : order) {
        const int slots = box->Capacity();
        if (remaining <= 0) {
            // Written rather than skipped, so that boxes still showing an earlier, larger number
            // are cleared.
            box->SetNumber(0);
        } else if (remaining < slots) {
            box->SetNumber(remaining);
            remaining = 0;
        } else {
            // Also taken when the rest fits exactly; remaining is then 0 and the boxes after this
            // one are emptied.
            box->SetNumber(slots);
            remaining -= slots;
        }
    }
}

void Island::RefreshGrassBox(int number) {
    // The reversed copy fills grass from the last box, opposite to the order in which GetGrassBox
    // looks for room.
    FillBoxes(std::vector<BoxProxy*>(grassBoxList.rbegin(), grassBoxList.rend()), number);
}

// Fills from the first box, again opposite to the search in GetBrickBox.
void Island::RefreshBrickBox(int number) { FillBoxes(brickBoxList, number); }

void Island::RefreshSnadIslandCollider() {
    if (sandIsland) sandIsland->RefreshCollider();
}

void Island::RefreshGrassIslandCollider() {
    if (grassIsland) grassIsland->RefreshCollider();
}

// --- phase control

void Island::CheckSetGrassIsComplete() {
    if (!IslandInfo || PhaseComplete(UpgradePhase::SetGrass)) return;
    // No mission value goes out from here; SetIslandInfo ends with CheckMission, which reports all
    // phases.
    if (grassIsland && grassIsland->CheckSetGrassIsComplete()) CompleteSetGrassPhase();
}

// Forces a phase to its end: count and flag are written directly, following phases are opened, the
// world is made to match and the phase's units go back to the pool. It opens more than deliveries
// do: Grass also opens SetGrass, SetGrass also opens Brick, and Brick opens Build.
void Island::CompletePhase(UpgradePhase phase) {
    if (!IslandInfo) return;
    BuildProgress& p = Progress(phase);
    switch (phase) {
        case UpgradePhase::Sand:
            p.SetCompleteNumber(sandIsland ? sandIsland->MaxNumber : 0);
            // Written before the sand line is updated at the end, which reads this flag.
            p.SetIsComplete(true);
            Progress(UpgradePhase::Grass).SetCanUpgrade(true);
            Progress(UpgradePhase::SetGrass).SetCanUpgrade(true);
            if (sandIsland) sandIsland->Complete();
            RecycleAll(UnitKind::SandTruck);
            RefreshTruckUnlockUI();
            break;
        case UpgradePhase::Grass:
            p.SetCompleteNumber(maxGrassCount);
            p.SetIsComplete(true);
            Progress(UpgradePhase::SetGrass).SetCanUpgrade(true);
            Progress(UpgradePhase::Brick).SetCanUpgrade(true);
            // The finished grass phase leaves full boxes, because laying that grass belongs to the
            // next phase.
            RefreshGrassBox(maxGrassCount);
            RecycleAll(UnitKind::GrassTruck);
            RefreshTruckUnlockUI();
            break;
        case UpgradePhase::SetGrass:
            p.SetCompleteNumber(grassIsland ? grassIsland->MaxNumber : 0);
            p.SetIsComplete(true);
            Progress(UpgradePhase::Brick).SetCanUpgrade(true);
            Progress(UpgradePhase::Build).SetCanUpgrade(true);
            if (grassIsland) grassIsland->Complete();
            // With all the grass laid, the boxes have nothing left to hold.
            RefreshGrassBox(0);
            RecycleAll(UnitKind::GrassWorker);
            ShowPlantUnlockUI();
            break;
        case UpgradePhase::Brick:
            p.SetCompleteNumber(maxBrickCount);
            p.SetIsComplete(true);
            Progress(UpgradePhase::Build).SetCanUpgrade(true);
            // Full boxes again, this time as the stock for building.
            RefreshBrickBox(maxBrickCount);
            RecycleAll(UnitKind::BrickTruck);
            RefreshTruckUnlockUI();
            break;
        case UpgradePhase::Build:
            p.SetCompleteNumber(islandBuildings ? static_cast<int>(islandBuildings->buildingViews.size()) : 0);
            p.SetIsComplete(true);
            if (islandBuildings) islandBuildings->Complete();
            RefreshBrickBox(0);
            RecycleAll(UnitKind::BuildWorker);
            // The same window as when deliveries finish the last building.
            WindowMgr::Instance().OpenWindow("NextWorldWindow");
            break;
    }
    // The mission type is the phase number plus one, so both enums must keep the same order. The
    // 10 is also what CheckMission sends for a finished phase.
    SendMission(static_cast<MissionType>(static_cast<int>(phase) + 1), 10.0);
    Send::SendMsg(SendType::PhaseStateChange);
    if (sandLineProxy) sandLineProxy->SetAcitve(!PhaseComplete(UpgradePhase::Sand));
}

// Sets one phase back to its start. The other phases keep their counts and their permission to
// upgrade.
void Island::ClearPhase(UpgradePhase phase) {
    if (!IslandInfo) return;
    BuildProgress& p = Progress(phase);
    p.SetCompleteNumber(0);
    // Cleared before the units are refreshed below: WantedCount gives 0 for a complete phase, and
    // no unit would come back.
    p.SetIsComplete(false);
    // The upgrades are reset before the units are rebuilt, because the number upgrade decides how
    // many return.
    if (UpgradeInfoGroup* group = UpgradeMgr::Instance().GetCurGroup()) {
        auto it = group->upgradeDic.find(phase);
        if (it != group->upgradeDic.end())
            for (auto& [type, info] : it->second) info->Reset();
    }
    switch (phase) {
        case UpgradePhase::Sand:
            if (sandIsland) sandIsland->Clear();
            // Recycled first because RefreshUnits can add members but does not take surplus ones
            // away.
            RecycleAll(UnitKind::SandTruck);
            RefreshSandTruck(false);
            break;
        case UpgradePhase::Grass:
            // The result of this phase lies in the boxes, so emptying them undoes it.
            RefreshGrassBox(0);
            RecycleAll(UnitKind::GrassTruck);
            RefreshGrassTruck(false);
            break;
        case UpgradePhase::SetGrass:
            // Also writes 0 to the saved load count, through SetCompleteNumber.
            if (grassIsland) grassIsland->Clear();
            RecycleAll(UnitKind::GrassWorker);
            RefreshGrassWorker(false);
            break;
        case UpgradePhase::Brick:
            RefreshBrickBox(0);
            RecycleAll(UnitKind::BrickTruck);
            RefreshBrickTruck(false);
            break;
        case UpgradePhase::Build:
            if (islandBuildings) islandBuildings->Clear();
            RecycleAll(UnitKind::BuildWorker);
            RefreshBuildWorker(false);
            break;
    }
    // Sent after the world and the units have been brought in line with the cleared record.
    Send::SendMsg(SendType::PhaseStateChange);
    if (sandLineProxy) sandLineProxy->SetAcitve(!PhaseComplete(UpgradePhase::Sand));
}

// Sends the present value of the overall progress and of each phase's upgrade mission, without
// changing any state of the island.
void Island::CheckMission() {
    if (!IslandInfo) return;
    SendMission(MissionType::BuildProgress, static_cast<double>(GetProgress() * 100.f));
    const UpgradeInfoGroup* group = UpgradeMgr::Instance().GetGroup(IslandID);
    for (UpgradePhase phase : kPhases) {
        // The phase number is the index into kAllKinds, which holds one unit kind for each phase.
        const UnitKindInfo& info = IslandUnits::Info(kAllKinds[static_cast<int>(phase)]);
        // A finished phase reports 10. An open one reports the level of its number upgrade, so
        // level 3 sends 3, and a missing upgrade sends 0.
        double value = 10.0;
        if (!Progress(phase).IsComplete()) {
            const UpgradeInfo* number = group ? group->Get(info.numberType) : nullptr;
            value = number ? static_cast<double>(number->Level()) : 0.0;
        }
        SendMission(static_cast<MissionType>(static_cast<int>(phase) + 1), value);
    }
}

// --- developer toggles

void Island::Toggle(platform::Node* node) {
    // Flips the node's own state, so two calls bring it back; a part that is not set is ignored.
    if (node) node->SetActive(!node->ActiveSelf());
}
void Island::TestRoadActive() { Toggle(goRoad); }
void Island::TestPlantActive() { Toggle(goPlant); }
void Island::TestGreenGround() { Toggle(goGreenGround); }
void Island::TestShadow() { Toggle(goShadow); }
void Island::TestCar() { Toggle(goCar); }
void Island::TestSandMachine() { Toggle(goSandMachine); }
void Island::TestHouse() { Toggle(goHouse); }

}  // namespace game
