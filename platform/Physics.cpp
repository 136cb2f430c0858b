/*
 * Ties colliders and rigid bodies to one shared physics world and carries its results back to game
 * code. Components join through the physics_detail functions, which also install the service as
 * the hook that World steps. A step syncs components into the world, advances it and writes the
 * bodies back; DeliverNotices then turns the world's contact and trigger notices into behaviour
 * callbacks. Queries go straight to the world and map the ids it returns to component pointers. A
 * reset swaps in a new world and forgets the joined components.
 */
#include "platform/Physics.h"

#include <memory>

#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"
#include "platform/physics/ComponentHooks.h"
#include "platform/physics/PhysicsWorld.h"

namespace kx {

// Keeps the joined components and steps them around the world's step.
class PhysicsService : public PhysicsHooks {
public:
    std::unique_ptr<PhysicsWorld> world = std::make_unique<PhysicsWorld>();
    uint64_t epoch = 1;
    std::vector<Collider*> colliders;  // synced before every step
    // Colliders of static objects without a body: synced only at the step after they were marked
    // (their object moved or changed layer), so a still city costs nothing per step.
    std::vector<Collider*> fixed;
    std::vector<Collider*> marked;
    std::vector<Rigidbody*> bodies;

    // The item stores its own slot in serviceIndex_, -1 while it is in no list, so membership is
    // one comparison and a second Add does nothing. A collider has a single index, so it can sit
    // in colliders or in fixed, not in both.
    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        if (item->serviceIndex_ >= 0) return;
        item->serviceIndex_ = static_cast<int>(list.size());
        list.push_back(item);
    }
    // Fills the gap with the last item instead of shifting the rest: removing slot 1 of A, B, C, D
    // leaves A, D, C, with D's index set to 1. List order is therefore not kept.
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        const int i = item->serviceIndex_;
        if (i < 0) return;
        list[i] = list.back();
        list[i]->serviceIndex_ = i;
        list.pop_back();
        // Must follow the index write above: when the removed item is itself the last one, that
        // write gives it its old slot again.
        item->serviceIndex_ = -1;
    }

    static bool FixedKind(const Collider* c) { return c->gameObject()->isStatic() && !c->body_; }

    void JoinCollider(Collider* c) {
        if (c->serviceIndex_ >= 0) return;
        // Remembers which list took the collider. Its object's static flag or its body may change
        // later, so leaving goes by fixed_ and not by a fresh FixedKind.
        c->fixed_ = FixedKind(c);
        Add(c->fixed_ ? fixed : colliders, c);
        if (c->fixed_) ++c->gameObject()->fixedColliders_;
    }
    // Reads fixed_ to pick the list and to undo the object's count, so the flag is cleared last.
    // The collider also comes out of marked, or the next Step would sync one that has left.
    void LeaveCollider(Collider* c) {
        if (c->serviceIndex_ < 0) return;
        Remove(c->fixed_ ? fixed : colliders, c);
        if (c->fixed_) --c->gameObject()->fixedColliders_;
        if (c->marked_) std::erase(marked, c);
        c->marked_ = false;
        c->fixed_ = false;
    }
    // Moves a joined collider to the other list when its kind has changed, for example when a
    // static object's collider gains a body and now needs a sync before each step.
    void Refile(Collider* c) {
        if (c->serviceIndex_ < 0 || c->fixed_ == FixedKind(c)) return;
        LeaveCollider(c);
        JoinCollider(c);
        if (c->fixed_) Mark(c);  // once more, as it is now
    }
    // Colliders outside fixed are synced each step anyway, so they are ignored here. The flag
    // keeps a collider from being queued twice, however often its object changes between steps.
    void Mark(Collider* c) {
        if (!c->fixed_ || c->marked_) return;
        c->marked_ = true;
        marked.push_back(c);
    }

    // Component changes must reach the world before it advances, and WriteBack must come after,
    // when the bodies have their new state.
    void Step(float dt) override {
        for (size_t i = 0; i < colliders.size(); ++i) colliders[i]->Sync();
        // Sync may mark more (a collider re-fitted moves nothing else), so by index.
        for (size_t i = 0; i < marked.size(); ++i) {
            // Cleared before Sync, so a mark set during that Sync is queued again and handled by
            // this same loop instead of being ignored.
            marked[i]->marked_ = false;
            marked[i]->Sync();
        }
        marked.clear();
        for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->Sync();
        world->Step(dt);
        for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->WriteBack();
    }

    void DeliverNotices() override;
    // Kept from step to step, so delivering allocates nothing once they have grown.
    std::vector<PhysicsNotice> delivering;
    std::vector<ContactPointInfo> deliveringPoints;
    Collision collision;

    // Sets each index to -1, so a later Leave from a forgotten component does nothing and a later
    // Join is accepted. The object's count is lowered while fixed_ still tells which colliders
    // were counted.
    void ResetAll() {
        for (auto* list : {&colliders, &fixed})
            for (Collider* c : *list) {
                c->serviceIndex_ = -1;
                if (c->fixed_) --c->gameObject()->fixedColliders_;
                c->fixed_ = c->marked_ = false;
            }
        for (Rigidbody* b : bodies) b->serviceIndex_ = -1;
        colliders.clear();
        fixed.clear();
        marked.clear();
        bodies.clear();
        world = std::make_unique<PhysicsWorld>();
        // Tells a DeliverNotices loop that is still running that its remaining notices belong to
        // the old world.
        ++epoch;
    }
};

