/*
 * Shows a long list through a small pool of cells that are moved and refilled as the content
 * scrolls. Setting the count, refreshing, jumping to the top and the per-frame update all end in
 * Layout, which sizes the content, finds the items the viewport covers, frees cells outside that
 * range and places one cell per item inside it. The pool stores 0-based indices, while the fill
 * callback and the id queries use 1-based ids. Nothing is laid out until the ScrollRect yields
 * both a content and a viewport.
 */
#include "platform/ui/recycling_list_view.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/template/component_registry.h"
#include "platform/template/node_clone.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_components.h"

namespace platform {
// The template is kept as a path, so Template() looks the node up again on each call. The view's
// own node is refused because its path would be empty, which Template() reads as the content's
// first child.
bool RecyclingListView::SetCellTemplate(Node* cellTemplate) {
    Node* self = GetNode();
    if (!self || !cellTemplate || cellTemplate == self || !cellTemplate->IsDescendantOf(self)) {
        Log::Error(fmt::format("RecyclingListView on '{}': the cell template must be a node below it",
                               self ? self->Path() : "?"));
        return false;
    }
    std::string path;
    for (const Node* n = cellTemplate; n != self; n = n->Parent()) path = path.empty() ? n->Name() : n->Name() + "/" + path;
    m_templatePath = path;
    return true;
}

ScrollRect* RecyclingListView::Scroll() const { return GetNode() ? GetNode()->GetComponent<ScrollRect>() : nullptr; }

Node* RecyclingListView::Template() const {
    if (!m_templatePath.empty()) return GetNode() ? GetNode()->Find(m_templatePath) : nullptr;
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll ? scroll->Content() : nullptr;
    return content && content->GetNode()->ChildCount() > 0 ? content->GetNode()->Child(0) : nullptr;
}

// An explicit size counts only when both sides are positive: {120, 0} falls through to the
// template's size, or to 100 by 100 without a template rect.
glm::vec2 RecyclingListView::CellSize() const {
    if (m_cellSize.x > 0.f && m_cellSize.y > 0.f) return m_cellSize;
    Node* templ = Template();
    const RectTransform* rt = templ ? templ->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->Size() : glm::vec2(100.f);
}

Node* RecyclingListView::NewCell(Node& content) {
    Node* templ = Template();
    if (!templ) {
        // Layout runs every frame, so the flag limits this message to one per view.
        if (!m_reportedNoTemplate) {
            m_reportedNoTemplate = true;
            Log::Error(fmt::format("RecyclingListView on '{}' has no cell template", GetNode()->Path()));
        }
        return nullptr;
    }
    if (!m_factory) {
        // Copies need the UI types registered; a game registers them at start-up, a bare engine may not have.
        auto& registry = ComponentRegistry::Global();
        if (!registry.FindByType(typeid(RectTransform))) RegisterUiComponents(registry);
    }
    Node* cell = m_factory ? m_factory(*templ, content) : CloneNode(*templ, &content);
    // Layout uses each cell's RectTransform without a null test, so cells from a factory need one
    // too.
    if (cell && !cell->GetComponent<RectTransform>()) cell->AddComponent<RectTransform>();
    return cell;
}

void RecyclingListView::SetItemCount(int count) {
    m_count = std::max(count, 0);
    Layout(true);
}

void RecyclingListView::Refresh() { Layout(true); }

// Call this after SetItemCount, since the position is computed from the content height set there.
// StopMovement is needed as well: SetNormalizedPosition returns before clearing the velocity when
// the content is already at the top.
void RecyclingListView::ScrollToTop() {
    if (ScrollRect* scroll = Scroll()) {
        scroll->SetVerticalNormalizedPosition(1.f);
        scroll->StopMovement();
    }
    Layout(false);
}

void RecyclingListView::LateUpdate() { Layout(false); }

Node* RecyclingListView::CellFor(int id) const {
    // Id 0 maps to -1, the mark of a free cell, hence the extra test for a non-negative index.
    for (const Cell& c : m_cells)
        if (c.index == id - 1 && c.index >= 0) return c.node;
    return nullptr;
}

std::vector<int> RecyclingListView::VisibleIds() const {
    std::vector<int> ids;
    for (const Cell& c : m_cells)
        if (c.index >= 0) ids.push_back(c.index + 1);
    std::sort(ids.begin(), ids.end());
    return ids;
}

void RecyclingListView::Layout(bool refill) {
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll ? scroll->Content() : nullptr;
    RectTransform* viewport = scroll ? scroll->Viewport() : nullptr;
    if (!content || !viewport) return;
    Node* contentNode = content->GetNode();
    const glm::vec2 cell = CellSize();
    // Rounds up so that a partial row counts: 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (m_count + m_columns - 1) / m_columns;
    const float height = m_padding.Vertical() + static_cast<float>(rows) * cell.y +
                         static_cast<float>(std::max(rows - 1, 0)) * m_spacing.y;
    if (std::fabs(content->Size().y - height) > 1e-3f) content->SetHeight(height);

    // The band of the content the viewport shows, measured down from the content's top.
    const Rect contentRect = content->GetRect();
    const float top = contentRect.y + contentRect.height;
    float viewLow = INFINITY, viewHigh = -INFINITY;
    for (const glm::vec3& corner : viewport->WorldCorners()) {
        const float y = contentNode->InverseTransformPoint(corner).y;
        viewLow = std::min(viewLow, y);
        viewHigh = std::max(viewHigh, y);
    }
    int first = 0, last = -1;
    const float pitch = cell.y + m_spacing.y;
    if (rows > 0 && pitch > 0.f) {
        // With a pitch of 60, no padding and a 200 high view scrolled down by 130, the rows run
        // from floor(130 / 60) = 2 to floor(330 / 60) = 5. In two columns that is items 4 to 11,
        // cut to the item count.
        const int firstRow = static_cast<int>(std::floor((top - viewHigh - m_padding.top) / pitch));
        const int lastRow = static_cast<int>(std::floor((top - viewLow - m_padding.top) / pitch));
        first = std::clamp(firstRow, 0, rows - 1) * m_columns;
        last = std::min(m_count - 1, (std::clamp(lastRow, 0, rows - 1) + 1) * m_columns - 1);
        if (lastRow < 0 || firstRow > rows - 1) last = -1;  // the view is off the list
    }

    std::erase_if(m_cells, [](const Cell& c) { return !c.node || c.node->IsDestroyed(); });
    // Cells are freed before any are placed, so those that just left the view can serve the items
    // entering it in the same pass.
    for (Cell& c : m_cells) {
        if (c.index >= 0 && (c.index < first || c.index > last)) {
            c.index = -1;
            c.node->SetActive(false);
        }
    }
    for (int index = first; index <= last; ++index) {
        Cell* slot = nullptr;
        bool fresh = false;
        for (Cell& c : m_cells)
            if (c.index == index) slot = &c;
        if (!slot) {
            for (Cell& c : m_cells)
                if (c.index < 0) {
                    slot = &c;
                    break;
                }
            if (!slot) {
                Node* made = NewCell(*contentNode);
                if (!made) return;
                m_cells.push_back({made, -1});
                slot = &m_cells.back();
            }
            slot->index = index;
            fresh = true;
        }
        Node* node = slot->node;
        auto* rt = node->GetComponent<RectTransform>();
        const int row = index / m_columns;
        const int column = index % m_columns;
        const glm::vec2 pivot = rt->Pivot();
        rt->SetAnchors({0.f, 1.f}, {0.f, 1.f});
        rt->SetSizeDelta(cell);
        // The offset runs from the content's top-left corner to the cell's pivot, with y pointing
        // up. For item 5 in two columns, a 100 by 50 cell, spacing 10, no padding and a centred
        // pivot, it is (110 + 50, -120 - 25) = (160, -145).
        rt->SetAnchoredPosition({m_padding.left + static_cast<float>(column) * (cell.x + m_spacing.x) + cell.x * pivot.x,
                                 -(m_padding.top + static_cast<float>(row) * pitch) - cell.y * (1.f - pivot.y)});
        rt->ForceUpdate();
        if (!node->ActiveSelf()) node->SetActive(true);
        if ((fresh || refill) && m_fill) {
            m_fill(node, index + 1);
            // The callback may have changed the list (count, cells); stop rather than walk stale slots.
            if (index > m_count - 1) return;
        }
    }
}

}  // namespace platform
