/*
 * Creates, configures and moves capsule characters, and keeps track of the triggers they are
 * inside. A move gathers the nearby solids and triggers once, runs its passes against the solids,
 * then stores flags, grounding and velocity, places the collider and compares triggers at the
 * final position. A teleport skips the passes and leaves the motion state alone. The working lists
 * belong to the world and are cleared whenever a Mover is built, so two Movers for one world must
 * not be in use together. Trigger changes are queued in the world's pending list, which
 * CollectNotices empties.
 */
#include <algorithm>
#include <cmath>

#include "platform/Layers.h"
#include "platform/physics/PhysicsWorldImpl.h"

// The capsule controller: collide-and-slide by small sub-moves, each followed by pushing the capsule
// out of what it overlaps. A move runs three passes the way a walking character needs them: lift by
// the step offset, move sideways, then drop by the lift plus the wanted vertical move. If the drop
// lands on ground steeper than the slope limit, the move is redone without the lift.
namespace kx {
namespace {

// A sub-move covers at most half a radius until this cap is reached; past it the sub-moves grow
// longer instead of more numerous. With radius 0.5 that is 0.25 each, up to a motion of 8 units.
constexpr int kMaxSubMoves = 32;
constexpr int kResolveIterations = 4;
constexpr float kPushSlack = 1e-4f;  // pushed a hair beyond the contact so the next test starts clear

enum class PassKind { Lift, Up, Side, Down };

// center is an offset from the controller's position; halfSegment is the distance from the
// capsule's middle to either end sphere's centre. Height 2 and radius 0.5 give 0.5; a height under
// twice the radius gives 0, a plain sphere.
struct CapsuleDims {
    glm::vec3 center;
    float radius, halfSegment, height;
};

struct Touch {
    uint32_t collider = 0;
    shapemath::Contact contact;
};

struct Mover {
    PhysicsWorld::Impl& m;
    uint32_t self;
    const ControllerDesc& desc;
    CapsuleDims dims;
    std::vector<Candidate>& candidates;
    std::vector<Candidate>& triggers;
    float cosLimit;
    // World height of the capsule's bottom before the move, the zero from which step heights are
    // measured. MoveController must set it before the first pass.
    float feetStart;
    uint32_t flags = 0;
    std::vector<ControllerHitInfo>& hits;
    std::vector<uint32_t>& hitColliders;
    // Read by MoveController to accept or redo a lifted move. It stays set once the drop met
    // ground, so a redo has to reset it.
    bool downGround = false;
    glm::vec3 downGroundNormal{0.0f};
    float downRise = -INFINITY;  // highest ground met in the drop, above the feet at the start
    // Bullet stand-in for the capsule, made only when a hull or mesh is near.
    std::unique_ptr<btCapsuleShape> probeShape;
    // Declared after probeShape so that it is destroyed first, as it holds a plain pointer to that
    // shape.
    std::unique_ptr<btCollisionObject> probe;

    Mover(PhysicsWorld::Impl& world, uint32_t index, const ControllerDesc& d)
        : m(world),
          self(index),
          desc(d),
          dims{d.center, d.radius, std::max(0.0f, d.height * 0.5f - d.radius), d.height},
          candidates(world.scratchSolids),
          triggers(world.scratchTriggers),
          cosLimit(std::cos(glm::radians(std::clamp(d.slopeLimit, 0.0f, 90.0f)))),
          feetStart(0.0f),
          hits(world.scratchHits),
          hitColliders(world.scratchHitColliders) {
        candidates.clear();
        triggers.clear();
        hits.clear();
        hitColliders.clear();
    }

    btCollisionObject& Probe() {
        if (!probe) {
            probeShape = std::make_unique<btCapsuleShape>(dims.radius, 2.0f * dims.halfSegment);
            probe = std::make_unique<btCollisionObject>();
            probe->setCollisionShape(probeShape.get());
        }
        return *probe;
    }

    void Segment(const glm::vec3& p, glm::vec3& a, glm::vec3& b) const {
        const glm::vec3 c = p + dims.center;
        a = c - glm::vec3(0.0f, dims.halfSegment, 0.0f);
        b = c + glm::vec3(0.0f, dims.halfSegment, 0.0f);
    }

