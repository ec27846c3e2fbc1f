#include "units/box_truck.h"

#include "core/pool/object_pool.h"
#include "platform/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_manager.h"
#include "world/box_proxy.h"

namespace game {

void BoxTruck::Update() {
    if (!island) return;
    UpdateState();
    CheckHeight();
}

void BoxTruck::ResetItem() {
    number = static_cast<int>(Cargo().size());
    for (platform::Node* piece : Cargo()) piece->SetActive(true);
}

bool BoxTruck::RefreshSpeed(const SpeedInputs& inputs) {
    const bool changed = Truck::RefreshSpeed(inputs);
    if (changed) MatchScriptedMoveToBoost();
    return changed;
}

void BoxTruck::UnloadItem() { coUnload = StartCoroutine(UnloadSequence(), "UnloadItem"); }

platform::Sequence BoxTruck::UnloadSequence() {
    if (ai) ai->canMove = false;
    for (int i = number - 1; i >= 0; --i) {
        if (!target || target->IsMax()) {
            // The box filled up first: on to the next box with the rest, paid when empty.
            if (ai) ai->canMove = true;
            coUnload = {};
            ChangeState(TruckState::Enter);
            co_return;
        }
        platform::Node* piece = Cargo()[static_cast<size_t>(i)];
        target->AddItem(piece, isAllMax);
        DeliverPiece(isAllMax);
        piece->SetActive(false);
        --number;
        co_await platform::WaitForSeconds{PieceInterval()};
    }
    PayDelivery();
    if (ai) ai->canMove = true;
    coUnload = {};
    ChangeState(TruckState::Leave);
}

void BoxTruck::Recycle() {
    platform::Node* node = GetNode();
    // Every tween on the truck (the scripted move and any turn), so none runs on in the pool.
    platform::Engine::Current().Tweens().Kill(node);
    tweener.reset();
    ChangeGravity(false);
    RefreshSpeed();
    if (coUnload) StopCoroutine(coUnload);
    coUnload = {};
    target = nullptr;
    ChangeState(TruckState::None);
    ObjectPool::Instance().Recycle(node, true);
}

}  // namespace game
