/*
 * Answers ray, sphere sweep and sphere overlap queries against the colliders of a world. Raycast,
 * RaycastAll and OverlapSphere search two stores, the static set m.fast and the tree of Bullet
 * objects, whose parts are visited through ForEachPart, and merge what both find. RaycastReference
 * and SphereCast ask Bullet's own world instead. These queries share one kind of filter, built
 * from the caller's mask cut down to kDefaultRaycastLayers, and collider index 0 stands for no
 * hit. Distances are world units along a unit direction.
 */
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <cmath>

#include "platform/Layers.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace kx {
namespace {

// Rays of "infinite" length stop here: far beyond any city.
constexpr float kLongest = 1.0e5f;
// A hit at the very start of a ray or sweep means the query started inside or touching the thing.
constexpr float kStartEpsilon = 1e-5f;

struct QueryFilter {
    uint32_t mask;
    bool triggers;
    // Layer n is admitted by bit n of the mask: a mask of 5 lets layers 0 and 2 through. Triggers
    // also need the query's consent.
    bool Admit(int layer, bool trigger) const { return ((mask >> layer) & 1u) && (triggers || !trigger); }
};

bool AdmitEntry(const StaticSet::Entry& e, const void* ctx) {
    return static_cast<const QueryFilter*>(ctx)->Admit(e.layer, e.trigger);
}

// Broadphase filter of Bullet's query callbacks: plain colliders by layer and trigger; bodies pass
// and their parts are filtered per hit.
bool AdmitProxy(const PhysicsWorld::Impl& m, const QueryFilter& f, const btBroadphaseProxy* proxy) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // A positive user index names a single collider, a negative one a body; an object with index 0
    // is refused.
    if (o->getUserIndex() > 0) {
        const ColliderRec& c = m.colliders[static_cast<uint32_t>(o->getUserIndex())];
        return f.Admit(c.layer, c.trigger);
    }
    return o->getUserIndex() < 0;
}

// The collider a query hit belongs to, or 0 when it is disabled or filtered out.
uint32_t AdmitHit(const PhysicsWorld::Impl& m, const QueryFilter& f, const btCollisionObject* o,
                  const btCollisionWorld::LocalShapeInfo* part) {
    const uint32_t ci = m.ColliderOf(o, part ? part->m_triangleIndex : -1);
    if (!ci) return 0;
    const ColliderRec& c = m.colliders[ci];
    return c.enabled && f.Admit(c.layer, c.trigger) ? ci : 0;
}

// Makes dir a unit vector and caps maxDistance in place; false means there is nothing to search.
// (3, 0, 4) becomes (0.6, 0, 0.8) while maxDistance keeps its value, so a longer direction does
// not reach further.
bool Normalise(const glm::vec3& dir, float& maxDistance, glm::vec3& unit) {
    const float len = glm::length(dir);
    // Written as a negated comparison so that a NaN length fails it too; NaN in maxDistance needs
    // its own test because it would pass the <= 0 check unnoticed.
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    if (std::isnan(maxDistance) || maxDistance <= 0.0f) return false;
    maxDistance = std::min(maxDistance, kLongest);
    unit = dir / len;
    return true;
}

// Exact ray test of one collider part; false if it misses or the ray starts inside it.
bool RayPart(const PhysicsWorld::Impl& m, uint32_t ci, const btCollisionObject* o,
             const btCollisionShape* shape, const btTransform& xf, const glm::vec3& origin,
             const glm::vec3& dir, float maxT, float& t, glm::vec3& normal) {
    const ColliderRec& c = m.colliders[ci];
    if (m.IsSimple(c)) return shapemath::Raycast(m.Simple(c, ToPose(xf)), origin, dir, maxT, t, normal);
    // The segment ends at maxT, so Bullet's hit fraction times maxT is the distance: 0.25 of 40 is
    // 10.
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxT);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    // Meshes are hit from their front side only, so a ray from inside a closed mesh passes out.
    cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(o), shape, xf, cb);
    if (!cb.hasHit() || cb.m_closestHitFraction * maxT < kStartEpsilon) return false;
    t = cb.m_closestHitFraction * maxT;
    normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    return true;
}

