#include "ui/framework/mask_item_view.h"

#include "platform/scene/node.h"

namespace game {

void MaskItemView::SetData(platform::Node* winTR) {
    if (!ItemGO || !winTR) return;
    ItemGO->SetLayer(winTR->Layer());
    ItemGO->SetName("Mask");
    ItemGO->SetParent(winTR->Parent(), false);
    // Right behind the window. A reused mask may already sit below it in the same panel: moving
    // it out of its place first shifts the window down by one, so it goes one place lower.
    const int window = winTR->SiblingIndex();
    const int own = ItemGO->SiblingIndex();
    ItemGO->SetSiblingIndex(own < window ? window - 1 : window);
    m_state = UIMaskState::Use;
    ItemGO->SetActive(true);
}

void MaskItemView::ClearData() {
    m_state = UIMaskState::None;
    if (ItemGO) ItemGO->SetActive(false);
}

}  // namespace game
