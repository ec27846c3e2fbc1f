// What the two box-filling trucks (grass and bricks) share: a cargo of pieces on
// the body, a box as the unload target, the unload that drops one piece into the
// box per interval and moves on to the next box when one fills up (paid once,
// when empty), the speed refresh that keeps a scripted move in step with the
// boost, and the recycle. A type names its cargo, its interval and what a
// delivered piece counts for on the island.
#pragma once

#include <string>
#include <vector>

#include "platform/sequence.h"
#include "units/truck.h"

namespace game {

class BoxProxy;

class BoxTruck : public Truck {
public:
    void Update() override;

    void UnloadItem() override;
    void ResetItem() override;
    using Truck::RefreshSpeed;
    bool RefreshSpeed(const SpeedInputs& inputs) override;
    void Recycle() override;

    bool IsFull() const { return number == static_cast<int>(Cargo().size()); }

    BoxProxy* target = nullptr;
    int number = 0;
    platform::SequenceHandle coUnload;

protected:
    // The pieces on the body, in the order they were found; unloaded from the back.
    virtual const std::vector<platform::Node*>& Cargo() const = 0;
    // Game seconds between two pieces.
    virtual float PieceInterval() const = 0;
    // Counts one delivered piece (two while every upgrade is at its maximum) on the island.
    virtual void DeliverPiece(bool exAdd) const = 0;

private:
    platform::Sequence UnloadSequence();
};

}  // namespace game
