/*
 * Stores the local position, rotation and scale and derives the world pose from them on demand. A
 * setter writes the local values and calls Invalidate, which marks the subtree stale; a world
 * getter goes through UpdateWorld, which refreshes the ancestors first. World-space setters
 * convert their argument through the parent and end in the local ones. Hierarchy changes must keep
 * two sides in step: parent_ and the list that holds the transform, either the parent's children_
 * or the World's roots.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/ComponentHooks.h"

namespace kx {

namespace {
// Shared by all transforms and incremented before use, so no two invalidations get the same
// number.
uint64_t lastWorldVersion = 0;
}

void Transform::Invalidate() {
    if (unseen_) return;
    worldDirty_ = true;
    inverseDirty_ = true;
    worldVersion_ = ++lastWorldVersion;
    if (gameObject_->fixedColliders_) physics_detail::Changed(*gameObject_);
    bool all = true;
    for (Transform* child : children_) {
        child->Invalidate();
        all = all && child->unseen_;
    }
    // If the flag were set on a pose that has been read, the next move would return at the top and
    // leave the outdated cache in use.
    unseen_ = all && worldDirty_;  // the physics notice may have read the pose meanwhile
}

// Stops at the first transform that is not unseen: the flag covers a whole subtree, so nothing
// above a seen transform carries it.
void Transform::Seen() const {
    for (const Transform* t = this; t && t->unseen_; t = t->parent_) t->unseen_ = false;
}

// Staleness is passed down, so a clean transform has clean ancestors and the early return is
// enough. With an unrotated parent at x = 1 and scale 2, a child at local x = 3 lands at world x =
// 1 + 2 * 3 = 7.
void Transform::UpdateWorld() const {
    if (!worldDirty_) return;
    const Mat4 local = Math::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        parent_->UpdateWorld();
        localToWorld_ = parent_->localToWorld_ * local;
        // Multiplied as quaternions instead of being extracted from the matrix, where scale is
        // mixed in.
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
    inverseDirty_ = true;
    unseen_ = false;  // its ancestors were brought up to date just before
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Invalidate();
}

void Transform::SetLocalRotation(const Quat& q) {
    // UpdateWorld copies a root's local rotation unchanged, so it has to be unit length already
    // here.
    localRotation_ = glm::normalize(q);
    Invalidate();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Invalidate();
}

void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    Invalidate();
}

Vec3 Transform::position() const {
    UpdateWorld();
    return Vec3(localToWorld_[3]);
}

Quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

// Undoes the parent's pose: under an unrotated parent at x = 1 with scale 2, world x = 7 becomes
// local x = (7 - 1) / 2 = 3.
void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    if (parent_)
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(p), glm::inverse(parent_->rotation()) * q);
    else
        SetLocalPositionAndRotation(p, q);
}

const Mat4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}

const Mat4& Transform::worldToLocalMatrix() const {
    UpdateWorld();
    if (inverseDirty_) {
        worldToLocal_ = glm::inverse(localToWorld_);
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    return Math::MultiplyPoint(localToWorldMatrix(), p);
}
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Math::MultiplyPoint(worldToLocalMatrix(), p);
}
Vec3 Transform::TransformVector(const Vec3& v) const {
    return Math::MultiplyVector(localToWorldMatrix(), v);
}
Vec3 Transform::InverseTransformVector(const Vec3& v) const {
    return Math::MultiplyVector(worldToLocalMatrix(), v);
}

// Self turns delta by the rotation but does not scale it, so a delta of length 2 moves 2 world
// units whatever the scale.
void Transform::Translate(const Vec3& delta, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

// Multiplying q on the right turns about the transform's own axes, on the left about the world's.
void Transform::Rotate(const Vec3& eulerDegrees, Space relativeTo) {
    const Quat q = Math::Euler(eulerDegrees);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vec3& axis, float degrees, Space relativeTo) {
    const Quat q = Math::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

// Turns the offset from the point, then adds the point back: (3, 0, 0) turned 180 degrees about Y
// around (1, 0, 0) ends at (-1, 0, 0).
void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat q = Math::AngleAxis(degrees, axis);
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    const Vec3 dir = worldPoint - position();
    if (Math::SqrLength(dir) < 1e-12f) return;  // no direction to look along
    SetRotation(Math::LookRotation(dir, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// Leaves the transform in no list and does not invalidate the pose. SetParent follows up with
// AttachTo; World uses it alone for an object being destroyed.
void Transform::DetachFromParent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        parent_ = nullptr;
    } else {
        World::RemoveRoot(this);
    }
}

void Transform::AttachTo(Transform* parent) {
    parent_ = parent;
    if (parent)
        parent->children_.push_back(this);
    else
        World::AddRoot(this);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf is true for the transform itself, so self-parenting is refused too. A cycle would
    // make the walks up the parents endless.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("[Transform] cannot parent \"" + gameObject_->name() + "\" under its own descendant \"" +
                   parent->gameObject_->name() + "\"");
        return;
    }
    // Read before detaching, while the old parent chain still defines the world pose.
    const Vec3 pos = position();
    const Quat rot = rotation();
    const Vec3 scale = lossyScale();
    DetachFromParent();
    AttachTo(parent);
    if (worldPositionStays) {
        if (parent) {
            localPosition_ = parent->InverseTransformPoint(pos);
            localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * rot);
            const Vec3 ps = parent->lossyScale();
            // World scale 6 under parent scale 2 gives 3; an axis where the parent's scale is 0
            // cannot be divided and takes the world value.
            for (int i = 0; i < 3; ++i) localScale_[i] = ps[i] != 0.0f ? scale[i] / ps[i] : scale[i];
        } else {
            localPosition_ = pos;
            localRotation_ = rot;
            localScale_ = scale;
        }
    }
    Invalidate();
    gameObject_->RefreshActive();
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < childCount() ? children_[index] : nullptr;
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : World::Roots();
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : World::RootList();
    auto it = std::find(list.begin(), list.end(), this);
    list.erase(it);
    // Clamped after the erase, so the index is the final position: with four siblings, 1 << 30
    // becomes 3, the end of the remaining three.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::DetachChildren() {
    // A copy, because SetParent erases from children_ while the loop runs.
    std::vector<Transform*> kids = children_;
    for (Transform* child : kids) child->SetParent(nullptr, true);
}

Transform* Transform::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Transform* cur = this;
    // For "A/B" the first pass finds A and leaves "B", the second finds B and stops. The first
    // child with a matching name is taken for good: a later sibling of the same name is not tried
    // when the rest of the path fails.
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (segment.empty()) return nullptr;
        const Transform* next = nullptr;
        for (const Transform* child : cur->children_)
            if (child->gameObject_->name() == segment) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        if (path.empty()) return nullptr;  // trailing '/'
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::FindDescendant(std::string_view name, bool includeInactive) const {
    for (Transform* child : children_) {
        // An inactive child hides its descendants as well, since the search does not go below it.
        if (!includeInactive && !child->gameObject_->activeInHierarchy()) continue;
        if (child->gameObject_->name() == name) return child;
        if (Transform* deeper = child->FindDescendant(name, includeInactive)) return deeper;
    }
    return nullptr;
}

}  // namespace kx
