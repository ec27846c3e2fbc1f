// Alpha and interaction for a whole UI subtree. Alphas multiply down the
// tree; a group that is not interactable disables every button below it; a
// group that does not block raycasts lets pointer hits pass through its
// subtree. A group with ignoreParentGroups stops the groups above it.
//   node->GetOrAddComponent<CanvasGroup>()->SetAlpha(0.5f);
#pragma once

#include "platform/scene/component.h"

namespace platform {

class Node;

class CanvasGroup : public Component {
public:
    float Alpha() const { return m_alpha; }
    void SetAlpha(float alpha);  // clamped to 0..1
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool value) { m_interactable = value; }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { m_blocksRaycasts = value; }
    bool IgnoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { m_ignoreParentGroups = value; }

    // Over the active, enabled groups on the node and its ancestors:
    // product of alphas, all interactable, all blocking raycasts.
    static float EffectiveAlpha(const Node* node);
    static bool GroupsAllowInteraction(const Node* node);
    static bool GroupsBlockRaycasts(const Node* node);

private:
    float m_alpha = 1.f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace platform
