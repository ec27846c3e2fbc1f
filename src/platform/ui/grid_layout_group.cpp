/*
 * Lays out a node's active child rects as equal cells. A rebuild collects the children, derives
 * the column and row counts from the constraint or the free space, aligns the resulting block in
 * the padded rect, then writes anchors, size and position to each child. Grids enter a shared
 * registry on construction and leave it on destruction, which lets RebuildAll find those of one
 * scene without walking its nodes.
 */
#include "platform/ui/grid_layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/scene/node.h"
#include "platform/ui/rect_transform.h"

namespace platform {
namespace {

std::vector<GridLayoutGroup*>& Registry() {
    // Never freed, so a grid destroyed during static destruction can still take itself out.
    static auto* grids = new std::vector<GridLayoutGroup*>();
    return *grids;
}

int Depth(const Node* node) {
    int d = 0;
    for (const Node* n = node; n; n = n->Parent()) ++d;
    return d;
}

}  // namespace

GridLayoutGroup::GridLayoutGroup() { Registry().push_back(this); }

GridLayoutGroup::~GridLayoutGroup() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void GridLayoutGroup::RebuildAll(Scene& scene) {
    std::vector<GridLayoutGroup*> grids;
    for (GridLayoutGroup* g : Registry())
        if (g->GetScene() == &scene && g->IsActiveAndEnabled()) grids.push_back(g);
    // An outer grid sets the size of an inner grid's node, so it must run first. The stable sort
    // keeps registration order among equal depths.
    std::stable_sort(grids.begin(), grids.end(), [](const GridLayoutGroup* a, const GridLayoutGroup* b) {
        return Depth(a->GetNode()) < Depth(b->GetNode());
    });
    for (GridLayoutGroup* g : grids) g->Rebuild();
}

void GridLayoutGroup::Rebuild() {
    Node* node = GetNode();
    RectTransform* self = node ? node->GetComponent<RectTransform>() : nullptr;
    if (!self) return;
    std::vector<RectTransform*> children;
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        Node* child = node->Child(i);
        if (child->IsDestroyed() || !child->ActiveSelf()) continue;
        if (auto* rt = child->GetComponent<RectTransform>()) children.push_back(rt);
    }
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    const Rect rect = self->GetRect();
    const glm::vec2 size = rect.Size();

    int countX = 1;
    int countY = 1;
    if (m_constraint == Constraint::FixedColumnCount) {
        countX = m_constraintCount;
        // Rounds up: 7 children in 3 columns give 7 / 3 = 2 plus 1 for the remainder, so 3 rows.
        if (n > countX) countY = n / countX + (n % countX > 0 ? 1 : 0);
    } else if (m_constraint == Constraint::FixedRowCount) {
        countY = m_constraintCount;
        if (n > countY) countX = n / countY + (n % countY > 0 ? 1 : 0);
    } else {
        const auto fit = [](float available, float cell, float spacing) {
            // Avoids dividing by zero or a negative step; the clamps below bring the huge count
            // down.
            if (cell + spacing <= 0.f) return INT_MAX;
            // The last cell needs no spacing after it, so one spacing is added to the available
            // length: 320 with cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps
            // rounding error from losing a cell that just fits.
            return std::max(1, static_cast<int>(std::floor((available + spacing + 0.001f) / (cell + spacing))));
        };
        countX = fit(size.x - m_padding.Horizontal(), m_cellSize.x, m_spacing.x);
        countY = fit(size.y - m_padding.Vertical(), m_cellSize.y, m_spacing.y);
    }

    // Relies on the order of Corner: odd values are the right corners, values from 2 up the lower
    // ones.
    const int cornerX = static_cast<int>(m_startCorner) % 2;
    const int cornerY = static_cast<int>(m_startCorner) / 2;
    int perMainAxis = 0;
    int actualX = 0;
    int actualY = 0;
    if (m_startAxis == Axis::Horizontal) {
        perMainAxis = countX;
        actualX = std::clamp(countX, 1, n);
        // Caps the rows at those the children fill, so that unused rows don't shift the alignment:
        // 7 children at 3 per row need 6 / 3 + 1 = 3.
        actualY = std::clamp(countY, 1, (n - 1) / perMainAxis + 1);
    } else {
        perMainAxis = countY;
        actualY = std::clamp(countY, 1, n);
        actualX = std::clamp(countX, 1, (n - 1) / perMainAxis + 1);
    }

    const glm::vec2 required(static_cast<float>(actualX) * m_cellSize.x + static_cast<float>(actualX - 1) * m_spacing.x,
                             static_cast<float>(actualY) * m_cellSize.y + static_cast<float>(actualY - 1) * m_spacing.y);
    const int align = static_cast<int>(m_childAlignment);
    // The remainder by 3 gives 0, 1 or 2 halves of the free width to put before the block. With 80
    // free and a remainder of 1, it starts 40 past the left padding.
    const float startX = m_padding.left + (size.x - required.x - m_padding.Horizontal()) * (align % 3) * 0.5f;
    const float startY = m_padding.top + (size.y - required.y - m_padding.Vertical()) * (align / 3) * 0.5f;

    for (int i = 0; i < n; ++i) {
        int x = m_startAxis == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
        int y = m_startAxis == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
        // Mirrors the column within the block: of 3 columns, 0 becomes 2.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        // Offsets from the rect's top-left corner, y downwards.
        const float left = startX + (m_cellSize.x + m_spacing.x) * static_cast<float>(x);
        const float top = startY + (m_cellSize.y + m_spacing.y) * static_cast<float>(y);
        RectTransform* child = children[static_cast<size_t>(i)];
        const glm::vec2 pivot = child->Pivot();
        // With both anchors on one point the parent's size adds nothing, so the size delta is the
        // cell's whole size.
        child->SetAnchors({0.f, 1.f}, {0.f, 1.f});
        child->SetSizeDelta(m_cellSize);
        // The anchored position places the pivot, and y points up there, hence the minus signs. A
        // 100 by 100 cell at left 0, top 0 with a centred pivot goes to (50, -50).
        child->SetAnchoredPosition({left + m_cellSize.x * pivot.x, -top - m_cellSize.y * (1.f - pivot.y)});
        child->ForceUpdate();  // places children that were never read yet
    }
}

}  // namespace platform
