#include "platform/ui/UiTree.h"

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace kx {

namespace {

void Layouts(GameObject& go) {
    if (!go.activeInHierarchy()) return;
    for (int i = 0; i < go.componentCount(); ++i)  // by index: no list per object per frame
        if (auto* g = dynamic_cast<LayoutGroup*>(go.GetComponentAt(i)); g && g->enabled()) g->Apply();
    for (Transform* c : go.transform()->children()) Layouts(*c->gameObject());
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
    Layouts(*canvas.gameObject());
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