// Walks the query tree along a ray, nearest hit first, shrinking the ray as hits come in.
template <class Leaf>
void WalkRay(const btDbvt& tree, const glm::vec3& origin, const glm::vec3& dir, float& maxT, Leaf&& leaf) {
    if (!tree.m_root) return;
    // A zero component would divide to infinity, and infinity times a zero offset is NaN; a huge
    // finite value keeps the slab test ordered.
    auto inv = [](float d) { return std::fabs(d) < 1e-30f ? 1e30f : 1.0f / d; };
    const glm::vec3 invDir(inv(dir.x), inv(dir.y), inv(dir.z));
    const btDbvtNode* stack[128];
    int sp = 0;
    stack[sp++] = tree.m_root;
    while (sp > 0) {
        const btDbvtNode* n = stack[--sp];
        const glm::vec3 mn = ToGlm(n->volume.Mins()), mx = ToGlm(n->volume.Maxs());
        const glm::vec3 t1 = (mn - origin) * invDir, t2 = (mx - origin) * invDir;
        const glm::vec3 lo = glm::min(t1, t2), hi = glm::max(t1, t2);
        // Distances at which the ray enters and leaves the node's box. maxT is read anew for each
        // node, so a hit the leaf stored in it prunes the rest: with a hit at 1.5, a box entered
        // at 2 is skipped.
        const float enter = std::max(std::max(lo.x, lo.y), std::max(lo.z, 0.0f));
        const float exit = std::min(std::min(hi.x, hi.y), std::min(hi.z, maxT));
        if (enter > exit) continue;
        if (n->isleaf()) {
            leaf(static_cast<const btCollisionObject*>(n->data));
        } else if (sp + 2 <= 128) {
            // childs[1] is popped first whatever the ray's direction, so leaves don't come in
            // order of distance and a leaf must compare its hit with the best so far.
            stack[sp++] = n->childs[0];
            stack[sp++] = n->childs[1];
        }
    }
}

}  // namespace

// Appends the objects whose tree boxes meet the given box; out is not cleared, and the boxes are a
// rough test, so callers still check the shapes. The controller's Gather uses it as well.
void PhysicsWorld::Impl::GatherTree(const glm::vec3& mn, const glm::vec3& mx,
                                    std::vector<const btCollisionObject*>& out) {
    struct Collect : btDbvt::ICollide {
        std::vector<const btCollisionObject*>* out;
        void Process(const btDbvtNode* n) override {
            out->push_back(static_cast<const btCollisionObject*>(n->data));
        }
    } collect;
    collect.out = &out;
    if (tree.m_root) tree.collideTV(tree.m_root, btDbvtVolume::FromMM(ToBt(mn), ToBt(mx)), collect);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           uint32_t mask, RaycastHitInfo* hit, bool queryTriggers) {
    Impl& m = *impl_;
    glm::vec3 dir;
    if (!Normalise(direction, maxDistance, dir)) return false;
    const QueryFilter f{mask & Layers::kDefaultRaycastLayers, queryTriggers};
    // Shared by both searches and shrunk by each hit: the static set goes first, so the tree walk
    // below starts with a ray cut to the nearest static hit. At equal distance the static hit
    // stays, as the tree needs t < best.
    float best = maxDistance;
    glm::vec3 bestN(0.0f);
    uint32_t bestC = 0;
    {
        float t;
        glm::vec3 n;
        uint32_t c;
        if (m.fast.Raycast(origin, dir, best, AdmitEntry, &f, t, n, c)) {
            best = t;
            bestN = n;
            bestC = c;
        }
    }
    WalkRay(m.tree, origin, dir, best, [&](const btCollisionObject* o) {
        m.ForEachPart(o, [&](uint32_t ci, const btCollisionObject* obj, const btCollisionShape* shape,
                             const btTransform& xf) {
            const ColliderRec& c = m.colliders[ci];
            if (!c.enabled || !f.Admit(c.layer, c.trigger)) return;
            float t;
            glm::vec3 n;
            if (RayPart(m, ci, obj, shape, xf, origin, dir, best, t, n) && t < best) {
                best = t;
                bestN = n;
                bestC = ci;
            }
        });
    });
    if (!bestC) return false;
    if (hit) {
        hit->distance = best;
        hit->point = origin + dir * best;
        hit->normal = bestN;
        hit->collider = m.IdOf(bestC);
        hit->body = m.colliders[bestC].body ? m.BodyIdOf(m.colliders[bestC].body) : BodyId{};
    }
    return true;
}

