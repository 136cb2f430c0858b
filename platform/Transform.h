#pragma once
// Placement of a GameObject and its place in the hierarchy. Every GameObject has exactly one,
// reached through GameObject::transform(); it is not a separate component.
//
// The world pose is computed lazily from the local poses up the parent chain and cached; moving a
// transform marks its whole subtree stale and bumps worldVersion() on each of them (once until one
// of them is read: a subtree already stale and unread is left as it is).
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace kx {

class GameObject;
struct FrameAccess;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return gameObject_; }

    // --- local pose (relative to the parent) ---
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return Math::EulerAngles(localRotation_); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Math::Euler(degrees)); }
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

    // --- world pose ---
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return Math::EulerAngles(rotation()); }
    // The product of the scales up the chain (exact without rotated non-uniform parents).
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Math::Euler(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Math::Forward; }
    Vec3 right() const { return rotation() * Math::Right; }
    Vec3 up() const { return rotation() * Math::Up; }
    // Turns the transform so forward() points along v (world up kept as up).
    void SetForward(const Vec3& v) { SetRotation(Math::LookRotation(v, Math::Up)); }

    const Mat4& localToWorldMatrix() const;
    const Mat4& worldToLocalMatrix() const;

    Vec3 TransformPoint(const Vec3& p) const;  // local -> world, with scale
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }  // rotation only
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
    Vec3 TransformVector(const Vec3& v) const;  // rotation and scale
    Vec3 InverseTransformVector(const Vec3& v) const;

    void Translate(const Vec3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vec3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldPoint, const Vec3& worldUp = Math::Up);
    void LookAt(const Transform& target, const Vec3& worldUp = Math::Up) {
        LookAt(target.position(), worldUp);
    }

    // Changes whenever the world pose changes, through this transform or any ancestor.
    uint64_t worldVersion() const {
        if (unseen_) Seen();
        return worldVersion_;
    }

    // --- hierarchy ---
    Transform* parent() const { return parent_; }
    Transform* root() const;
    // worldPositionStays keeps the world pose (local pose recomputed); false keeps the local pose.
    // A parent inside this transform's own subtree is refused (logged). The child goes last.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // nullptr when out of range
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void DetachChildren();                            // every child becomes a root, keeping its world pose
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too

    // A descendant by relative path of names ("A/B/C"), one child level per segment, inactive objects
    // included. nullptr when a segment is missing or the path is empty.
    Transform* Find(std::string_view path) const;
    // The first descendant with that name, depth first in child order (not this transform itself).
    Transform* FindDescendant(std::string_view name, bool includeInactive = true) const;

private:
    friend class GameObject;
    friend class World;
    friend struct FrameAccess;
    void Invalidate();  // the world pose of this subtree is stale
    void UpdateWorld() const;
    void Seen() const;  // a version was read here: clears unseen_ here and above
    void DetachFromParent();
    void AttachTo(Transform* parent);

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};

    uint64_t worldVersion_ = 0;
    mutable bool worldDirty_ = true;
    // This transform and all below it are stale and no version among them was read since they went
    // stale: moving them again changes nothing anyone could tell, so Invalidate stops here (an
    // animated figure sets each of its bones every frame, parents first).
    mutable bool unseen_ = false;
    mutable bool inverseDirty_ = true;
    mutable Mat4 localToWorld_{1.0f};
    mutable Mat4 worldToLocal_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1.0f};
};

}  // namespace kx