    // Everything the move may touch, solids and triggers, found once for the whole move.
    void Gather(const glm::vec3& from, const glm::vec3& to) {
        // The passes can leave the straight path: a lift raises the capsule by stepOffset and
        // contacts push it aside. The box is widened for this, since nothing is gathered again
        // during the move. Radius 0.5, step 0.3 and skin 0.08 give 0.96.
        const float grow = dims.radius + desc.stepOffset + desc.skinWidth + 0.05f;
        const glm::vec3 c0 = from + dims.center, c1 = to + dims.center;
        const glm::vec3 ext(grow, dims.halfSegment + grow, grow);
        const glm::vec3 mn = glm::min(c0, c1) - ext, mx = glm::max(c0, c1) + ext;
        const int layer = m.colliders[self].layer;
        m.fast.QueryBounds(mn, mx, [&](int slot) {
            const StaticSet::Entry& e = m.fast.Get(slot);
            if (!Layers::Collide(layer, e.layer)) return;
            Candidate cand;
            cand.collider = e.collider;
            cand.simple = true;
            cand.shape = e.shape;
            cand.mn = e.mn;
            cand.mx = e.mx;
            (e.trigger ? triggers : candidates).push_back(cand);
        });
        std::vector<const btCollisionObject*>& objects = m.scratchObjects;
        objects.clear();
        m.GatherTree(mn, mx, objects);
        for (const btCollisionObject* o : objects) {
            m.ForEachPart(o, [&](uint32_t ci, const btCollisionObject* obj, const btCollisionShape* shape,
                                 const btTransform& xf) {
                const ColliderRec& c = m.colliders[ci];
                // The controller's own collider can turn up in the tree; left in, the capsule
                // would push itself away from where it stands.
                if (ci == self || !c.enabled || !Layers::Collide(layer, c.layer)) return;
                Candidate cand;
                cand.collider = ci;
                cand.object = obj;
                cand.btShape = shape;
                cand.transform = xf;
                btVector3 a, b;
                shape->getAabb(xf, a, b);
                cand.mn = ToGlm(a);
                cand.mx = ToGlm(b);
                if (m.IsSimple(c)) {
                    cand.simple = true;
                    cand.shape = m.Simple(c, ToPose(xf));
                }
                (c.trigger ? triggers : candidates).push_back(cand);
            });
        }
    }

    shapemath::Contact BulletContact(const Candidate& cand, const glm::vec3& p, float margin) {
        struct Deepest : btCollisionWorld::ContactResultCallback {
            const btCollisionObject* probe;
            shapemath::Contact best;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                const float depth = -cp.getDistance();
                if (best.touching && depth <= best.depth) return 0;
                // Bullet may hand the pair over in either order, and its normal points from B to
                // A. When the probe is B the normal is flipped and the point is read from A, the
                // part's side.
                const bool probeIsA = w0->getCollisionObject() == probe;
                best.touching = true;
                best.depth = depth;
                best.normal = ToGlm(cp.m_normalWorldOnB) * (probeIsA ? 1.0f : -1.0f);
                best.point = ToGlm(probeIsA ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
                best.surfaceNormal = best.normal;
                return 0;
            }
        } cb;
        btCollisionObject& pr = Probe();
        cb.probe = &pr;
        cb.m_closestDistanceThreshold = margin;
        pr.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(p + dims.center)));
        btCollisionObject part;
        part.setCollisionShape(const_cast<btCollisionShape*>(cand.btShape));
        part.setWorldTransform(cand.transform);
        m.world->contactPairTest(&pr, &part, cb);
        if (cb.best.touching && glm::dot(cb.best.normal, cb.best.normal) > 0.0f)
            cb.best.surfaceNormal = cb.best.normal = glm::normalize(cb.best.normal);
        return cb.best;
    }

