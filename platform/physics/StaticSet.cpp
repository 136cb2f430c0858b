/*
 * Stores static shapes in reusable slots and answers ray queries through a binary tree of bounding
 * boxes. Adding or removing a shape only marks the tree stale; the next query rebuilds it whole,
 * so a batch of changes costs one build. Queries walk the tree with a small explicit stack, run
 * the caller's filter on the entries of each leaf reached, and leave the exact test to shapemath.
 * Since a query may rebuild, it is not a read-only operation on the set.
 */
#include "platform/physics/StaticSet.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace {

constexpr int kLeafSize = 4;

struct RayBox {
    glm::vec3 origin, invDir;
    // Slab test limited to [0, maxT]. An origin inside the box gives tEnter = 0, and tEnter is
    // written on a miss too, so it means something only with a true result.
    bool Hit(const glm::vec3& mn, const glm::vec3& mx, float maxT, float& tEnter) const {
        const glm::vec3 t1 = (mn - origin) * invDir;
        const glm::vec3 t2 = (mx - origin) * invDir;
        const glm::vec3 lo = glm::min(t1, t2), hi = glm::max(t1, t2);
        const float enter = std::max(std::max(lo.x, lo.y), std::max(lo.z, 0.0f));
        const float exit = std::min(std::min(hi.x, hi.y), std::min(hi.z, maxT));
        tEnter = enter;
        return enter <= exit;
    }
};

RayBox MakeRay(const glm::vec3& origin, const glm::vec3& dir) {
    // A zero component would give inf * 0 = NaN for a ray lying on a slab plane; a huge finite
    // inverse keeps the slab test exact for every other ray and sane on the plane.
    auto inv = [](float d) { return std::fabs(d) < 1e-30f ? 1e30f : 1.0f / d; };
    return {origin, glm::vec3(inv(dir.x), inv(dir.y), inv(dir.z))};
}

}  // namespace

// The returned slot stays valid until Remove, but a reference from Get may not outlive the next
// Add, since entries_ can grow and move. A reused slot has each field overwritten here.
int StaticSet::Add(const shapemath::SimpleShape& shape, uint32_t collider, int layer, bool trigger) {
    int slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<int>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[slot];
    e.shape = shape;
    e.collider = collider;
    e.layer = layer;
    e.trigger = trigger;
    e.alive = true;
    shapemath::Bounds(shape, e.mn, e.mx);
    dirty_ = true;
    return slot;
}

// The entry stays in place so other slots keep their numbers. Call this once per Add: a second
// call would list the slot twice in free_ and later hand it to two shapes.
void StaticSet::Remove(int slot) {
    entries_[slot].alive = false;
    free_.push_back(slot);
    dirty_ = true;
}

// Fills node index from the range [first, first + count) of order_, reordering only within that
// range. Ten entries split into 5 and 5, then each into leaves of 2 and 3.
void StaticSet::Build(int32_t index, int32_t first, int32_t count) {
    glm::vec3 mn(INFINITY), mx(-INFINITY), cmn(INFINITY), cmx(-INFINITY);
    for (int32_t i = first; i < first + count; ++i) {
        const Entry& e = entries_[order_[i]];
        mn = glm::min(mn, e.mn);
        mx = glm::max(mx, e.mx);
        const glm::vec3 c = 0.5f * (e.mn + e.mx);
        cmn = glm::min(cmn, c);
        cmx = glm::max(cmx, c);
    }
    nodes_[index].mn = mn;
    nodes_[index].mx = mx;
    if (count <= kLeafSize) {
        nodes_[index].first = first;
        nodes_[index].count = count;
        return;
    }
    // Splits along the axis where the centres spread most; full bounds would let one large shape
    // sway the choice.
    const glm::vec3 ext = cmx - cmn;
    const int axis = ext.x > ext.y ? (ext.x > ext.z ? 0 : 2) : (ext.y > ext.z ? 1 : 2);
    const int32_t half = count / 2;
    // Only the median has to be in place, so a full sort isn't needed. The comparison uses mn +
    // mx, twice the centre, which orders the same. Splitting by count ends the recursion even if
    // the centres coincide.
    std::nth_element(order_.begin() + first, order_.begin() + first + half, order_.begin() + first + count,
                     [&](int a, int b) {
                         return entries_[a].mn[axis] + entries_[a].mx[axis] <
                                entries_[b].mn[axis] + entries_[b].mx[axis];
                     });
    // Children sit next to each other so one index finds both.
    const int32_t left = static_cast<int32_t>(nodes_.size());
    nodes_.emplace_back();
    nodes_.emplace_back();
    nodes_[index].left = left;
    Build(left, first, half);
    Build(left + 1, first + half, count - half);
}

