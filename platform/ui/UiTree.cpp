#include "platform/ui/UiTree.h"

#include <algorithm>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace kx {

namespace {

int ComponentIndex(const Component& c) {
    const GameObject& go = *c.gameObject();
    for (int i = 0; i < go.componentCount(); ++i)
        if (go.GetComponentAt(i) == &c) return i;
    return -1;
}

int Depth(const Transform* t) {
    int d = 0;
    for (; t->parent(); t = t->parent()) ++d;
    return d;
}

// Whether a walk down the tree (an object before its children, children and components in order)
// meets group a before group b.
bool WalkedBefore(const LayoutGroup* a, const LayoutGroup* b) {
    const Transform* ta = a->transform();
    const Transform* tb = b->transform();
    if (ta == tb) return ComponentIndex(*a) < ComponentIndex(*b);
    int da = Depth(ta), db = Depth(tb);
    for (; da > db; --da) {
        ta = ta->parent();
        if (ta == tb) return false;  // b is above a
    }
    for (; db > da; --db) {
        tb = tb->parent();
        if (tb == ta) return true;
    }
    while (ta->parent() != tb->parent()) {
        ta = ta->parent();
        tb = tb->parent();
    }
    return ta->GetSiblingIndex() < tb->GetSiblingIndex();
}

// The groups of a layout pass, kept so a frame reuses the buffer.
std::vector<LayoutGroup*>& Picked() {
    static std::vector<LayoutGroup*> picked;
    return picked;
}

void BuildObject(GameObject& go, const UiPlacement& place, UiMesh& mesh) {
    if (!go.activeInHierarchy()) return;
    const RectMask* mask = go.GetComponent<RectMask>();
    const bool masking = mask && mask->enabled();
    const UiMatrix& m = place.matrix;
    const UiRect& r = place.rect;
    if (masking) mesh.PushClip(Bounds(m, r));
    const size_t first = mesh.vertices.size();
    for (Graphic* g : go.GetComponents<Graphic>()) {
        if (!g->enabled()) continue;
        mesh.SetMatrix(m);
        g->Populate(mesh, r);
    }
    for (UiMeshModifier* mod : go.GetComponents<UiMeshModifier>())
        if (mod->enabled() && mesh.vertices.size() > first)
            mod->ModifyMesh(std::span<UiVertex>(mesh.vertices.data() + first, mesh.vertices.size() - first),
                            r, m);
    for (Transform* c : go.transform()->children())
        BuildObject(*c->gameObject(), RectTransform::PlaceIn(place, *c->gameObject()), mesh);
    if (masking) mesh.PopClip();
}

void RaycastObject(GameObject& go, const UiPlacement& place, Vec2 p, Graphic*& hit) {
    if (!go.activeInHierarchy()) return;
    const RectMask* mask = go.GetComponent<RectMask>();
    const bool masking = mask && mask->enabled();
    const bool inside = place.rect.Contains(Apply(glm::inverse(place.matrix), p));
    if (masking && !inside) return;
    if (inside)  // by index: no list of the object's graphics per pointer test
        for (int i = 0; i < go.componentCount(); ++i)
            if (auto* g = dynamic_cast<Graphic*>(go.GetComponentAt(i)); g && g->enabled() && g->raycastTarget)
                hit = g;
    for (Transform* c : go.transform()->children())
        RaycastObject(*c->gameObject(), RectTransform::PlaceIn(place, *c->gameObject()), p, hit);
}

}  // namespace

void UiTree::UpdateLayouts(Canvas& canvas) {
    // The enabled groups below the canvas in the order a walk down its tree meets them: the HUD's
    // hundreds of objects hold a few groups.
    std::vector<LayoutGroup*>& picked = Picked();
    picked.clear();
    const Transform* root = canvas.transform();
    for (LayoutGroup* g : LayoutGroup::Enabled())
        if (g->transform()->IsChildOf(root)) picked.push_back(g);
    std::sort(picked.begin(), picked.end(), WalkedBefore);
    for (LayoutGroup* g : picked) g->Apply();
}

void UiTree::Build(Canvas& canvas, UiMesh& mesh) {
    mesh.scaleFactor = canvas.scaleFactor();
    BuildObject(*canvas.gameObject(), RectTransform::PlacementOf(*canvas.gameObject()), mesh);
}

Graphic* UiTree::Raycast(Canvas& canvas, Vec2 canvasPoint) {
    Graphic* hit = nullptr;
    RaycastObject(*canvas.gameObject(), RectTransform::PlacementOf(*canvas.gameObject()), canvasPoint, hit);
    return hit;
}

}  // namespace kx