    // Finds the contact that overlaps most with the capsule at p. out is written just when the
    // result is true.
    bool Deepest(const glm::vec3& p, Touch& out) {
        glm::vec3 a, b;
        Segment(p, a, b);
        bool any = false;
        const glm::vec3 c0 = p + dims.center;
        const glm::vec3 ext(dims.radius, dims.halfSegment + dims.radius, dims.radius);
        const glm::vec3 mn = c0 - ext, mx = c0 + ext;
        for (const Candidate& cand : candidates) {
            if (cand.mn.x > mx.x || cand.mx.x < mn.x || cand.mn.y > mx.y || cand.mx.y < mn.y ||
                cand.mn.z > mx.z || cand.mx.z < mn.z)
                continue;
            const shapemath::Contact c = cand.simple
                                             ? shapemath::CapsuleContact(a, b, dims.radius, cand.shape, 0.0f)
                                             : BulletContact(cand, p, 0.0f);
            if (!c.touching || c.depth <= 1e-6f) continue;
            if (!any || c.depth > out.contact.depth) {
                out = {cand.collider, c};
                any = true;
            }
        }
        return any;
    }

    void Record(const Touch& t, const glm::vec3& moveDir, float moveLength) {
        if (std::find(hitColliders.begin(), hitColliders.end(), t.collider) != hitColliders.end()) return;
        hitColliders.push_back(t.collider);
        hits.push_back({m.IdOf(t.collider), t.contact.point, t.contact.normal, moveDir, moveLength});
    }

    // Turns one contact into the displacement that ends it and adds the matching bits to f: along
    // the normal, sideways off a wall, or straight up on walkable ground.
    glm::vec3 Push(const Touch& t, PassKind kind, uint32_t& f) {
        const glm::vec3 n = t.contact.normal;
        const float depth = t.contact.depth + kPushSlack;
        const bool walkable = n.y >= cosLimit - 1e-4f;
        const glm::vec3 alongNormal = n * depth;
        auto aboveOrSides = [&] { return n.y < -0.1f ? kCollidedAbove : kCollidedSides; };
        switch (kind) {
            case PassKind::Lift:
                return alongNormal;  // the automatic lift reports nothing
            case PassKind::Up:
                f |= aboveOrSides();
                return alongNormal;
            case PassKind::Side: {
                // Both conditions are needed: with the feet starting at 0 and a stepOffset of 0.3,
                // a gentle contact at height 0.25 may raise the capsule, while the same contact at
                // 0.4 is a wall.
                const bool climbable = walkable && t.contact.point.y - feetStart <= desc.stepOffset + 1e-3f;
                if (climbable) {
                    f |= kCollidedBelow;
                    return alongNormal;
                }
                f |= aboveOrSides();
                // Too steep or too high: a wall. Push straight back, never up.
                const glm::vec3 h(n.x, 0.0f, n.z);
                const float hl = glm::length(h);
                // A nearly vertical normal has almost no sideways part, and the division below
                // would make the push huge; at 0.2 it is already five times the depth.
                if (hl < 0.2f) return alongNormal;
                // Moving sideways by s gains s * hl along the normal, so the depth is divided by
                // hl. With n = (0.8, 0.6, 0) and depth 0.04 the push is 0.05 in x.
                return (h / hl) * (depth / hl);
            }
            case PassKind::Down:
                if (n.y > 0.0f) {
                    f |= kCollidedBelow;
                    downGround = true;
                    const glm::vec3 sn = t.contact.surfaceNormal;
                    downGroundNormal = sn;
                    // downRise keeps the highest contact, whereas downGroundNormal is overwritten
                    // and ends as that of the last one resolved.
                    downRise = std::max(downRise, t.contact.point.y - feetStart);
                    if (sn.y < cosLimit - 1e-4f) return alongNormal;  // too steep: slide off
                    // Walkable ground: rise straight up, so nobody drifts down a slope or off a
                    // step's rounded edge.
                    const float r = dims.radius;
                    float dy;
                    // Rising by dy gains dy * n.y along the normal: depth 0.04 on n.y 0.8 needs
                    // 0.05. The n.y > 0.2 test bounds this at five times the depth.
                    if (glm::dot(sn, n) > 0.9999f && n.y > 0.2f) {
                        dy = depth / n.y;  // on a face
                    } else {
                        // On an edge or corner: lift the capsule's sphere until it just touches it.
                        const glm::vec3 v = n * (r - t.contact.depth);
                        // v runs from the touched point to the sphere's centre and h2 is its
                        // squared sideways length, which a vertical lift keeps. For r = 0.5, depth
                        // 0.1 and n = (0.6, 0.8, 0), v is (0.24, 0.32, 0): the centre must be
                        // sqrt(0.25 - 0.0576), about 0.439, above the edge, a lift of about 0.119.
                        const float h2 = v.x * v.x + v.z * v.z;
                        dy = h2 < r * r ? -v.y + std::sqrt(r * r - h2) + kPushSlack : depth;
                    }
                    return glm::vec3(0.0f, std::clamp(dy, 0.0f, r), 0.0f);
                }
                f |= aboveOrSides();
                return alongNormal;
        }
        return alongNormal;
    }

