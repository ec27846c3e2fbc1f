/*
 * Hides, shows and grows one piece node. The constructor records the placed pose, Show resets the
 * piece and switches the node, and AddLength tweens it one step larger. A piece built with change
 * grows by steps; one without it tweens straight to its full recorded scale when shown with a
 * delay.
 */
#include "world/building_piece.h"

#include "core/util/tool_mgr.h"
#include "platform/engine.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_manager.h"

namespace game {

BuildingPiece::BuildingPiece(platform::Node* node, bool change, int length) : tr(node) {
    defaultPoint.localPosition = tr->LocalPosition();
    defaultPoint.localEulerAngles = tr->LocalEulerAngles();
    defaultPoint.localScale = tr->LocalScale();
    if (change) {
        changeLength = true;
        lengthCount = length;
        // A y scale of 1 over 5 steps gives 0.2 per step; a length of 0 skips the division.
        perCountLength = length != 0 ? tr->LocalScale().y / static_cast<float>(length) : 0.f;
        curLastLength = length;
        tr->SetLocalScale(0.f);
    }
}

void BuildingPiece::Reset() {
    tr->SetLocalPosition(defaultPoint.localPosition);
    tr->SetLocalEulerAngles(defaultPoint.localEulerAngles);
    tr->SetLocalScale(0.f);
    curLastLength = lengthCount;
}

void BuildingPiece::Show(bool show, float delayTime) {
    // Repeated calls end here; otherwise the Reset below would undo the growth of a piece already
    // shown.
    if (tr->ActiveSelf() == show) return;
    if (delayTime > 0 && show && !changeLength) {
        // The callback gets copies, so it does not depend on this object, but the node must
        // outlive the delay.
        platform::Node* node = tr;
        const glm::vec3 scale = defaultPoint.localScale;
        ToolMgr::DelayCallBack(
            [node, scale] {
                node->SetLocalScale(0.f);
                node->SetActive(true);
                platform::Engine::Current().Tweens().Scale(node, scale, 0.25f);
            },
            delayTime);
        return;
    }
    Reset();
    tr->SetActive(show);
}

void BuildingPiece::AddLength() {
    curLastLength -= 1;
    // The size comes from the step count, not the current scale, so an unfinished tween adds no
    // error. After 2 of 5 steps, curLastLength is 3 and the scale is 2 * perCountLength.
    const float s = perCountLength * static_cast<float>(lengthCount - curLastLength);
    platform::Engine::Current().Tweens().Scale(tr, s, 0.3f);
}

glm::vec3 BuildingPiece::GetCenterPos() const { return tr->Position(); }

}  // namespace game
