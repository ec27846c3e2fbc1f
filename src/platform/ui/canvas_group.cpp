/*
 * Folds the enabled groups from a node up to the root into one answer, worked out afresh on each
 * call. The three static queries share one walk and differ in their visitor: alphas multiply to
 * the end of the walk, while the flag queries end it at the first group that says no. A null node
 * or a chain without groups gives 1 or true.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>

#include "platform/scene/node.h"

namespace platform {
namespace {

// Calls `visit` for each enabled group from the node upwards; stops when it returns false
// or after a group that ignores its parents.
template <typename Visit>
void ForEachGroup(const Node* node, Visit visit) {
    for (const Node* n = node; n; n = n->Parent()) {
        bool stop = false;
        for (const auto& c : n->Components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->IsActiveAndEnabled()) continue;
            if (!visit(*group)) return;
            // Only noted here, so that further groups on the same node still count before the walk
            // ends.
            stop = stop || group->IgnoreParentGroups();
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) { m_alpha = std::clamp(alpha, 0.f, 1.f); }

float CanvasGroup::EffectiveAlpha(const Node* node) {
    float alpha = 1.f;
    ForEachGroup(node, [&](const CanvasGroup& g) {
        alpha *= g.Alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::GroupsAllowInteraction(const Node* node) {
    bool ok = true;
    ForEachGroup(node, [&](const CanvasGroup& g) {
        // Overwriting is enough, since a false ends the walk at once.
        ok = g.Interactable();
        return ok;
    });
    return ok;
}

bool CanvasGroup::GroupsBlockRaycasts(const Node* node) {
    bool ok = true;
    ForEachGroup(node, [&](const CanvasGroup& g) {
        ok = g.BlocksRaycasts();
        return ok;
    });
    return ok;
}

}  // namespace platform
