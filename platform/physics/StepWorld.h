#pragma once
// Bullet's dynamics world without the per-step walks over the city. Each step Bullet visits every
// collision object three or four times (bounds, island tags before and after the union, kinematic
// state), though a solid or trigger without a body never changes by itself: its bounds are refreshed
// by whoever moves it, its island tag is always "none". Those are settled once when they join and
// left out of the walks; everything else is visited in Bullet's own array order, so a step gives
// exactly what the plain world gives.
//
// Holds as long as a collision object that joins as static (not a rigid body) keeps its static flag
// and stays asleep while it is in the world: PhysicsWorld re-adds a collider whenever its kind changes.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace kx {

class StepWorld : public btDiscreteDynamicsWorld {
public:
    StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
              btCollisionConfiguration* config);

    void addCollisionObject(btCollisionObject* o, int group, int mask) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* o) override;
    void updateAabbs() override;

    // The objects the step visits, in the world's array order.
    const std::vector<btCollisionObject*>& Visited();

protected:
    void saveKinematicState(btScalar timeStep) override;

private:
    void Track(btCollisionObject* o);
    void Forget(btCollisionObject* o);

    std::vector<btCollisionObject*> visited_;
    bool sorted_ = true;  // a removal moves the world's last object into the gap
};

}  // namespace kx
