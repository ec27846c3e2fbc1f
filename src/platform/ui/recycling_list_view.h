// A list of many items shown by a few reused cells inside a ScrollRect on the
// same node. Set the item count; the view places cells for the visible rows
// (copies of a hidden template cell under the content) and calls the fill
// callback with each cell and its item's 1-based id whenever a cell starts
// showing another item, and for every visible cell on Refresh().
//   list->SetCellTemplatePath("Content/m01");
//   list->SetFillCallback([this](Node* cell, int id) { Show(cell, items[id - 1]); });
//   list->SetItemCount(n);  list->ScrollToTop();
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/ui/ui_types.h"

namespace platform {

class Node;
class RectTransform;
class ScrollRect;

class RecyclingListView : public Component {
public:
    using FillCallback = std::function<void(Node* cell, int id)>;
    // Makes a new cell from the template under `parent` (the content).
    using CellFactory = std::function<Node*(Node& cellTemplate, Node& parent)>;

    void SetFillCallback(FillCallback fill) { m_fill = std::move(fill); }
    // Path below this node; empty: the content's first child.
    void SetCellTemplatePath(std::string path) { m_templatePath = std::move(path); }
    // A node below this one; false (logged) otherwise.
    bool SetCellTemplate(Node* cellTemplate);
    Node* CellTemplate() const { return Template(); }
    // Default: a copy of the template (CloneNode) under the content.
    void SetCellFactory(CellFactory factory) { m_factory = std::move(factory); }

    // Zero: the template's rect size.
    glm::vec2 CellSize() const;
    void SetCellSize(const glm::vec2& size) { m_cellSize = size; }
    glm::vec2 Spacing() const { return m_spacing; }
    void SetSpacing(const glm::vec2& spacing) { m_spacing = spacing; }
    int Columns() const { return m_columns; }
    void SetColumns(int columns) { m_columns = columns < 1 ? 1 : columns; }
    const Padding& GetPadding() const { return m_padding; }
    void SetPadding(const Padding& padding) { m_padding = padding; }

    int ItemCount() const { return m_count; }
    // Sizes the content for `count` items and fills the visible cells.
    void SetItemCount(int count);
    void Refresh();
    void ScrollToTop();

    // The cell showing item `id` (1-based), or null when it is not visible.
    Node* CellFor(int id) const;
    // Ids shown now, in order.
    std::vector<int> VisibleIds() const;

    void LateUpdate() override;

private:
    struct Cell {
        Node* node = nullptr;
        int index = -1;  // 0-based item, -1 = free
    };
    ScrollRect* Scroll() const;
    Node* Template() const;
    void Layout(bool refill);
    Node* NewCell(Node& content);

    FillCallback m_fill;
    CellFactory m_factory;
    std::string m_templatePath;
    glm::vec2 m_cellSize{0.f};
    glm::vec2 m_spacing{0.f};
    int m_columns = 1;
    Padding m_padding;
    int m_count = 0;
    std::vector<Cell> m_cells;
    bool m_reportedNoTemplate = false;
};

}  // namespace platform
