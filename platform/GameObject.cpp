/*
 * Implements the scene object: creation, attaching components, layer and static flags, activation,
 * lookup by name or tag, and messages. World takes ownership of each object made here, and the
 * object owns its components. Activity is kept as the object's own flag plus a cached hierarchy
 * result, which Create seeds from the parent and RefreshActive updates. Lookups and messages read
 * that cache, so it has to be right before user callbacks run.
 */
#include "platform/GameObject.h"

#include <string>

#include "platform/Collider.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/detail/Callbacks.h"
#include "platform/physics/ComponentHooks.h"

namespace kx {

GameObject::GameObject(std::string name) : transform_(this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

// Ownership passes to World before the parent is attached, so the returned pointer is non-owning.
// The active state is copied straight from the parent because a new object has no components to
// notify.
GameObject* GameObject::Create(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> made(new GameObject(std::move(name)));
    GameObject* obj = made.get();
    World::AddObject(std::move(made));
    obj->transform_.AttachTo(parent);
    obj->activeInHierarchy_ = !parent || parent->gameObject()->activeInHierarchy_;
    obj->transform_.Invalidate();
    return obj;
}

// Takes ownership in every case: on refusal the component is destroyed with the argument, which is
// why AddComponent returns its raw pointer only on true.
bool GameObject::Attach(std::unique_ptr<Component> component) {
    if (!liveness()->alive) {
        Log::Error("[GameObject] cannot add a component to \"" + name_ + "\": it is being destroyed");
        return false;
    }
    Component* c = component.get();
    // The back pointer is set before any callback, so the component can reach its object while
    // waking.
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    if (auto* b = dynamic_cast<Behaviour*>(c)) World::JoinFrame(b);
    // On an inactive object the component stays unwoken until RefreshActive turns the object on.
    if (activeInHierarchy_) detail::WakeAndEnable(*c);
    return true;
}

Component* GameObject::AddComponent(std::string_view className) {
    const ClassInfo* info = ClassRegistry::Find(className);
    if (!info) {
        Log::Error("[GameObject] no class named \"" + std::string(className) +
                   "\" (adding a component to \"" + name_ + "\")");
        return nullptr;
    }
    std::unique_ptr<Component> made = ClassRegistry::Create<Component>(className);
    if (!made) {
        Log::Error("[GameObject] class \"" + std::string(className) + "\" is not a component (adding to \"" +
                   name_ + "\")");
        return nullptr;
    }
    Component* raw = made.get();
    return Attach(std::move(made)) ? raw : nullptr;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("[GameObject] layer " + std::to_string(layer) + " of \"" + name_ + "\" is outside 0-31");
        return;
    }
    layer_ = layer;
    if (fixedColliders_) physics_detail::Changed(*this);
}

// The flag changes before the colliders are refiled, and setting the same value again skips that
// work.
void GameObject::SetStatic(bool isStatic) {
    if (static_ == isStatic) return;
    static_ = isStatic;
    for (const auto& c : components_)
        if (auto* collider = dynamic_cast<Collider*>(c.get())) physics_detail::Refile(collider);
}

void GameObject::SetLayerRecursively(int layer) {
    // An out-of-range layer is rejected before the walk, so no part of the subtree is changed.
    if (layer < 0 || layer > 31) {
        SetLayer(layer);  // logs
        return;
    }
    VisitSubtree(true, [layer](const GameObject& g) {
        const_cast<GameObject&>(g).layer_ = layer;
        if (g.fixedColliders_) physics_detail::Changed(g);
        return true;
    });
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

// Sets the cached activeInHierarchy of the subtree first, so callbacks see the final state, then
// runs the callbacks in hierarchy order.
void GameObject::RefreshActive() {
    const Transform* p = transform_.parent();
    const bool desired = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    // With an inactive parent, switching a child on gives desired false, equal to the cached
    // false, so no callback runs until the parent is activated.
    if (desired == activeInHierarchy_) return;

    // Held as Refs because a callback may destroy an object later in the list; such entries are
    // skipped below.
    std::vector<Ref<GameObject>> changed;
    auto mark = [&](auto& self, GameObject& g, bool parentActive) -> void {
        const bool now = g.activeSelf_ && parentActive;
        if (now == g.activeInHierarchy_) return;  // its subtree keeps its state too
        g.activeInHierarchy_ = now;
        changed.emplace_back(&g);
        for (Transform* child : g.transform_.children()) self(self, *child->gameObject(), now);
    };
    mark(mark, *this, p ? p->gameObject()->activeInHierarchy_ : true);

    for (const Ref<GameObject>& ref : changed) {
        GameObject* g = ref.get();
        if (!g) continue;
        // Indexed, with the size read again each pass, because a callback may add components and
        // reallocate the vector.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component& c = *g->components_[i];
            if (!c.liveness()->alive) continue;
            // Every marked object flipped the same way as this one, so one flag picks the branch.
            // The cached state is tested again because an earlier callback may have switched the
            // object back.
            if (desired) {
                if (g->activeInHierarchy_) detail::WakeAndEnable(c);
            } else if (!g->activeInHierarchy_) {
                // Routines the behaviour owns are stopped before its disable callback runs.
                if (auto* b = dynamic_cast<Behaviour*>(&c)) Routines::StopOwnedBy(b);
                detail::DisableIfEnabled(c);
            }
        }
    }
}

namespace {

// Follows rest one segment at a time from the given object, taking the first active child with
// each name. It doesn't backtrack: for "A/B", if the first active A has no B, a second A isn't
// tried. An empty rest matches the starting object itself.
bool MatchPath(GameObject& from, std::string_view rest, GameObject*& out) {
    GameObject* cur = &from;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        GameObject* next = nullptr;
        for (Transform* child : cur->transform()->children()) {
            GameObject* g = child->gameObject();
            if (g->activeInHierarchy() && g->name() == segment) {
                next = g;
                break;
            }
        }
        if (!next) return false;
        cur = next;
    }
    out = cur;
    return true;
}

// False means stop the whole walk. An inactive object returns true, which skips its subtree but
// lets its siblings be visited.
template <class F>
bool VisitActive(GameObject& g, F&& visit) {
    if (!g.activeInHierarchy()) return true;
    if (!visit(g)) return false;
    for (Transform* child : g.transform()->children())
        if (!VisitActive(*child->gameObject(), visit)) return false;
    return true;
}

template <class F>
void VisitAllActive(F&& visit) {
    for (Transform* root : World::Roots())
        if (!VisitActive(*root->gameObject(), visit)) return;
}

}  // namespace