    void Pass(glm::vec3& p, const glm::vec3& motion, PassKind kind, uint32_t& f, const glm::vec3& moveDir,
              float moveLength) {
        const float len = glm::length(motion);
        if (len < 1e-7f) return;
        // Short sub-moves keep the capsule from jumping over thin things. A motion of 1.2 with
        // radius 0.5 gives ceil(4.8) = 5 sub-moves of 0.24.
        const int n = std::clamp(static_cast<int>(std::ceil(len / (dims.radius * 0.5f))), 1, kMaxSubMoves);
        const glm::vec3 step = motion / static_cast<float>(n);
        for (int s = 0; s < n; ++s) {
            p += step;
            for (int it = 0; it < kResolveIterations; ++it) {
                Touch t;
                if (!Deepest(p, t)) break;
                p += Push(t, kind, f);
                if (kind != PassKind::Lift) Record(t, moveDir, moveLength);
            }
        }
    }
};

}  // namespace

ColliderId PhysicsWorld::CreateController(const ControllerDesc& desc, const Pose& pose, int layer,
                                          uint64_t user) {
    ShapeDesc shape;
    shape.type = ShapeType::Capsule;
    shape.center = desc.center;
    shape.radius = desc.radius;
    shape.height = desc.height;
    const ColliderId id =
        CreateCollider(shape, {pose.position, glm::quat(1, 0, 0, 0)}, glm::vec3(1.0f), layer, false, user);
    Impl& m = *impl_;
    // Taken out and added again so that the world registers the collider with its controller state
    // already in place.
    m.RemoveStandalone(id.index);
    ColliderRec& c = m.colliders[id.index];
    c.controller = std::make_unique<ControllerState>();
    // Kept sorted by index. The state is created before the insertion because ForgetCollider reads
    // controller for each listed index without a check.
    m.controllers.insert(std::lower_bound(m.controllers.begin(), m.controllers.end(), id.index), id.index);
    c.controller->desc = desc;
    m.AddStandalone(id.index);
    return id;
}

// Swaps the capsule's dimensions and limits in place. The position is kept, nothing is pushed out
// of an overlap, and triggers are compared again at the next move or teleport.
void PhysicsWorld::SetControllerDesc(ColliderId id, const ControllerDesc& desc) {
    Impl& m = *impl_;
    ColliderRec* c = m.Get(id);
    if (!c || !c->controller) return;
    m.RemoveStandalone(id.index);
    c->controller->desc = desc;
    c->desc.center = desc.center;
    c->desc.radius = desc.radius;
    c->desc.height = desc.height;
    m.BuildShape(*c);
    m.AddStandalone(id.index);
}

ControllerDesc PhysicsWorld::GetControllerDesc(ColliderId id) const {
    const ColliderRec* c = impl_->Get(id);
    return c && c->controller ? c->controller->desc : ControllerDesc{};
}

glm::vec3 PhysicsWorld::ControllerPosition(ColliderId id) const {
    const ColliderRec* c = impl_->Get(id);
    return c ? c->pose.position : glm::vec3(0.0f);
}

// Result of the last MoveController; a teleport leaves it, the velocity and the flags as they
// were.
bool PhysicsWorld::ControllerGrounded(ColliderId id) const {
    const ColliderRec* c = impl_->Get(id);
    return c && c->controller && c->controller->grounded;
}
glm::vec3 PhysicsWorld::ControllerVelocity(ColliderId id) const {
    const ColliderRec* c = impl_->Get(id);
    return c && c->controller ? c->controller->velocity : glm::vec3(0.0f);
}
uint32_t PhysicsWorld::ControllerFlags(ColliderId id) const {
    const ColliderRec* c = impl_->Get(id);
    return c && c->controller ? c->controller->flags : 0;
}

