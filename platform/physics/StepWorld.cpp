/*
 * Cuts the per-step cost of a Bullet world by walking a list of visited objects in place of the
 * full object array. Add and remove calls go to Bullet first and then update that list through
 * Track and Forget; inactive static objects that aren't rigid bodies are left out. The island
 * pass, the bounds update and the saving of kinematic state all go through Visited, which restores
 * world array order when a removal has disturbed it.
 */
#include "platform/physics/StepWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <new>

namespace kx {
namespace {

// Bullet's island pass over the visited objects only. The static objects left out would get the
// same tag (none) and companion (-2) every step; they got them once when they joined.
class VisitedIslands : public btSimulationIslandManager {
public:
    explicit VisitedIslands(StepWorld& world) : world_(world) {}

    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
        int index = 0;
        // Dynamic objects get consecutive tags that serve as their union-find elements.
        // storeIslandActivationState counts the same way, so both walks must see the same objects
        // in the same order.
        for (btCollisionObject* o : world_.Visited()) {
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(btScalar(1));
        }
        initUnionFind(index);
        findUnions(dispatcher, colWorld);
    }

    void storeIslandActivationState(btCollisionWorld*) override {
        int index = 0;
        for (btCollisionObject* o : world_.Visited()) {
            if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(getUnionFind().find(index));
                // The unions are finished, so m_sz is free for reuse: Bullet's island building
                // reads it as the object's position in the world array. The local index would
                // point at the wrong object once settled ones are skipped.
                getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
                o->setCompanionId(-1);
                ++index;
            } else {
                o->setIslandTag(-1);
                o->setCompanionId(-2);
            }
        }
    }

private:
    StepWorld& world_;
};

// Judged only when an object joins, so it must already be inactive by then. One that is woken
// later stays off the list until it is removed and added again.
bool Settled(const btCollisionObject* o) {
    return !btRigidBody::upcast(o) && o->isStaticObject() && !o->isActive();
}

}  // namespace

StepWorld::StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                     btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // The base made and owns its island manager; ours takes its place, made the way the base frees it.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(VisitedIslands), 16)) VisitedIslands(*this);
}

// The base call must come first, because Track relies on the world array index it assigns.
void StepWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    Track(o);
}

void StepWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    Track(body);
}

void StepWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    Track(body);
}

void StepWorld::removeRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    Forget(body);
}

// Bullet hands a rigid body on to removeRigidBody, so Forget may run twice; the second time it
// finds nothing.
void StepWorld::removeCollisionObject(btCollisionObject* o) {
    btDiscreteDynamicsWorld::removeCollisionObject(o);
    Forget(o);
}

void StepWorld::Track(btCollisionObject* o) {
    const int at = o->getWorldArrayIndex();
    if (at < 0 || at >= m_collisionObjects.size() || m_collisionObjects[at] != o) return;  // refused
    if (Settled(o)) {
        o->setIslandTag(-1);
        o->setCompanionId(-2);
        o->setHitFraction(btScalar(1));
        return;
    }
    // Joins at the end of the world's array: the order holds. addRigidBody passes through
    // addCollisionObject, so the same body may come twice.
    if (!visited_.empty() && visited_.back() == o) return;
    visited_.push_back(o);
}

void StepWorld::Forget(btCollisionObject* o) {
    if (auto it = std::find(visited_.begin(), visited_.end(), o); it != visited_.end()) visited_.erase(it);
    // Bullet fills the gap with the last object: removing index 1 of 5 moves object 4 to index 1.
    // That can reorder the list even when the removed object wasn't on it.
    sorted_ = false;
}

const std::vector<btCollisionObject*>& StepWorld::Visited() {
    if (!sorted_) {
        std::sort(visited_.begin(), visited_.end(),
                  [](const btCollisionObject* a, const btCollisionObject* b) {
                      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
                  });
        sorted_ = true;
    }
    return visited_;
}

void StepWorld::updateAabbs() {
    // With the force flag set Bullet refreshes each object, settled ones included, so the shorter
    // walk applies only once the flag is off.
    if (m_forceUpdateAllAabbs) {
        btCollisionWorld::updateAabbs();
        return;
    }
    for (btCollisionObject* o : Visited())
        if (o->isActive()) updateSingleAabb(o);
}

void StepWorld::saveKinematicState(btScalar timeStep) {
    // Settled rejects rigid bodies, so no kinematic body can be absent from this list.
    for (btCollisionObject* o : Visited()) {
        btRigidBody* body = btRigidBody::upcast(o);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

}  // namespace kx
