// The brick truck of an island's fourth phase. It loops: drive along the brick
// lane of the road (the far side from the grass trucks) onto the island, drop
// its bricks one every 0.1 s into the brick box that still has room (boxes
// are taken from the back of the list), move on to the next box when one
// fills up, get paid once when empty, drive off the road and come back full.
// Once the Brick phase is complete it is recycled at the end of its leave drive.
#pragma once

#include <vector>

#include "units/box_truck.h"

namespace game {

class BoxProxy;

class BrickTruck : public BoxTruck {
public:
    static constexpr TruckUpgrades kUpgrades{UpgradePhase::Brick, UpgradeType::BrickTruckSpeed,
                                             UpgradeType::BrickTruckIncome, UpgradeType::BrickTruckNumber};
    // The road east of the island, where a full truck first drives straight along its lane.
    static constexpr float kRoadX = 150.f;
    static constexpr float kLaneY = 2.f;
    static constexpr float kTurnTime = 0.5f;
    static constexpr float kDropWait = 0.1f;

    void Awake() override;

    TruckType Type() const override { return TruckType::Brick; }
    void SetIsland(Island* value) override;
    void ChangeState(TruckState newState) override;
    void UpdateState() override;
    void RefreshData() override;
    std::string DescribeTarget() const override;

    void StartWork() override;
    void SetTarget(BoxProxy* box);

    std::vector<platform::Node*> brickList;

protected:
    const std::vector<platform::Node*>& Cargo() const override { return brickList; }
    float PieceInterval() const override { return kDropWait; }
    void DeliverPiece(bool exAdd) const override;

private:
    void HeadForTarget();
    void DriveOffRoad();
    float Lane() const;
};

}  // namespace game
