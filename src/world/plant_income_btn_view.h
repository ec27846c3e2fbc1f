// One sliding notice of a plant payout on the left of the main screen: it
// slides in, stays 2.5 seconds, slides out and hands itself back to its owner.
#pragma once

#include "platform/sequence.h"

namespace platform {
class Node;
class RectTransform;
class Text;
}  // namespace platform

namespace game {

class PlantIncomeProxy;

class PlantIncomeBtnView {
public:
    PlantIncomeBtnView(platform::Node* node, PlantIncomeProxy* owner);
    ~PlantIncomeBtnView();
    PlantIncomeBtnView(const PlantIncomeBtnView&) = delete;
    PlantIncomeBtnView& operator=(const PlantIncomeBtnView&) = delete;

    void SetData(double income);
    platform::Sequence Show();
    // Tweens the anchored y over `duration` seconds.
    void MoveToY(float y, float duration);

    platform::Node* ItemGO;
    platform::Node* Trans;
    platform::RectTransform* RtTrans = nullptr;
    platform::Text* txtIncome = nullptr;
    PlantIncomeProxy* incomeProxy;

private:
    void MoveToX(float x, float duration);
    platform::SequenceHandle m_show;
};

}  // namespace game
