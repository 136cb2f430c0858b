#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/physics/ShapeMath.h"

namespace kx {

// Static boxes, spheres and capsules (the city: buildings, props, ground) in a bounding-volume tree
// of their own, queried with exact ray and overlap tests. Bullet keeps them too, for the contacts of
// moving bodies; rays and controller moves ask this set instead, which is several times cheaper.
class StaticSet {
public:
    struct Entry {
        shapemath::SimpleShape shape;
        uint32_t collider = 0;  // collider index in the world
        int layer = 0;
        bool trigger = false;
        bool alive = false;
        glm::vec3 mn{0.0f}, mx{0.0f};
    };

    int Add(const shapemath::SimpleShape& shape, uint32_t collider, int layer, bool trigger);
    void Remove(int slot);
    void SetLayer(int slot, int layer) { entries_[slot].layer = layer; }
    void SetTrigger(int slot, bool trigger) { entries_[slot].trigger = trigger; }
    const Entry& Get(int slot) const { return entries_[slot]; }
    size_t Size() const { return entries_.size() - free_.size(); }

    // Admission test before the exact shape test (layer mask, trigger policy).
    using Filter = bool (*)(const Entry&, const void* ctx);

    // Closest hit in [0, maxT]; dir is unit length.
    bool Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxT, Filter filter, const void* ctx,
                 float& t, glm::vec3& normal, uint32_t& collider);
    // Every hit in [0, maxT], in no order.
    void RaycastAll(const glm::vec3& origin, const glm::vec3& dir, float maxT, Filter filter, const void* ctx,
                    const std::function<void(float t, const glm::vec3& normal, uint32_t collider)>& out);
    // Calls out(slot) for the entries whose bounds overlap the box.
    template <class Out>
    void QueryBounds(const glm::vec3& mn, const glm::vec3& mx, Out&& out);

private:
    struct Node {
        glm::vec3 mn, mx;
        int32_t left = -1;  // inner node: index of first child (second = left + 1); leaf: -1
        int32_t first = 0;  // leaf: first index into order_
        int32_t count = 0;
    };
    void Rebuild();
    void Build(int32_t index, int32_t first, int32_t count);

    std::vector<Entry> entries_;
    std::vector<int> free_;
    std::vector<int> order_;
    std::vector<Node> nodes_;
    bool dirty_ = false;
};

template <class Out>
void StaticSet::QueryBounds(const glm::vec3& mn, const glm::vec3& mx, Out&& out) {
    if (dirty_) Rebuild();
    if (nodes_.empty()) return;
    auto apart = [&](const glm::vec3& a, const glm::vec3& b) {
        return a.x > mx.x || b.x < mn.x || a.y > mx.y || b.y < mn.y || a.z > mx.z || b.z < mn.z;
    };
    int32_t stack[64];
    int sp = 0;
    stack[sp++] = 0;
    while (sp > 0) {
        const Node& n = nodes_[stack[--sp]];
        if (apart(n.mn, n.mx)) continue;
        if (n.left >= 0) {
            stack[sp++] = n.left;
            stack[sp++] = n.left + 1;
            continue;
        }
        for (int32_t i = n.first; i < n.first + n.count; ++i) {
            const Entry& e = entries_[order_[i]];
            if (!apart(e.mn, e.mx)) out(order_[i]);
        }
    }
}

}  // namespace kx
