#pragma once
// Colliders: the shapes of physics. A collider without a rigid body above it is static and follows
// its transform when code moves it; one under a rigid body is a part of that body.
//
// The public fields bind from templates and scenes; changes to them take effect at the next physics
// step, or at once through the setters (or Apply()).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/PhysicsEvents.h"
#include "platform/physics/PhysicsTypes.h"

namespace kx {

class Rigidbody;
class PhysicsService;

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0.0f};
    PhysicsMaterial material;
    // The name of the material last taken by name ("" is the default material). Binding the
    // "physicMaterial" field goes through SetPhysicMaterial.
    std::string physicMaterial;

    void SetTrigger(bool trigger);
    void SetCenter(const Vec3& c);
    void SetMaterial(const PhysicsMaterial& m);
    // Takes the named material (PhysicMaterials::Find). Throws PhysicMaterialError when the name
    // resolves to nothing or its file is broken; the collider keeps its material then.
    void SetPhysicMaterial(const std::string& name);
    // Pushes field changes into the physics world now.
    void Apply();

    Rigidbody* attachedRigidbody() const { return body_.get(); }
    // World-space bounds (zero while the collider is not in the world).
    void Bounds(Vec3& min, Vec3& max) const;
    Vec3 BoundsCenter() const;
    // The world's handle; none while disabled or inactive.
    ColliderId handle() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    friend class PhysicsService;
    friend class Rigidbody;
    virtual ShapeDesc Shape() const = 0;
    // The shape last applied is still the one the fields describe. Every collider is asked before
    // every physics step, so the common kinds answer without building a ShapeDesc.
    virtual bool ShapeUnchanged() const;
    // False while the shape cannot be built yet (a mesh collider still without its mesh).
    virtual bool Ready() const { return true; }
    virtual void Join();   // into the world
    virtual void Leave();  // out of it
    // Called before each physics step: follow the transform, layer and field changes.
    virtual void Sync();
    // The rigid body this collider belongs to now (nearest in its parents), joined to it.
    void AttachToBody();
    Pose ObjectPose() const;
    Pose LocalToBody(const Rigidbody* rb) const;

    ColliderId id_;
    uint64_t epoch_ = 0;
    Ref<Rigidbody> body_;
    Pose local_;                // pose relative to the body's object while attached
    uint64_t version_ = ~0ull;  // transform version last pushed
    int layer_ = -1;
    ShapeDesc applied_;
    Vec3 appliedScale_{1.0f};
    uint64_t scaleVersion_ = ~0ull;  // transform version appliedScale_ was read at
    bool appliedTrigger_ = false;
    PhysicsMaterial appliedMaterial_;
    int serviceIndex_ = -1;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};
    void SetSize(const Vec3& s) {
        size = s;
        Apply();
    }

protected:
    ShapeDesc Shape() const override;
    bool ShapeUnchanged() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    void SetRadius(float r) {
        radius = r;
        Apply();
    }

protected:
    ShapeDesc Shape() const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 x, 1 y, 2 z

protected:
    ShapeDesc Shape() const override;
};

// A convex hull of the points (convex), or a static triangle mesh of points and indices.
class MeshCollider : public Collider {
public:
    bool convex = false;
    std::vector<Vec3> points;
    std::vector<uint32_t> indices;
    void SetMesh(std::vector<Vec3> p, std::vector<uint32_t> i) {
        points = std::move(p);
        indices = std::move(i);
        applied_.size = Vec3(-1.0f);  // rebuild even when the counts did not change
        Apply();
    }

protected:
    ShapeDesc Shape() const override;
    bool Ready() const override { return !points.empty() && (convex || indices.size() >= 3); }
};

// The fields every collider shares: isTrigger and physicMaterial (bound by name, so it is resolved
// as it is set and a scene naming no material fails at its key).
template <>
struct FieldsOf<Collider> {
    static const FieldTable& Table();
};
KX_FIELDS_EXTEND(BoxCollider, Collider, center, size);
KX_FIELDS_EXTEND(SphereCollider, Collider, center, radius);
KX_FIELDS_EXTEND(CapsuleCollider, Collider, center, radius, height, direction);
KX_FIELDS_EXTEND(MeshCollider, Collider, convex);

}  // namespace kx
