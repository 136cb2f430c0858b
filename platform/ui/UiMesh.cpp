/*
 * Collects triangles in canvas space and groups them into batches as they arrive. Triangle places
 * each vertex with the current matrix and adds it to the batch Current returns; Quad goes through
 * Triangle. Matrix, texture and clip must be set first, since they affect only later triangles.
 */
#include "platform/ui/UiMesh.h"

#include <algorithm>

namespace kx {

void UiMesh::PushClip(const UiRect& r) {
    UiRect c = r;
    if (!clips_.empty()) {
        const UiRect& o = clips_.back();
        const Vec2 lo = glm::max(o.min(), r.min()), hi = glm::min(o.max(), r.max());
        // Clips that don't overlap leave zero size, not a negative one: 0 to 100 with 150 to 200
        // gives width 0.
        c = {lo.x, lo.y, std::max(hi.x - lo.x, 0.0f), std::max(hi.y - lo.y, 0.0f)};
    }
    clips_.push_back(c);
}

void UiMesh::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

UiBatch& UiMesh::Current() {
    const bool isClipped = !clips_.empty();
    if (!batches.empty()) {
        UiBatch& b = batches.back();
        // Only the last batch may be continued; joining an earlier one would change the drawing
        // order and break its contiguous vertex range.
        if (b.texture == texture_ && b.clipped == isClipped && (!isClipped || b.clip == clips_.back()))
            return b;
    }
    UiBatch b;
    b.texture = texture_;
    b.clipped = isClipped;
    if (isClipped) b.clip = clips_.back();
    b.first = vertices.size();
    batches.push_back(b);
    return batches.back();
}

void UiMesh::Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    // Blended at alpha 0 it changes no pixel, yet a software rasteriser would blend every one of
    // them (a finished fade covers the whole screen).
    if (a.color.w <= 0.0f && b.color.w <= 0.0f && c.color.w <= 0.0f) return;
    // Fetched after the alpha test, so an invisible triangle opens no empty batch.
    UiBatch& batch = Current();
    for (const UiVertex* v : {&a, &b, &c}) {
        UiVertex placed = *v;
        placed.position = Apply(matrix_, v->position);
        vertices.push_back(placed);
    }
    batch.count += 3;
}

void UiMesh::Quad(const UiRect& r, const Vec4& uv, const Color& color) {
    // Positions grow upwards but v downwards, so the bottom corners take uv.w.
    const UiVertex bl{{r.x, r.y}, {uv.x, uv.w}, color};
    const UiVertex br{{r.x + r.width, r.y}, {uv.z, uv.w}, color};
    const UiVertex tr{{r.x + r.width, r.y + r.height}, {uv.z, uv.y}, color};
    const UiVertex tl{{r.x, r.y + r.height}, {uv.x, uv.y}, color};
    Triangle(bl, br, tr);
    Triangle(bl, tr, tl);
}

void UiMesh::Clear() {
    vertices.clear();
    batches.clear();
    clips_.clear();
    matrix_ = UiMatrix(1.0f);
    texture_ = {};
}

}  // namespace kx