void StaticSet::Rebuild() {
    dirty_ = false;
    order_.clear();
    nodes_.clear();
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
        if (entries_[i].alive) order_.push_back(i);
    // An empty set leaves nodes_ empty, which the queries check before touching the root.
    if (order_.empty()) return;
    // With at most one leaf per entry, a binary tree has fewer than twice as many nodes as
    // entries, so this covers the whole build.
    nodes_.reserve(order_.size() * 2);
    nodes_.emplace_back();
    Build(0, 0, static_cast<int32_t>(order_.size()));
}

// bestT, bestN and collider are left untouched when nothing is hit.
bool StaticSet::Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxT, Filter filter,
                        const void* ctx, float& bestT, glm::vec3& bestN, uint32_t& collider) {
    if (dirty_) Rebuild();
    if (nodes_.empty()) return false;
    const RayBox ray = MakeRay(origin, dir);
    float closest = maxT;
    bool found = false;
    // At most one sibling waits per level, and halving a 32-bit count gives about 30 levels, so 64
    // slots are enough.
    int32_t stack[64];
    int sp = 0;
    float t0;
    if (!ray.Hit(nodes_[0].mn, nodes_[0].mx, closest, t0)) return false;
    stack[sp++] = 0;
    while (sp > 0) {
        const Node& n = nodes_[stack[--sp]];
        if (n.left < 0) {
            for (int32_t i = n.first; i < n.first + n.count; ++i) {
                const Entry& e = entries_[order_[i]];
                if (!filter(e, ctx)) continue;
                float t;
                glm::vec3 nrm;
                // Passing closest as the limit means a hit can only be as near or nearer; at equal
                // distance the later one tested wins.
                if (shapemath::Raycast(e.shape, origin, dir, closest, t, nrm)) {
                    closest = t;
                    bestN = nrm;
                    collider = e.collider;
                    found = true;
                }
            }
            continue;
        }
        // Nearer child on top of the stack so the closest hit shrinks the ray early.
        const int32_t a = n.left, b = n.left + 1;
        float ta, tb;
        const bool ha = ray.Hit(nodes_[a].mn, nodes_[a].mx, closest, ta);
        const bool hb = ray.Hit(nodes_[b].mn, nodes_[b].mx, closest, tb);
        if (ha && hb) {
            if (ta < tb) {
                stack[sp++] = b;
                stack[sp++] = a;
            } else {
                stack[sp++] = a;
                stack[sp++] = b;
            }
        } else if (ha) {
            stack[sp++] = a;
        } else if (hb) {
            stack[sp++] = b;
        }
    }
    if (found) bestT = closest;
    return found;
}

// The range stays at maxT throughout, since farther hits must be reported too.
void StaticSet::RaycastAll(const glm::vec3& origin, const glm::vec3& dir, float maxT, Filter filter,
                           const void* ctx,
                           const std::function<void(float, const glm::vec3&, uint32_t)>& out) {
    if (dirty_) Rebuild();
    if (nodes_.empty()) return;
    const RayBox ray = MakeRay(origin, dir);
    int32_t stack[64];
    int sp = 0;
    stack[sp++] = 0;
    while (sp > 0) {
        const Node& n = nodes_[stack[--sp]];
        float te;
        if (!ray.Hit(n.mn, n.mx, maxT, te)) continue;
        if (n.left >= 0) {
            stack[sp++] = n.left;
            stack[sp++] = n.left + 1;
            continue;
        }
        for (int32_t i = n.first; i < n.first + n.count; ++i) {
            const Entry& e = entries_[order_[i]];
            if (!filter(e, ctx)) continue;
            float t;
            glm::vec3 nrm;
            // out runs while n still refers into nodes_, so it must not change the set and then
            // query it, which would rebuild the tree under this loop.
            if (shapemath::Raycast(e.shape, origin, dir, maxT, t, nrm)) out(t, nrm, e.collider);
        }
    }
}

}  // namespace kx
