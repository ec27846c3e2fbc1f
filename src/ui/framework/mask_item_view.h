// One dimming mask of the window manager's mask pool: the node made from the
// UI template "WindowMask" and whether a window uses it. SetData puts the mask
// directly behind a window; ClearData frees and hides it.
#pragma once

#include "ui/framework/window_types.h"

namespace platform {
class Node;
}

namespace game {

class MaskItemView {
public:
    explicit MaskItemView(platform::Node* itemGO) : ItemGO(itemGO) {}

    platform::Node* ItemGO;

    UIMaskState State() const { return m_state; }
    void SetState(UIMaskState state) { m_state = state; }

    // Named "Mask", on the window's layer, a sibling just behind the window, shown.
    void SetData(platform::Node* winTR);
    void ClearData();

private:
    UIMaskState m_state = UIMaskState::None;
};

}  // namespace game