std::vector<RaycastHitInfo> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                     float maxDistance, uint32_t mask, bool queryTriggers) {
    Impl& m = *impl_;
    std::vector<RaycastHitInfo> hits;
    glm::vec3 dir;
    if (!Normalise(direction, maxDistance, dir)) return hits;
    const QueryFilter f{mask & Layers::kDefaultRaycastLayers, queryTriggers};
    auto add = [&](float t, const glm::vec3& n, uint32_t ci) {
        RaycastHitInfo h;
        h.distance = t;
        h.point = origin + dir * t;
        h.normal = n;
        h.collider = m.IdOf(ci);
        h.body = m.colliders[ci].body ? m.BodyIdOf(m.colliders[ci].body) : BodyId{};
        hits.push_back(h);
    };
    m.fast.RaycastAll(origin, dir, maxDistance, AdmitEntry, &f, add);
    // Nothing writes to this copy, so unlike in Raycast the ray keeps its full length and things
    // behind the first hit are found too.
    float limit = maxDistance;
    WalkRay(m.tree, origin, dir, limit, [&](const btCollisionObject* o) {
        m.ForEachPart(o, [&](uint32_t ci, const btCollisionObject* obj, const btCollisionShape* shape,
                             const btTransform& xf) {
            const ColliderRec& c = m.colliders[ci];
            if (!c.enabled || !f.Admit(c.layer, c.trigger)) return;
            float t;
            glm::vec3 n;
            if (RayPart(m, ci, obj, shape, xf, origin, dir, maxDistance, t, n)) add(t, n, ci);
        });
    });
    // Nearest first; equal distances fall back to the colliders' serial, so the order does not
    // depend on which store or branch gave the hit first.
    std::sort(hits.begin(), hits.end(), [&](const RaycastHitInfo& a, const RaycastHitInfo& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return m.colliders[a.collider.index].serial < m.colliders[b.collider.index].serial;
    });
    return hits;
}

// Same arguments and filter as Raycast, answered by Bullet's ray test alone, without m.fast or
// m.tree. The callback ignores hits at the start and filters parts as they come in.
bool PhysicsWorld::RaycastReference(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                    uint32_t mask, RaycastHitInfo* hit, bool queryTriggers) {
    Impl& m = *impl_;
    glm::vec3 dir;
    if (!Normalise(direction, maxDistance, dir)) return false;
    struct Closest : btCollisionWorld::ClosestRayResultCallback {
        const PhysicsWorld::Impl* m;
        QueryFilter f;
        uint32_t collider = 0;
        Closest(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override { return AdmitProxy(*m, f, proxy); }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            // The fraction is scaled to a distance first: 1e-7 of a 50 unit ray is 5e-6, below the
            // limit. Returning the unchanged closest fraction tells Bullet to go on as if nothing
            // was hit.
            if (r.m_hitFraction * (m_rayToWorld - m_rayFromWorld).length() < kStartEpsilon)
                return m_closestHitFraction;
            const uint32_t ci = AdmitHit(*m, f, r.m_collisionObject, r.m_localShapeInfo);
            if (!ci) return m_closestHitFraction;
            collider = ci;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
        }
    };
    const btVector3 a = ToBt(origin), b = ToBt(origin + dir * maxDistance);
    Closest cb(a, b);
    // Both fields must be filled before rayTest, which calls needsCollision and so reads them.
    cb.m = &m;
    cb.f = {mask & Layers::kDefaultRaycastLayers, queryTriggers};
    cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    m.world->rayTest(a, b, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    if (hit) {
        hit->distance = cb.m_closestHitFraction * maxDistance;
        hit->point = ToGlm(cb.m_hitPointWorld);
        hit->normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
        hit->collider = m.IdOf(cb.collider);
        hit->body = m.colliders[cb.collider].body ? m.BodyIdOf(m.colliders[cb.collider].body) : BodyId{};
    }
    return true;
}

bool PhysicsWorld::Linecast(const glm::vec3& from, const glm::vec3& to, uint32_t mask, RaycastHitInfo* hit,
                            bool queryTriggers) {
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    // Equal points give no ray; the negated form also catches NaN. The length goes on as
    // maxDistance, so things beyond the end point are not reported.
    if (!(len > 0.0f)) return false;
    return Raycast(from, d, len, mask, hit, queryTriggers);
}

// Sweeps a sphere from origin and reports the first thing it meets. Things already overlapping at
// the start are passed over, so a caller who cares about them needs OverlapSphere too.
bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              float maxDistance, uint32_t mask, RaycastHitInfo* hit, bool queryTriggers) {
    Impl& m = *impl_;
    glm::vec3 dir;
    if (!Normalise(direction, maxDistance, dir) || !(radius > 0.0f)) return false;
    const QueryFilter f{mask & Layers::kDefaultRaycastLayers, queryTriggers};
    struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
        const PhysicsWorld::Impl* m;
        QueryFilter f;
        uint32_t collider = 0;
        Sweep(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override { return AdmitProxy(*m, f, proxy); }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            // Here the limit applies to the fraction itself, so it grows with the sweep: over 100
            // units it is 0.001.
            if (r.m_hitFraction < kStartEpsilon)
                return m_closestHitFraction;  // already overlapping at the start
            const uint32_t ci = AdmitHit(*m, f, r.m_hitCollisionObject, r.m_localShapeInfo);
            if (!ci) return m_closestHitFraction;
            collider = ci;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
        }
    };
    const btVector3 a = ToBt(origin), b = ToBt(origin + dir * maxDistance);
    Sweep cb(a, b);
    cb.m = &m;
    cb.f = f;
    btSphereShape sphere(radius);
    m.world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), a),
                             btTransform(btQuaternion::getIdentity(), b), cb);
    if (!cb.hasHit() || !cb.collider) return false;
    if (hit) {
        // How far the centre travels, not how far the point is: radius 0.5 sent straight at a wall
        // 10 away gives 9.5.
        hit->distance = cb.m_closestHitFraction * maxDistance;
        hit->point = ToGlm(cb.m_hitPointWorld);
        hit->normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
        hit->collider = m.IdOf(cb.collider);
        hit->body = m.colliders[cb.collider].body ? m.BodyIdOf(m.colliders[cb.collider].body) : BodyId{};
    }
    return true;
}

