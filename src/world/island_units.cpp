/*
 * Lets the island handle its five kinds of trucks and workers through one set of calls, so it need
 * not know their component classes. A table gives each kind its phase, number upgrade and pool
 * template; Create takes a node from the pool and fits the matching component, and the later calls
 * find that component again and pass the request on. The rest forwards to the truck unlock signs
 * and the camera. No state is kept here, so the caller has to remember the nodes and pass the same
 * kind they were created with.
 */
#include "world/island_units.h"

#include "core/pool/object_pool.h"
#include "economy/island_info.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "units/brick_truck.h"
#include "units/build_worker.h"
#include "units/camera_ctrl.h"
#include "units/grass_truck.h"
#include "units/grass_worker.h"
#include "units/sand_truck.h"
#include "units/truck_unlock_ui.h"

namespace game {

namespace {
// Info indexes this table by the enum value, so the rows must stand in the order of UnitKind; a
// new kind needs its row at the matching place. The last value decides whether a member is looked
// up as a Truck or as a Worker.
const UnitKindInfo kKinds[] = {
    {UnitKind::SandTruck, UpgradePhase::Sand, UpgradeType::SandTruckNumber, "Truck", "Truck", true},
    {UnitKind::GrassTruck, UpgradePhase::Grass, UpgradeType::GrassTruckNumber, "Truck", "Truck02", true},
    {UnitKind::GrassWorker, UpgradePhase::SetGrass, UpgradeType::GrassWorkerNumber, "Worker", "Worker2", false},
    {UnitKind::BrickTruck, UpgradePhase::Brick, UpgradeType::BrickTruckNumber, "Truck", "Truck03", true},
    {UnitKind::BuildWorker, UpgradePhase::Build, UpgradeType::BuildWorkerNumber, "Worker", "Worker1", false},
};

// The truck component of a truck member; null for workers and for nodes without one.
Truck* TruckOf(UnitKind kind, platform::Node* member) {
    return member && IslandUnits::Info(kind).isTruck ? member->GetComponent<Truck>() : nullptr;
}

// The worker component of a worker member; null for trucks and for nodes without one.
Worker* WorkerOf(UnitKind kind, platform::Node* member) {
    return member && !IslandUnits::Info(kind).isTruck ? member->GetComponent<Worker>() : nullptr;
}
}  // namespace

// There is no range check: the kind must have a row in the table.
const UnitKindInfo& IslandUnits::Info(UnitKind kind) { return kKinds[static_cast<int>(kind)]; }

// Returns null, after logging, when the pool yields nothing, and callers have to allow for that.
platform::Node* IslandUnits::Create(UnitKind kind, platform::Node* parent) {
    const UnitKindInfo& info = Info(kind);
    platform::Node* member = ObjectPool::Instance().GetGO(info.poolFolder, info.templateName, parent, true);
    if (!member)
        platform::Log::Error(std::string("Island: no ") + info.poolFolder + "/" + info.templateName +
                             " from the pool; the member is skipped");
    // A node from the pool may still carry the component from earlier use, so it is added only
    // when absent.
    if (member && kind == UnitKind::SandTruck) member->GetOrAddComponent<SandTruck>();
    if (member && kind == UnitKind::GrassTruck) member->GetOrAddComponent<GrassTruck>();
    if (member && kind == UnitKind::BrickTruck) member->GetOrAddComponent<BrickTruck>();
    if (member && kind == UnitKind::GrassWorker) member->GetOrAddComponent<GrassWorker>();
    if (member && kind == UnitKind::BuildWorker) member->GetOrAddComponent<BuildWorker>();
    return member;
}

// The isTruck flag lets at most one of the two lookups succeed. A null member, or one without the
// component, is passed over silently; the calls down to ShowUnlockEffect follow the same pattern.
void IslandUnits::SetIsland(UnitKind kind, platform::Node* member, Island* island) {
    if (Truck* t = TruckOf(kind, member)) t->SetIsland(island);
    else if (Worker* w = WorkerOf(kind, member)) w->SetIsland(island);
}
// The two families start differently: a truck has its own StartWork, while a worker is put into
// the ToLoad state.
void IslandUnits::Start(UnitKind kind, platform::Node* member) {
    if (Truck* t = TruckOf(kind, member)) t->StartWork();
    else if (Worker* w = WorkerOf(kind, member)) w->ChangeState(WorkerState::ToLoad);
}
void IslandUnits::ChangeGravity(UnitKind kind, platform::Node* member, bool on) {
    if (Truck* t = TruckOf(kind, member)) t->ChangeGravity(on);
    else if (Worker* w = WorkerOf(kind, member)) w->ChangeGravity(on);
}
void IslandUnits::RefreshData(UnitKind kind, platform::Node* member) {
    if (Truck* t = TruckOf(kind, member)) t->RefreshData();
    else if (Worker* w = WorkerOf(kind, member)) w->RefreshData();
}
void IslandUnits::RefreshSpeed(UnitKind kind, platform::Node* member) {
    if (Truck* t = TruckOf(kind, member)) t->RefreshSpeed();
    else if (Worker* w = WorkerOf(kind, member)) w->RefreshSpeed();
}
void IslandUnits::ShowUpgradeEffect(UnitKind kind, platform::Node* member) {
    if (Truck* t = TruckOf(kind, member)) t->ShowUpgradeEffect();
    else if (Worker* w = WorkerOf(kind, member)) w->ShowUpgradeEffect();
}
void IslandUnits::ShowUpgradeIncomeEffect(UnitKind kind, platform::Node* member) {
    if (Truck* t = TruckOf(kind, member)) t->ShowUpgradeIncomeEffect();
    else if (Worker* w = WorkerOf(kind, member)) w->ShowUpgradeIncomeEffect();
}
void IslandUnits::ShowUnlockEffect(UnitKind kind, platform::Node* member) {
    if (Truck* t = TruckOf(kind, member)) t->ShowUnlockEffect();
    else if (Worker* w = WorkerOf(kind, member)) w->ShowUnlockEffect();
}

// The three cases exclude each other on purpose: handing the node to the pool after its own
// Recycle would return it twice. The last one catches nodes that have no matching component.
void IslandUnits::Recycle(UnitKind kind, platform::Node* member) {
    // A truck's or worker's own Recycle stops its work and gives the node back itself.
    if (Truck* t = TruckOf(kind, member))
        t->Recycle();
    else if (Worker* w = WorkerOf(kind, member))
        w->Recycle();
    else if (member)
        ObjectPool::Instance().Recycle(member, true);
}

// Has to run before the two calls below, which look the component up but do not add it. Repeating
// it is harmless, as an existing component is reused.
void IslandUnits::AttachTruckUnlockUI(platform::Node* sign) {
    if (sign) sign->GetOrAddComponent<TruckUnlockUI>();
}
void IslandUnits::SetTruckUnlockData(platform::Node* sign, UpgradeInfo* upgradeInfo, BuildProgress* buildProgress) {
    if (auto* ui = sign ? sign->GetComponent<TruckUnlockUI>() : nullptr) ui->SetData(upgradeInfo, buildProgress);
}
// Builds a fresh CurIslandIncome for this one sign. To refresh several signs, create one and pass
// it to the overload below, so that they share it.
void IslandUnits::RefreshTruckUnlockUI(platform::Node* sign) {
    CurIslandIncome income;
    RefreshTruckUnlockUI(sign, income);
}
void IslandUnits::RefreshTruckUnlockUI(platform::Node* sign, CurIslandIncome& income) {
    if (auto* ui = sign ? sign->GetComponent<TruckUnlockUI>() : nullptr) ui->Refresh(income);
}

void IslandUnits::HelicopterSetIsland(platform::Node*, Island*) {}
void IslandUnits::HelicopterClearData(platform::Node*) {}
void IslandUnits::HelicopterOnAircraftOpen(platform::Node*, bool) {}
void IslandUnits::HelicopterCheckState(platform::Node*) {}
void IslandUnits::HelicopterRefreshSpeed(platform::Node*) {}

void IslandUnits::CameraSetArea(platform::Node* areaMin, platform::Node* areaMax) {
    CameraCtrl::Instance().SetArea(areaMin, areaMax);
}
void IslandUnits::CameraLookAt(const glm::vec3& position) { CameraCtrl::Instance().SetCameraLookPos(position, nullptr); }
// A plain assignment: the camera holds the node pointer as given, and a null member is not
// filtered out.
void IslandUnits::CameraFollow(platform::Node* member) { CameraCtrl::Instance().targetTr = member; }

}  // namespace game