// A leading slash limits the first name to root objects; otherwise any active object may match it,
// parents before children. "Turret/Muzzle" splits into first "Turret" and rest "Muzzle".
GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    const bool rooted = nameOrPath.front() == '/';
    if (rooted) nameOrPath.remove_prefix(1);
    const size_t slash = nameOrPath.find('/');
    const std::string_view first = nameOrPath.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    // Rejects "/", and a single name followed by a slash such as "Turret/".
    if (first.empty() || (slash != std::string_view::npos && rest.empty())) return nullptr;

    GameObject* found = nullptr;
    if (rooted) {
        for (Transform* root : World::Roots()) {
            GameObject* g = root->gameObject();
            if (g->activeInHierarchy() && g->name() == first && MatchPath(*g, rest, found)) return found;
        }
        return nullptr;
    }
    // An object with the right name but no matching path below it doesn't end the search; the next
    // one with that name is tried.
    VisitAllActive([&](GameObject& g) { return !(g.name() == first && MatchPath(g, rest, found)); });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    VisitAllActive([&](GameObject& g) {
        if (g.CompareTag(tag)) found = &g;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    VisitAllActive([&](GameObject& g) {
        if (g.CompareTag(tag)) out.push_back(&g);
        return true;
    });
    return out;
}

void GameObject::SendMessage(std::string_view name, const MessageArg& arg) const {
    if (!activeInHierarchy_) return;
    // by index: a receiver may add components
    for (size_t i = 0; i < components_.size(); ++i) {
        // The reference stays valid if the vector grows, since the component itself lives on the
        // heap.
        Component& c = *components_[i];
        auto* b = dynamic_cast<Behaviour*>(&c);
        if (!b || !c.liveness()->alive) continue;
        detail::Guarded(c, "OnMessage", [&] { b->OnMessage(name, arg); });
    }
}

// Receivers are gathered before any message goes out, so handlers can change the hierarchy without
// disturbing the walk. SendMessage then skips those inactive at their turn.
void GameObject::BroadcastMessage(std::string_view name, const MessageArg& arg) const {
    std::vector<Ref<GameObject>> targets;
    VisitSubtree(false, [&](const GameObject& g) {
        targets.emplace_back(const_cast<GameObject*>(&g));
        return true;
    });
    for (const Ref<GameObject>& t : targets)
        if (t) t->SendMessage(name, arg);
}

void DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // The mark goes on the root of the hierarchy, even when a nested object is passed.
    obj->transform()->root()->gameObject()->persistent_ = true;
}

}  // namespace kx