namespace {

// Whether the capsule overlaps a trigger part.
bool TouchesTrigger(PhysicsWorld::Impl& m, const Candidate& t, const glm::vec3& a, const glm::vec3& b,
                    float r, btCollisionObject* probe) {
    if (t.simple) return shapemath::CapsuleContact(a, b, r, t.shape, 0.0f).touching;
    struct Any : btCollisionWorld::ContactResultCallback {
        bool hit = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // Surfaces that merely meet, at distance 0, don't count as being inside.
            if (cp.getDistance() < 0.0f) hit = true;
            return 0;
        }
    } any;
    btCollisionObject part;
    part.setCollisionShape(const_cast<btCollisionShape*>(t.btShape));
    part.setWorldTransform(t.transform);
    m.world->contactPairTest(probe, &part, any);
    return any.hit;
}

// Which triggers the capsule is inside, from the triggers near it; entries and exits go to the next
// step's notices.
void UpdateTriggers(PhysicsWorld::Impl& m, uint32_t self, const std::vector<Candidate>& near) {
    // Reads the stored pose, so PlaceController has to run first. A disabled controller or an
    // empty near list leaves inside empty, which ends every overlap it had.
    ColliderRec& c = m.colliders[self];
    ControllerState& st = *c.controller;
    std::vector<ColliderId>& inside = m.scratchInside;
    inside.clear();
    if (c.enabled && !near.empty()) {
        const ControllerDesc& d = st.desc;
        const float half = std::max(0.0f, d.height * 0.5f - d.radius);
        const glm::vec3 center = c.pose.position + d.center;
        const glm::vec3 a = center - glm::vec3(0, half, 0), b = center + glm::vec3(0, half, 0);
        btCapsuleShape shape(d.radius, 2.0f * half);
        btCollisionObject probe;
        probe.setCollisionShape(&shape);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
        for (const Candidate& t : near)
            if (TouchesTrigger(m, t, a, b, d.radius, &probe)) inside.push_back(m.IdOf(t.collider));
    }
    // Sorted for the binary searches below and for those of the next call, which reads this list
    // as triggersInside. Dropping duplicates gives one entry per trigger.
    std::sort(inside.begin(), inside.end());
    inside.erase(std::unique(inside.begin(), inside.end()), inside.end());
    if (inside.empty() && st.triggersInside.empty()) return;
    auto notice = [&](NoticePhase phase, ColliderId a0, ColliderId b0) {
        PhysicsNotice n;
        n.phase = phase;
        n.trigger = true;
        n.self = a0;
        n.other = b0;
        m.pending.push_back(n);
    };
    const ColliderId me = m.IdOf(self);
    // Present now and absent before is an entry, the reverse an exit; a trigger in both lists
    // queues nothing here. Each change is queued twice, once from either side.
    for (ColliderId t : inside)
        if (!std::binary_search(st.triggersInside.begin(), st.triggersInside.end(), t)) {
            notice(NoticePhase::Enter, me, t);
            notice(NoticePhase::Enter, t, me);
        }
    for (ColliderId t : st.triggersInside)
        if (!std::binary_search(inside.begin(), inside.end(), t)) {
            notice(NoticePhase::Exit, me, t);
            notice(NoticePhase::Exit, t, me);
        }
    st.triggersInside = std::move(inside);
}

// Stores the position and, while the collider is in the world, moves its Bullet object, broadphase
// box and query tree leaf with it, so that queries find the capsule at its new place.
void PlaceController(PhysicsWorld::Impl& m, uint32_t index, const glm::vec3& p) {
    ColliderRec& c = m.colliders[index];
    c.pose.position = p;
    if (c.object && c.inWorld) {
        c.object->setWorldTransform(ToBt(c.ShapePose()));
        m.world->updateSingleAabb(c.object.get());
        m.TreeSet(c.leaf, c.object.get());
    }
}

}  // namespace

