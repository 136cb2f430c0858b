#include <algorithm>

#include "platform/physics/PhysicsWorldImpl.h"

namespace kx {
namespace {

// Solids count as touching within this gap, so a body resting on the ground keeps one contact
// (stay) instead of flickering between enter and exit; triggers need a real overlap.
constexpr float kTouchGap = 0.02f;

struct PairNow {
    uint32_t a = 0, b = 0;  // collider indices, a's packed id < b's
    bool trigger = false;
    glm::vec3 relative{0.0f};              // a's velocity minus b's at the contact
    std::vector<ContactPointInfo> points;  // seen from a
};

}  // namespace

void PhysicsWorld::Impl::ForgetCollider(uint32_t index) {
    for (auto it = pairs.begin(); it != pairs.end();) {
        if ((it->first.first & 0xFFFFFFFFu) == index || (it->first.second & 0xFFFFFFFFu) == index)
            it = pairs.erase(it);
        else
            ++it;
    }
    for (auto& c : colliders)
        if (c.alive && c.controller)
            std::erase_if(c.controller->triggersInside, [&](ColliderId t) { return t.index == index; });
    std::erase_if(pending,
                  [&](const PhysicsNotice& n) { return n.self.index == index || n.other.index == index; });
}

void PhysicsWorld::Impl::CollectNotices(float) {
    std::map<std::pair<uint64_t, uint64_t>, PairNow> now;
    std::map<std::pair<uint64_t, uint64_t>, PairState> kept;  // sleeping pairs
    auto velocityAt = [&](uint32_t collider, const glm::vec3& p) -> glm::vec3 {
        const ColliderRec& c = colliders[collider];
        if (c.controller) return c.controller->velocity;
        if (!c.body) return glm::vec3(0.0f);
        const BodyRec& b = bodies[c.body];
        const glm::vec3 com = ToGlm(b.rb->getWorldTransform().getOrigin());
        return b.preStepVelocity + glm::cross(b.preStepAngular, p - com);
    };
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* man = dispatcher->getManifoldByIndexInternal(i);
        const int n = man->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = man->getBody0();
        const btCollisionObject* o1 = man->getBody1();
        // Nothing moves in a pair whose bodies sleep: it keeps its state and reports nothing.
        const bool dormant = !o0->isActive() && !o1->isActive();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = man->getContactPoint(j);
            uint32_t ca = ColliderOf(o0, pt.m_index0), cb = ColliderOf(o1, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            const bool trigger = colliders[ca].trigger || colliders[cb].trigger;
            if (trigger ? pt.getDistance() >= 0.0f : pt.getDistance() > kTouchGap) continue;
            glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);  // from cb towards ca
            const glm::vec3 point =
                0.5f * (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB()));
            if (Pack(IdOf(cb)) < Pack(IdOf(ca))) {
                std::swap(ca, cb);
                normal = -normal;
            }
            const std::pair<uint64_t, uint64_t> key{Pack(IdOf(ca)), Pack(IdOf(cb))};
            if (dormant) {
                if (auto it = pairs.find(key); it != pairs.end()) kept.insert(*it);
                break;
            }
            PairNow& p = now[key];
            p.a = ca;
            p.b = cb;
            p.trigger = trigger;
            if (!trigger) {
                if (p.points.empty()) p.relative = velocityAt(ca, point) - velocityAt(cb, point);
                p.points.push_back({point, normal, pt.getDistance()});
            }
        }
    }
    notices.clear();
    auto emit = [&](NoticePhase phase, uint32_t a, uint32_t b, bool trigger, const PairNow* p) {
        PhysicsNotice n;
        n.phase = phase;
        n.trigger = trigger;
        n.self = IdOf(a);
        n.other = IdOf(b);
        if (p) {
            n.relativeVelocity = p->relative;
            n.points = p->points;
        }
        notices.push_back(n);
        n.self = IdOf(b);
        n.other = IdOf(a);
        n.relativeVelocity = -n.relativeVelocity;
        for (auto& cp : n.points) cp.normal = -cp.normal;
        notices.push_back(std::move(n));
    };
    for (const auto& [key, p] : pairs)
        if (!now.contains(key) && !kept.contains(key))
            emit(NoticePhase::Exit, static_cast<uint32_t>(key.first & 0xFFFFFFFFu),
                 static_cast<uint32_t>(key.second & 0xFFFFFFFFu), p.trigger, nullptr);
    for (const auto& [key, p] : now)
        emit(pairs.contains(key) ? NoticePhase::Stay : NoticePhase::Enter, p.a, p.b, p.trigger, &p);
    pairs = std::move(kept);
    for (const auto& [key, p] : now) pairs[key] = PairState{p.trigger};

    // Controllers meet triggers in their moves: entries and exits since the last step, then the
    // triggers they are still inside.
    std::set<std::pair<uint64_t, uint64_t>> entered;
    for (const auto& n : pending)
        if (n.phase == NoticePhase::Enter) entered.insert({Pack(n.self), Pack(n.other)});
    for (auto& n : pending) notices.push_back(std::move(n));
    for (uint32_t i = 1; i < colliders.size(); ++i) {
        const ColliderRec& c = colliders[i];
        if (!c.alive || !c.controller) continue;
        for (ColliderId t : c.controller->triggersInside) {
            if (entered.contains({Pack(IdOf(i)), Pack(t)})) continue;
            PhysicsNotice n;
            n.phase = NoticePhase::Stay;
            n.trigger = true;
            n.self = IdOf(i);
            n.other = t;
            notices.push_back(n);
            std::swap(n.self, n.other);
            notices.push_back(n);
        }
    }
    pending.clear();
}

}  // namespace kx
