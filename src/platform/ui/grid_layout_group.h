// Places the active children of a UI node in a grid of equal cells, row by
// row (or column by column) from a start corner, inside the node's rect
// minus padding. Children get top-left anchors, the cell size and their
// anchored position. Layout runs every LateUpdate, before every UI raycast,
// on Canvas::ForceUpdateCanvases, or now with Rebuild().
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/ui/ui_types.h"

namespace platform {

struct UiComponentRegistration;

class Scene;

class GridLayoutGroup : public Component {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    GridLayoutGroup();
    ~GridLayoutGroup() override;

    glm::vec2 CellSize() const { return m_cellSize; }
    void SetCellSize(const glm::vec2& size) { m_cellSize = size; }
    glm::vec2 Spacing() const { return m_spacing; }
    void SetSpacing(const glm::vec2& spacing) { m_spacing = spacing; }
    const Padding& GetPadding() const { return m_padding; }
    void SetPadding(const Padding& padding) { m_padding = padding; }
    Corner StartCorner() const { return m_startCorner; }
    void SetStartCorner(Corner corner) { m_startCorner = corner; }
    Axis StartAxis() const { return m_startAxis; }
    void SetStartAxis(Axis axis) { m_startAxis = axis; }
    TextAnchor ChildAlignment() const { return m_childAlignment; }
    void SetChildAlignment(TextAnchor alignment) { m_childAlignment = alignment; }
    Constraint GetConstraint() const { return m_constraint; }
    void SetConstraint(Constraint constraint) { m_constraint = constraint; }
    int ConstraintCount() const { return m_constraintCount; }
    void SetConstraintCount(int count) { m_constraintCount = count < 1 ? 1 : count; }

    void Rebuild();
    void LateUpdate() override { Rebuild(); }

    // Every active grid of the scene, outer grids first.
    static void RebuildAll(Scene& scene);

private:
    friend struct UiComponentRegistration;
    glm::vec2 m_cellSize{100.f};
    glm::vec2 m_spacing{0.f};
    Padding m_padding;
    Corner m_startCorner = Corner::UpperLeft;
    Axis m_startAxis = Axis::Horizontal;
    TextAnchor m_childAlignment = TextAnchor::UpperLeft;
    Constraint m_constraint = Constraint::Flexible;
    int m_constraintCount = 2;
};

}  // namespace platform
