#pragma once
// Layout groups place their active children (those with a RectTransform and no ignoreLayout) in a
// row, a column or a grid inside the group's rectangle less its padding. They run before every
// frame's pointer handling and drawing, parents before children (Ui::UpdateLayouts).
//
// Row and column: each child keeps its size unless the group controls it (its preferred size: a
// LayoutElement's, a text's, else its current size); with force-expand the free room is shared out
// (to the sizes when controlled, else between the children). childAlignment places the whole
// arrangement. fitToContent makes the group's own rectangle as long as its content along the main
// axis (a scroll view's content).
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiRect.h"

namespace kx {

class RectTransform;

// Per-child layout wishes; -1 leaves a size to the child.
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;  // share of free room when the group force-expands (default 1)
    float flexibleHeight = -1;
};
KX_FIELDS(LayoutElement, ignoreLayout, preferredWidth, preferredHeight, flexibleWidth, flexibleHeight);

class LayoutGroup : public Component {
public:
    Vec4 padding{0, 0, 0, 0};  // left, right, top, bottom
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool fitToContent = false;

    virtual void Apply() = 0;
    void OnEnable() override;
    void OnDisable() override;

    // The groups enabled on active objects, in the order they were enabled: the frame's layout pass
    // visits these instead of every object of a canvas.
    static const std::vector<LayoutGroup*>& Enabled();

    // A child's size as the group sees it.
    static Vec2 PreferredSize(GameObject& child);
    static float Flexible(GameObject& child, int axis);

protected:
    std::vector<GameObject*> LaidOutChildren() const;
    // Places a child by its top-left corner (x right, y down from the group's top left) and size.
    void Place(GameObject& child, Vec2 topLeft, Vec2 size) const;
    UiRect inner() const;  // own rectangle less padding, own space
};
KX_FIELDS(LayoutGroup, padding, childAlignment, fitToContent);

class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

    void Apply() override;

protected:
    explicit LinearLayoutGroup(int axis) : axis_(axis) {}

private:
    int axis_;  // 0 a row, 1 a column
};
KX_FIELDS_EXTEND(LinearLayoutGroup, LayoutGroup, spacing, childControlWidth, childControlHeight,
                 childForceExpandWidth, childForceExpandHeight, reverseArrangement);

class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};
KX_FIELDS_EXTEND(HorizontalLayoutGroup, LinearLayoutGroup);

class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};
KX_FIELDS_EXTEND(VerticalLayoutGroup, LinearLayoutGroup);

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
KX_ENUM_NAMES(GridConstraint, Flexible, FixedColumnCount, FixedRowCount);

// Cells of one size, filled row by row from the top left (Flexible: as many columns as fit).
class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    int32_t constraintCount = 2;

    // Columns and rows for n children in the current rectangle.
    Vec2 GridSize(int n) const;
    void Apply() override;
};
KX_FIELDS_EXTEND(GridLayoutGroup, LayoutGroup, cellSize, spacing, constraint, constraintCount);

}  // namespace kx
