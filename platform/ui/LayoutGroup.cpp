/*
 * Sizes and positions the children of layout groups by writing their RectTransform fields. Groups
 * enter one shared list while enabled, and Enabled() exposes it in enabling order. Each Apply
 * collects the children that take part, settles their sizes against the group's inner rectangle,
 * may resize the group itself, then hands each child to Place. Rectangles are computed from the
 * current fields on every read, so a size written to the group shows in the next inner() call, and
 * the order of those steps matters.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kx {

namespace {
// Built on first use, so it exists by the time the first group is enabled. It holds plain
// pointers, so a group has to leave it through OnDisable before it is destroyed.
std::vector<LayoutGroup*>& EnabledGroups() {
    static std::vector<LayoutGroup*> groups;
    return groups;
}
}  // namespace

void LayoutGroup::OnEnable() {
    EnabledGroups().push_back(this);
}
void LayoutGroup::OnDisable() {
    std::erase(EnabledGroups(), this);
}
const std::vector<LayoutGroup*>& LayoutGroup::Enabled() {
    return EnabledGroups();
}

// Later sources override earlier ones, and the LayoutElement does so per axis: a text preferring
// 80 by 20 with preferredWidth 120 and preferredHeight -1 gives 120 by 20.
Vec2 LayoutGroup::PreferredSize(GameObject& child) {
    Vec2 size = RectTransform::RectOf(child).size();
    if (Text* t = child.GetComponent<Text>()) size = t->preferredSize();
    if (const LayoutElement* e = child.GetComponent<LayoutElement>()) {
        if (e->preferredWidth >= 0) size.x = e->preferredWidth;
        if (e->preferredHeight >= 0) size.y = e->preferredHeight;
    }
    return size;
}

// A missing element or a negative wish counts as 1; an explicit 0 is kept, so that child takes no
// share of the free room.
float LayoutGroup::Flexible(GameObject& child, int axis) {
    const LayoutElement* e = child.GetComponent<LayoutElement>();
    const float f = e ? (axis == 0 ? e->flexibleWidth : e->flexibleHeight) : -1;
    return f >= 0 ? f : 1.0f;
}

// Objects without a RectTransform are dropped here, which is why Place can use the component
// without testing it.
std::vector<GameObject*> LayoutGroup::LaidOutChildren() const {
    std::vector<GameObject*> out;
    for (Transform* t : transform()->children()) {
        GameObject* g = t->gameObject();
        if (!g->activeSelf() || !g->GetComponent<RectTransform>()) continue;
        if (const LayoutElement* e = g->GetComponent<LayoutElement>(); e && e->ignoreLayout) continue;
        out.push_back(g);
    }
    return out;
}

// Own space has y up and r.y is the bottom edge, so the bottom padding moves the origin while the
// top padding only shortens the height.
UiRect LayoutGroup::inner() const {
    const UiRect r = RectTransform::RectOf(*gameObject());
    return {r.x + padding.x, r.y + padding.w, r.width - padding.x - padding.y,
            r.height - padding.z - padding.w};
}

void LayoutGroup::Place(GameObject& child, Vec2 topLeft, Vec2 size) const {
    RectTransform* rt = child.GetComponent<RectTransform>();
    // Anchored at the group's top left; the pivot stays where the child wants it.
    rt->anchorMin = rt->anchorMax = {0, 1};
    // With both anchors on one point their span is zero, so sizeDelta is the whole size.
    rt->sizeDelta = size;
    // Turns y-down offsets into y-up ones, then steps from the corner to the pivot. Left padding
    // 10, top padding 5, topLeft (20, 30), size 100 by 40 and a centred pivot give corner (30,
    // -35) and anchoredPosition (80, -55).
    const Vec2 corner(padding.x + topLeft.x, -(padding.z + topLeft.y));
    rt->anchoredPosition = corner + Vec2(rt->pivot.x * size.x, -(1 - rt->pivot.y) * size.y);
}

void LinearLayoutGroup::Apply() {
    std::vector<GameObject*> kids = LaidOutChildren();
    // Reversed before measuring, so that sizes[i] and kids[i] stay in step.
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    const int main = axis_, cross = 1 - axis_;
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    UiRect room = inner();
    std::vector<Vec2> sizes;
    float total = 0, flex = 0;
    for (GameObject* k : kids) {
        const Vec2 pref = PreferredSize(*k);
        const Vec2 current = RectTransform::RectOf(*k).size();
        Vec2 s(control[0] ? pref.x : current.x, control[1] ? pref.y : current.y);
        sizes.push_back(s);
        total += s[main];
        flex += Flexible(*k, main);
    }
    // The empty case is tested first because size() - 1 is unsigned and would wrap to a huge
    // number.
    const float gaps = kids.empty() ? 0 : spacing * float(kids.size() - 1);
    if (fitToContent) {
        RectTransform* own = GetComponent<RectTransform>();
        const float pad = main == 0 ? padding.x + padding.y : padding.z + padding.w;
        if (own) own->SetSizeWithCurrentAnchors(main, total + gaps + pad);
        // Read again because the group's own length has just changed; the free room below then
        // comes out at about zero.
        room = inner();
    }
    // Never negative: children that overflow the group keep their sizes rather than shrink.
    const float free = std::max(room.size()[main] - total - gaps, 0.0f);
    float extraGap = 0;
    if (expand[main] && free > 0 && !kids.empty()) {
        if (control[main] && flex > 0) {
            // Shares follow the flexible weights: 60 free with weights 1 and 2 adds 20 and 40.
            // Adding free to total afterwards leaves nothing for childAlignment to shift.
            for (size_t i = 0; i < kids.size(); ++i) sizes[i][main] += free * Flexible(*kids[i], main) / flex;
            total += free;
        } else if (!control[main]) {
            // Sizes may not change here, so each child gets an equally wider slot and is centred
            // in it below.
            extraGap = free / float(kids.size());
        }
    }
    for (size_t i = 0; i < kids.size(); ++i)
        if (expand[cross] && control[cross]) sizes[i][cross] = room.size()[cross];
    // Where the arrangement starts along the main axis, from childAlignment.
    const int column = int(childAlignment) % 3, row = int(childAlignment) / 3;
    // The anchor's value splits into column and row, each 0, 1 or 2: value 5 is column 2, row 1.
    // Times 0.5 this gives none, half or all of the leftover room before the content.
    const int mainAlign = main == 0 ? column : row;
    const int crossAlign = main == 0 ? row : column;
    const float used = total + gaps + extraGap * float(kids.size());
    float pos = std::max(room.size()[main] - used, 0.0f) * float(mainAlign) * 0.5f;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 topLeft(0);
        const float slot = sizes[i][main] + extraGap;
        topLeft[main] = pos + (slot - sizes[i][main]) * 0.5f;
        // Not clamped: a child of 80 centred in a room of 50 starts at -15 and sticks out equally
        // on both sides.
        topLeft[cross] = (room.size()[cross] - sizes[i][cross]) * float(crossAlign) * 0.5f;
        Place(*kids[i], topLeft, sizes[i]);
        pos += slot + spacing;
    }
}

Vec2 GridLayoutGroup::GridSize(int n) const {
    int cols = 1;
    const int count = std::max(constraintCount, 1);
    if (constraint == GridConstraint::FixedColumnCount) {
        cols = count;
    } else if (constraint == GridConstraint::FixedRowCount) {
        // Division rounded up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
        cols = std::max(1, (n + count - 1) / count);
    } else {
        const float w = inner().width;
        // The last column needs no spacing after it, so one spacing is added to the width: 320
        // wide with cells of 100 and spacing 10 gives 330 / 110 = 3. The small extra term keeps
        // rounding from losing a column that fits exactly.
        cols = std::max(1, int(std::floor((w + spacing.x + 1e-3f) / (cellSize.x + spacing.x))));
    }
    const int rows = std::max(1, (n + cols - 1) / cols);
    return {float(cols), float(rows)};
}

void GridLayoutGroup::Apply() {
    const std::vector<GameObject*> kids = LaidOutChildren();
    const Vec2 grid = GridSize(int(kids.size()));
    const int cols = int(grid.x);
    // With fewer children than columns, only the filled columns count, so childAlignment moves
    // what is there and not an empty block.
    const int usedCols = std::min<int>(cols, int(kids.size()));
    const Vec2 block(float(usedCols) * cellSize.x + float(std::max(usedCols - 1, 0)) * spacing.x,
                     grid.y * cellSize.y + (grid.y - 1) * spacing.y);
    // Only the height follows the content; the width stays, since a Flexible grid derives its
    // column count from it.
    if (fitToContent)
        if (RectTransform* own = GetComponent<RectTransform>())
            own->SetSizeWithCurrentAnchors(1, block.y + padding.z + padding.w);
    const UiRect room = inner();
    const int column = int(childAlignment) % 3, row = int(childAlignment) / 3;
    const Vec2 start(std::max(room.width - block.x, 0.0f) * float(column) * 0.5f,
                     std::max(room.height - block.y, 0.0f) * float(row) * 0.5f);
    for (size_t i = 0; i < kids.size(); ++i) {
        const int c = int(i) % cols, r = int(i) / cols;
        Place(*kids[i],
              start + Vec2(float(c) * (cellSize.x + spacing.x), float(r) * (cellSize.y + spacing.y)),
              cellSize);
    }
}

KX_REGISTER_CLASS(LayoutElement);
KX_REGISTER_CLASS(HorizontalLayoutGroup);
KX_REGISTER_CLASS(VerticalLayoutGroup);
KX_REGISTER_CLASS(GridLayoutGroup);

}  // namespace kx