std::vector<ColliderId> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, uint32_t mask,
                                                    bool queryTriggers) {
    Impl& m = *impl_;
    std::vector<uint32_t> found;
    // A radius of 0 is allowed and asks what contains the point; a negative or NaN radius finds
    // nothing.
    if (!(radius >= 0.0f) || !std::isfinite(center.x + center.y + center.z)) return {};
    const QueryFilter f{mask & Layers::kDefaultRaycastLayers, queryTriggers};
    const glm::vec3 mn = center - glm::vec3(radius), mx = center + glm::vec3(radius);
    m.fast.QueryBounds(mn, mx, [&](int slot) {
        const StaticSet::Entry& e = m.fast.Get(slot);
        if (f.Admit(e.layer, e.trigger) && shapemath::SphereOverlap(center, radius, e.shape))
            found.push_back(e.collider);
    });
    std::vector<const btCollisionObject*> objects;
    m.GatherTree(mn, mx, objects);
    // Bullet's probe gets a tiny radius at least, even for a point query; simple shapes are tested
    // with the radius as given.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    for (const btCollisionObject* o : objects) {
        m.ForEachPart(o, [&](uint32_t ci, const btCollisionObject* obj, const btCollisionShape* shape,
                             const btTransform& xf) {
            const ColliderRec& c = m.colliders[ci];
            if (!c.enabled || !f.Admit(c.layer, c.trigger)) return;
            if (m.IsSimple(c)) {
                if (shapemath::SphereOverlap(center, radius, m.Simple(c, ToPose(xf)))) found.push_back(ci);
                return;
            }
            struct Any : btCollisionWorld::ContactResultCallback {
                bool touched = false;
                btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                         const btCollisionObjectWrapper*, int, int) override {
                    // Touching at distance 0 counts here, unlike in the controller's trigger test,
                    // which needs a real overlap.
                    if (cp.getDistance() <= 0.0f) touched = true;
                    return 0;
                }
            } any;
            btCollisionObject part;
            part.setCollisionShape(const_cast<btCollisionShape*>(shape));
            part.setWorldTransform(xf);
            (void)obj;
            m.world->contactPairTest(&probe, &part, any);
            if (any.touched) found.push_back(ci);
        });
    }
    // Equal indices share a serial and so end up side by side, as unique requires; the caller gets
    // an order independent of the search.
    std::sort(found.begin(), found.end(),
              [&](uint32_t a, uint32_t b) { return m.colliders[a].serial < m.colliders[b].serial; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<ColliderId> ids;
    ids.reserve(found.size());
    for (uint32_t ci : found) ids.push_back(m.IdOf(ci));
    return ids;
}

// Builds the full list and asks whether it is empty, so it costs as much as OverlapSphere and
// filters the same way.
bool PhysicsWorld::CheckSphere(const glm::vec3& center, float radius, uint32_t mask, bool queryTriggers) {
    return !OverlapSphere(center, radius, mask, queryTriggers).empty();
}

}  // namespace kx