namespace {

PhysicsService& Service() {
    static PhysicsService service;
    return service;
}

// The behaviours of the collider's object, then of its body's object, that are active and enabled
// when their turn comes; those there when delivery began (a callback may add components).
template <class Fn>
void ForEachReceiver(Collider* self, Fn&& fn) {
    // The second slot is filled only when the body sits on a different object; otherwise the same
    // behaviours would be called twice.
    GameObject* objects[2] = {self->gameObject(), nullptr};
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != objects[0])
        objects[1] = rb->gameObject();
    for (GameObject* g : objects) {
        if (!g) continue;
        Ref<GameObject> keep(g);
        const int count = g->componentCount();
        // Both bounds matter: count leaves out components added by a callback, while the live
        // componentCount keeps the index in range after one is removed.
        for (int i = 0; i < count && keep && i < g->componentCount(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(g->GetComponentAt(i));
            if (!b || !b->isActiveAndEnabled()) continue;
            fn(*b);
        }
    }
}

// Whether a stay notice reaches anyone: classes without the callback are not asked again.
bool AnyTakes(Collider* self, Behaviour::Phase stay) {
    // Asked before a stay notice is prepared, so a contact that nobody listens to skips the work
    // of filling in the collision.
    bool any = false;
    ForEachReceiver(self, [&](Behaviour& b) { any = any || !b.Skips(stay); });
    return any;
}

}  // namespace

void PhysicsService::DeliverNotices() {
    // Copied into buffers kept from step to step: a callback may reset physics (and its world).
    delivering.assign(world->Notices().begin(), world->Notices().end());
    deliveringPoints.assign(world->NoticePoints().begin(), world->NoticePoints().end());
    // Compared before each notice; ResetAll raises epoch, which ends the delivery.
    const uint64_t at = epoch;
    for (const PhysicsNotice& n : delivering) {
        if (epoch != at) return;  // a callback reset physics
        // An earlier callback in this loop may have removed either collider, so the ids are
        // checked before they are turned into pointers.
        if (!world->IsValid(n.self) || !world->IsValid(n.other)) continue;
        Ref<Collider> self(Physics::ColliderOf(n.self));
        Ref<Collider> other(Physics::ColliderOf(n.other));
        if (!self || !other) continue;
        if (n.trigger) {
            if (n.phase == NoticePhase::Stay && !AnyTakes(self.get(), Behaviour::PhaseTriggerStay)) continue;
            ForEachReceiver(self.get(), [&](Behaviour& b) {
                // Tested again for each receiver, since the callback before it may have destroyed
                // the other collider.
                if (!other) return;
                switch (n.phase) {
                    case NoticePhase::Enter:
                        b.OnTriggerEnter(*other);
                        break;
                    case NoticePhase::Stay:
                        // AnyTakes only showed that at least one receiver wants the stay, so each
                        // is still asked for itself.
                        if (!b.Skips(Behaviour::PhaseTriggerStay)) b.OnTriggerStay(*other);
                        break;
                    case NoticePhase::Exit:
                        b.OnTriggerExit(*other);
                        break;
                }
            });
            continue;
        }
        if (n.phase == NoticePhase::Stay && !AnyTakes(self.get(), Behaviour::PhaseCollisionStay)) continue;
        // One Collision object is refilled for each notice, and clearing contacts keeps their
        // storage. What it holds lasts only until the next collision notice.
        Collision& c = collision;
        c.collider = other.get();
        c.rigidbody = other->attachedRigidbody();
        // Prefers the body's object over the collider's, the same choice RaycastHit::transform
        // makes.
        c.gameObject = c.rigidbody ? c.rigidbody->gameObject() : other->gameObject();
        c.transform = c.gameObject->transform();
        c.relativeVelocity = n.relativeVelocity;
        c.contacts.clear();
        // A notice owns a slice of the shared point buffer: firstPoint 4 with pointCount 2 reads
        // points 4 and 5.
        for (uint32_t k = n.firstPoint; k < n.firstPoint + n.pointCount; ++k) {
            const ContactPointInfo& p = deliveringPoints[k];
            c.contacts.push_back({p.point, p.normal, p.separation, self.get(), other.get()});
        }
        ForEachReceiver(self.get(), [&](Behaviour& b) {
            switch (n.phase) {
                case NoticePhase::Enter:
                    b.OnCollisionEnter(c);
                    break;
                case NoticePhase::Stay:
                    if (!b.Skips(Behaviour::PhaseCollisionStay)) b.OnCollisionStay(c);
                    break;
                case NoticePhase::Exit:
                    b.OnCollisionExit(c);
                    break;
            }
        });
    }
}

