#pragma once
// A named thing in the world: a Transform, a tag, a layer, an active flag and its components.
// World owns every GameObject; a GameObject owns its components. Hold them in Ref<> to keep them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"

namespace kx {

class GameObject;
// Keeps obj's root (and so obj) alive through World::ClearScene, i.e. scene changes.
void DontDestroyOnLoad(GameObject* obj);

class GameObject : public Object {
public:
    static constexpr std::string_view DefaultTag = "Untagged";

    // A new active object, a root or the last child of parent; its local pose is the identity. The
    // name is kept exactly as given.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    static GameObject* Create(std::string name, GameObject* parent) {
        return Create(std::move(name), parent ? parent->transform() : nullptr);
    }
    static GameObject* Create(std::string name, std::nullptr_t) {
        return Create(std::move(name), (Transform*)nullptr);
    }

    // An active object by name, or by path "A/B/C" (first segment anywhere, one child level per
    // further segment; a leading '/' ties the first segment to a root). First in hierarchy order.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);  // first active one in hierarchy order
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);  // 0-31; others are refused (logged)
    void SetLayerRecursively(int layer);

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Deactivating runs OnDisable on the enabled components of the subtree and stops their routines;
    // activating wakes components never woken (Awake) and runs OnEnable.
    void SetActive(bool active);
    bool persistent() const { return persistent_; }  // DontDestroyOnLoad
    // The scene's "static" hint: the object stays where it was built. Physics does not poll its
    // colliders every step; a move or a layer change still reaches them, and a field changed
    // directly needs the collider's Apply().
    bool isStatic() const { return static_; }
    void SetStatic(bool isStatic);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = made.get();
        return Attach(std::move(made)) ? raw : nullptr;
    }
    // By registered class name; nullptr (logged, with the object's name) when unknown or not a
    // component.
    Component* AddComponent(std::string_view className);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then the descendants depth first in child order; inactive objects are
    // skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const GameObject& g) {
            found = g.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](const GameObject& g) {
            for (const auto& c : g.components_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            return true;
        });
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const GameObject* g = t->gameObject();
            if (!includeInactive && !g->activeInHierarchy()) continue;
            if (T* c = g->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <class T>
    void RemoveComponent() {  // = Destroy(GetComponent<T>())
        if (T* c = GetComponent<T>()) Destroy(c);
    }
    // Delivers a named message to every behaviour of this object (enabled or not) while the object
    // is active; Broadcast also to the active descendants, depth first.
    void SendMessage(std::string_view name, const MessageArg& arg = {}) const;
    void BroadcastMessage(std::string_view name, const MessageArg& arg = {}) const;

    int componentCount() const { return static_cast<int>(components_.size()); }
    Component* GetComponentAt(int index) const {
        return index >= 0 && index < componentCount() ? components_[index].get() : nullptr;
    }

    ~GameObject() override;

private:
    friend struct FrameAccess;
    friend class World;
    friend class Transform;
    friend class Component;
    friend class PhysicsService;
    friend void DontDestroyOnLoad(GameObject* obj);
    explicit GameObject(std::string name);
    // false (logged) when the object is already being destroyed; the component is then dropped
    bool Attach(std::unique_ptr<Component> component);
    // Pre-order over this subtree; visit returns false to stop. Skips inactive subtrees unless asked.
    template <class F>
    bool VisitSubtree(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(*this)) return false;
        for (Transform* child : transform_.children())
            if (!child->gameObject()->VisitSubtree(includeInactive, visit)) return false;
        return true;
    }
    void RefreshActive();  // after activeSelf or the parent changed

    Transform transform_;
    std::string name_;
    std::string tag_{DefaultTag};
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool static_ = false;
    uint16_t fixedColliders_ = 0;  // colliders physics follows only when told (PhysicsService)
    size_t worldIndex_ = 0;        // place in World's object list
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace kx
