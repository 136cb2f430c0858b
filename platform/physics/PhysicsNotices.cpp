#include <algorithm>

#include "platform/physics/PhysicsWorldImpl.h"

namespace kx {
namespace {

// Solids count as touching within this gap, so a body resting on the ground keeps one contact
// (stay) instead of flickering between enter and exit; triggers need a real overlap.
constexpr float kTouchGap = 0.02f;

using PairKey = PhysicsWorld::Impl::PairKey;

uint32_t IndexOf(uint64_t packed) {
    return static_cast<uint32_t>(packed & 0xFFFFFFFFu);
}

bool Has(const std::vector<std::pair<PairKey, PairState>>& pairs, const PairKey& key) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                               [](const auto& entry, const PairKey& k) { return entry.first < k; });
    return it != pairs.end() && it->first == key;
}

}  // namespace

void PhysicsWorld::Impl::ForgetCollider(uint32_t index) {
    std::erase_if(pairs, [&](const auto& entry) {
        return IndexOf(entry.first.first) == index || IndexOf(entry.first.second) == index;
    });
    for (uint32_t i : controllers)
        std::erase_if(colliders[i].controller->triggersInside,
                      [&](ColliderId t) { return t.index == index; });
    std::erase_if(pending,
                  [&](const PhysicsNotice& n) { return n.self.index == index || n.other.index == index; });
}

// Every buffer here is kept from step to step: a step of a still world allocates nothing, and a busy
// one only while its buffers grow.
void PhysicsWorld::Impl::CollectNotices(float) {
    std::vector<Contact>& contacts = scratchContacts;
    std::vector<PairKey>& kept = scratchKept;  // sleeping pairs
    contacts.clear();
    kept.clear();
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
            const PairKey key{Pack(IdOf(ca)), Pack(IdOf(cb))};
            if (dormant) {
                if (Has(pairs, key)) kept.push_back(key);
                break;
            }
            contacts.push_back({key,
                                ca,
                                cb,
                                trigger,
                                {point, normal, pt.getDistance()},
                                static_cast<uint32_t>(contacts.size())});
        }
    }
    // A pair's points together, in the order met.
    std::sort(contacts.begin(), contacts.end(), [](const Contact& x, const Contact& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());

    notices.clear();
    noticePoints.clear();
    // Both sides of a pair; from, count: a's points among the contacts (none for triggers).
    auto emit = [&](NoticePhase phase, uint32_t a, uint32_t b, bool trigger, size_t from, size_t n) {
        PhysicsNotice na;
        na.phase = phase;
        na.trigger = trigger;
        na.self = IdOf(a);
        na.other = IdOf(b);
        PhysicsNotice nb = na;
        std::swap(nb.self, nb.other);
        if (n > 0) {
            const ContactPointInfo& first = contacts[from].point;
            na.relativeVelocity = velocityAt(a, first.point) - velocityAt(b, first.point);
            nb.relativeVelocity = -na.relativeVelocity;
            na.firstPoint = static_cast<uint32_t>(noticePoints.size());
            na.pointCount = static_cast<uint32_t>(n);
            for (size_t k = from; k < from + n; ++k) noticePoints.push_back(contacts[k].point);
            nb.firstPoint = static_cast<uint32_t>(noticePoints.size());
            nb.pointCount = static_cast<uint32_t>(n);
            for (size_t k = from; k < from + n; ++k) {
                ContactPointInfo p = contacts[k].point;
                p.normal = -p.normal;
                noticePoints.push_back(p);
            }
        }
        notices.push_back(na);
        notices.push_back(nb);
    };
    // Pairs of the last step that neither touch now nor sleep: exits, in key order.
    {
        size_t c = 0, k = 0;
        for (const auto& [key, state] : pairs) {
            while (c < contacts.size() && contacts[c].key < key) ++c;
            while (k < kept.size() && kept[k] < key) ++k;
            const bool touching = c < contacts.size() && contacts[c].key == key;
            const bool sleeping = k < kept.size() && kept[k] == key;
            if (!touching && !sleeping)
                emit(NoticePhase::Exit, IndexOf(key.first), IndexOf(key.second), state.trigger, 0, 0);
        }
    }
    // The pairs touching now: enters and stays, in key order; then they and the sleeping ones are
    // the pairs of this step.
    std::vector<std::pair<PairKey, PairState>>& next = scratchPairs;
    next.clear();
    for (size_t i = 0; i < contacts.size();) {
        size_t j = i + 1;
        while (j < contacts.size() && contacts[j].key == contacts[i].key) ++j;
        const Contact& c = contacts[i];
        emit(Has(pairs, c.key) ? NoticePhase::Stay : NoticePhase::Enter, c.a, c.b, c.trigger, i,
             c.trigger ? 0 : j - i);
        next.push_back({c.key, PairState{c.trigger}});
        i = j;
    }
    for (const PairKey& key : kept) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const auto& entry, const PairKey& k) { return entry.first < k; });
        next.push_back(*it);
    }
    std::inplace_merge(next.begin(), next.end() - static_cast<std::ptrdiff_t>(kept.size()), next.end(),
                       [](const auto& x, const auto& y) { return x.first < y.first; });
    pairs.swap(next);

    // Controllers meet triggers in their moves: entries and exits since the last step, then the
    // triggers they are still inside.
    std::vector<PairKey>& entered = scratchEntered;
    entered.clear();
    for (const auto& n : pending)
        if (n.phase == NoticePhase::Enter) entered.push_back({Pack(n.self), Pack(n.other)});
    std::sort(entered.begin(), entered.end());
    for (auto& n : pending) notices.push_back(n);
    for (uint32_t i : controllers) {
        const ColliderRec& c = colliders[i];
        if (!c.alive || !c.controller) continue;
        for (ColliderId t : c.controller->triggersInside) {
            if (std::binary_search(entered.begin(), entered.end(), PairKey{Pack(IdOf(i)), Pack(t)})) continue;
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
