#include "ui/framework/mask_item_view.h"

#include "platform/scene/node.h"

namespace game {

void MaskItemView::SetData(platform::Node* winTR) {
    if (!ItemGO || !winTR) return;
    ItemGO->SetLayer(winTR->Layer());
    ItemGO->SetName("Mask");
    ItemGO->SetParent(winTR->Parent(), false);
    // Taking the window's index pushes the window one place up: the mask is right behind it.
    ItemGO->SetSiblingIndex(winTR->SiblingIndex());
    m_state = UIMaskState::Use;
    ItemGO->SetActive(true);
}

void MaskItemView::ClearData() {
    m_state = UIMaskState::None;
    if (ItemGO) ItemGO->SetActive(false);
}

}  // namespace game
