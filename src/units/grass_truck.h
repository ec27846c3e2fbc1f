// The grass truck of an island's second phase. It carries the grass rolls of
// its cargo node ("Truck/Brickbox") from the road to the first grass box that
// still takes loads and drops them in one every 0.1 s; a box that fills up
// sends it on to the next one with the rest. Paid once, when it is empty; then
// it drives to the road's exit and comes back full from the road's entrance,
// until the Grass phase is complete and the island recycles it.
//   truck->SetIsland(island); truck->StartWork(); ... island->RecycleGrassTruck(node);
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "units/box_truck.h"

namespace game {

class BoxProxy;

class GrassTruck : public BoxTruck {
public:
    static constexpr TruckUpgrades kUpgrades{UpgradePhase::Grass, UpgradeType::GrassTruckSpeed,
                                             UpgradeType::GrassTruckIncome, UpgradeType::GrassTruckNumber};
    static constexpr const char* kCargoPath = "Truck/Brickbox";
    // A full truck east of this x is still on the road and first drives along its lane.
    static constexpr float kRoadEastX = 150.f;
    static constexpr float kLaneY = 2.f;
    static constexpr float kPieceInterval = 0.1f;
    static constexpr float kTurnTime = 0.5f;
    // How far past the road's leave point the exit drive ends, on the grass lane.
    static constexpr float kExitLaneOffset = -3.5f;

    void Awake() override;

    TruckType Type() const override { return TruckType::Grass; }
    void SetIsland(Island* value) override;
    void ChangeState(TruckState newState) override;
    void UpdateState() override;
    void RefreshData() override;
    std::string DescribeTarget() const override;

    void StartWork() override;
    void SetTarget(BoxProxy* box);

    std::vector<platform::Node*> grassList;

protected:
    // What a box-filling truck of another phase would change: its phase, its side of the
    // road (-1: the grass lane south of the centre line), the end of its exit drive past
    // the road's leave point, the box it picks, the progress a piece counts for, its recycle.
    virtual UpgradePhase WorkPhase() const { return UpgradePhase::Grass; }
    virtual float LaneSide() const { return -1.f; }
    virtual float ExitOffset() const { return kExitLaneOffset; }
    virtual BoxProxy* FindBox() const;
    void DeliverPiece(bool exAdd) const override;
    virtual void RecycleOnIsland();
    const std::vector<platform::Node*>& Cargo() const override { return grassList; }
    float PieceInterval() const override { return kPieceInterval; }
    // Gives the cargo pieces the island's look (the grass material of its world style).
    virtual void DressCargo();

private:
    void HeadForBox(BoxProxy* box);
    void DriveToExit();
};

}  // namespace game