// A hit with neither body nor collider, such as a default one, gives null, and gameObject passes
// that null on.
Transform* RaycastHit::transform() const {
    if (rigidbody) return rigidbody->transform();
    return collider ? collider->transform() : nullptr;
}
GameObject* RaycastHit::gameObject() const {
    Transform* t = transform();
    return t ? t->gameObject() : nullptr;
}

// Don't keep this reference across Reset, which destroys the world behind it.
PhysicsWorld& Physics::Simulation() {
    return *Service().world;
}
uint64_t Physics::Epoch() {
    return Service().epoch;
}
PhysicsHooks& Physics::Hooks() {
    return Service();
}

// Runs on each join, so it sets the hook only when World does not already hold this service.
void Physics::Install() {
    if (World::Physics() != &Service()) World::SetPhysics(&Service());
}

void Physics::Reset() {
    Service().ResetAll();
}

// This is the live list: a body that joins or leaves while a caller walks it changes it under the
// loop.
const std::vector<Rigidbody*>& Physics::Bodies() {
    return Service().bodies;
}

// The world keeps an integer user value per collider, read here as the component's address; 0
// comes back as null.
Collider* Physics::ColliderOf(ColliderId id) {
    return reinterpret_cast<Collider*>(static_cast<uintptr_t>(Simulation().ColliderUser(id)));
}
Rigidbody* Physics::RigidbodyOf(BodyId id) {
    return reinterpret_cast<Rigidbody*>(static_cast<uintptr_t>(Simulation().BodyUser(id)));
}

Vec3 Physics::gravity() {
    return Simulation().Gravity();
}
// Applies to the current world only; the one made by Reset starts with its own gravity.
void Physics::SetGravity(const Vec3& g) {
    Simulation().SetGravity(g);
}

namespace {

RaycastHit ToHit(const RaycastHitInfo& h) {
    RaycastHit r;
    r.point = h.point;
    r.normal = h.normal;
    r.distance = h.distance;
    r.collider = Physics::ColliderOf(h.collider);
    // A collider without a body has an empty body id, which leaves rigidbody null.
    r.rigidbody = h.body ? Physics::RigidbodyOf(h.body) : nullptr;
    return r;
}

}  // namespace

// On a miss, hit is left untouched, so callers must go by the return value. Linecast and
// SphereCast behave the same way.
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                      uint32_t layerMask, bool queryTriggers) {
    RaycastHitInfo h;
    if (!Simulation().Raycast(origin, direction, maxDistance, layerMask, &h, queryTriggers)) return false;
    if (hit) *hit = ToHit(h);
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask, bool queryTriggers) {
    std::vector<RaycastHit> out;
    for (const auto& h : Simulation().RaycastAll(origin, direction, maxDistance, layerMask, queryTriggers))
        out.push_back(ToHit(h));
    return out;
}

bool Physics::Linecast(const Vec3& from, const Vec3& to, RaycastHit* hit, uint32_t layerMask,
                       bool queryTriggers) {
    RaycastHitInfo h;
    if (!Simulation().Linecast(from, to, layerMask, &h, queryTriggers)) return false;
    if (hit) *hit = ToHit(h);
    return true;
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                         float maxDistance, uint32_t layerMask, bool queryTriggers) {
    RaycastHitInfo h;
    if (!Simulation().SphereCast(origin, radius, direction, maxDistance, layerMask, &h, queryTriggers))
        return false;
    if (hit) *hit = ToHit(h);
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                              bool queryTriggers) {
    std::vector<Collider*> out;
    for (ColliderId id : Simulation().OverlapSphere(center, radius, layerMask, queryTriggers))
        out.push_back(ColliderOf(id));
    return out;
}

// Needs only a yes or no, so no ids are mapped to components.
bool Physics::CheckSphere(const Vec3& center, float radius, uint32_t layerMask, bool queryTriggers) {
    return Simulation().CheckSphere(center, radius, layerMask, queryTriggers);
}

// --- hooks for the components (Collider.cpp, Rigidbody.cpp) ---
namespace physics_detail {
// Installing comes first, so the first component to join is enough to get the service stepped.
void Join(Collider* c) {
    Physics::Install();
    Service().JoinCollider(c);
}
void Leave(Collider* c) {
    Service().LeaveCollider(c);
}
void Refile(Collider* c) {
    Service().Refile(c);
}
// Looks at the components of g itself, not of its children. Mark drops the colliders that are not
// fixed.
void Changed(const GameObject& g) {
    for (int i = 0; i < g.componentCount(); ++i)
        if (auto* c = dynamic_cast<Collider*>(g.GetComponentAt(i))) Service().Mark(c);
}
void Join(Rigidbody* b) {
    Physics::Install();
    PhysicsService::Add(Service().bodies, b);
}
// Harmless for a body that never joined or was forgotten by a reset, as Remove returns on index
// -1.
void Leave(Rigidbody* b) {
    PhysicsService::Remove(Service().bodies, b);
}
}  // namespace physics_detail

}  // namespace kx