void PhysicsWorld::SetControllerPosition(ColliderId id, const glm::vec3& position) {
    ColliderRec* c = impl_->Get(id);
    // One test covers all three: a NaN or infinity in any component makes the sum non-finite.
    if (!c || !c->controller || !std::isfinite(position.x + position.y + position.z)) return;
    Impl& m = *impl_;
    // A teleport does not collide, but it does enter and leave triggers.
    Mover mv(m, id.index, c->controller->desc);
    mv.Gather(position, position);
    PlaceController(m, id.index, position);
    UpdateTriggers(m, id.index, mv.triggers);
}

uint32_t PhysicsWorld::MoveController(ColliderId id, const glm::vec3& delta, float dt,
                                      std::vector<ControllerHitInfo>* hitsOut) {
    Impl& m = *impl_;
    ColliderRec* c = m.Get(id);
    if (!c || !c->controller || !c->enabled) return kCollidedNone;
    ControllerState& st = *c->controller;
    // A bad delta becomes a standstill rather than an early return, so flags, grounding and
    // velocity are still refreshed.
    const glm::vec3 d = std::isfinite(delta.x + delta.y + delta.z) ? delta : glm::vec3(0.0f);
    const glm::vec3 start = c->pose.position;
    Mover mv(m, id.index, st.desc);
    mv.Gather(start, start + d);
    mv.feetStart = start.y + st.desc.center.y - st.desc.height * 0.5f;
    const float len = glm::length(d);
    const glm::vec3 dir = len > 0.0f ? d / len : glm::vec3(0.0f);
    const glm::vec3 side(d.x, 0.0f, d.z);
    glm::vec3 p = start;
    uint32_t flags = 0;
    // A rising move goes up first and then sideways, without lift or drop, so it can clear a
    // ledge.
    if (d.y > 0.0f) {
        mv.Pass(p, {0.0f, d.y, 0.0f}, PassKind::Up, flags, dir, len);
        mv.Pass(p, side, PassKind::Side, flags, dir, len);
    } else {
        bool done = false;
        if (st.grounded && st.desc.stepOffset > 0.0f && glm::length(side) > 1e-6f) {
            mv.Pass(p, {0.0f, st.desc.stepOffset, 0.0f}, PassKind::Lift, flags, dir, len);
            // Measured, not assumed, because a ceiling may cut the lift short. With 0.2 gained of
            // 0.3 and d.y = -0.05 the drop is 0.25.
            const float lifted = p.y - start.y;
            mv.Pass(p, side, PassKind::Side, flags, dir, len);
            mv.Pass(p, {0.0f, d.y - lifted, 0.0f}, PassKind::Down, flags, dir, len);
            done = !mv.downGround || (mv.downGroundNormal.y >= mv.cosLimit - 1e-4f &&
                                      mv.downRise <= st.desc.stepOffset + 1e-3f);
            if (!done) {
                // Landed on a slope too steep to walk or on something higher than a step: redo the
                // move without climbing.
                p = start;
                // Wipes the traces of the first try; otherwise its flags and hits would be
                // reported along with those of the redo.
                flags = 0;
                mv.hits.clear();
                mv.hitColliders.clear();
                mv.downGround = false;
                mv.downRise = -INFINITY;
            }
        }
        if (!done) {
            mv.Pass(p, side, PassKind::Side, flags, dir, len);
            mv.Pass(p, {0.0f, d.y, 0.0f}, PassKind::Down, flags, dir, len);
        }
    }
    st.flags = flags;
    st.grounded = (flags & kCollidedBelow) != 0;
    // From the distance really covered, so a move blocked by a wall gives less than delta / dt. A
    // dt that is zero, negative or not finite gives zero.
    st.velocity = dt > 0.0f && std::isfinite(dt) ? (p - start) / dt : glm::vec3(0.0f);
    PlaceController(m, id.index, p);
    UpdateTriggers(m, id.index, mv.triggers);
    // Appended, so earlier entries of the caller stay; copied, because the scratch list is cleared
    // by the next Mover.
    if (hitsOut) hitsOut->insert(hitsOut->end(), mv.hits.begin(), mv.hits.end());
    return flags;
}

}  // namespace kx
