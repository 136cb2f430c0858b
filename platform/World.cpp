/*
 * Owns the game objects and drives the frame: input, starts, fixed steps, Update, animation,
 * LateUpdate, rendering, then destruction and scene loading. A new behaviour waits in joining,
 * moves to startQueue at the next frame's start phase, and enters the three phase lists once its
 * Start has run. Lists are not shortened while they are being walked; a leaving behaviour just
 * blanks its entry, and MergeJoining removes the blanks between phases. Destroy requests collect
 * until the end of the frame, whereas DestroyNow and DestroyImmediate act at once. The state is
 * one shared State, which Reset replaces whole.
 */
#include "platform/World.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/detail/Callbacks.h"

namespace kx {

namespace {

// A behaviour's place in a phase list. The key stays when the behaviour leaves (b = nullptr), so the
// list stays sorted and a leaving behaviour is found by binary search.
struct Entry {
    int order;
    uint64_t serial;
    Behaviour* b;
    // Order decides first and serial breaks ties: order 0 with serial 9 comes before order 1 with
    // serial 2.
    bool operator<(const Entry& o) const { return order != o.order ? order < o.order : serial < o.serial; }
};

struct Hook {
    int id;
    HookPhase phase;
    std::function<void()> fn;
};

struct Delayed {
    Ref<Object> obj;
    // In scaled game time (Time::timeAsDouble), so a pause also holds back the destruction.
    double at;
};

struct State {
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Transform*> roots;
    std::vector<Behaviour*> joining;  // added since the frame began
    // Joined behaviours wait in startQueue; the phase lists hold only those that have started, so a
    // frame does not step over the hundreds that sit on inactive objects and never run.
    std::vector<Entry> fixedList, updateList, lateList, startQueue;
    std::vector<Entry> startedNow;  // scratch of the start pass
    // Behaviours whose joined_ is set, started or not; those still in joining are not included.
    size_t joinedCount = 0;
    std::vector<Ref<Object>> pending;
    std::vector<Delayed> delayed;
    // Not owned, and may be null: RunFrame then skips the physics calls.
    PhysicsHooks* physics = nullptr;
    std::vector<std::unique_ptr<Hook>> hooks;  // boxed: a running hook stays put when hooks are added
    int lastHookId = 0;
    int hookDepth = 0;  // RunHooks on the stack: removals only mark (id 0)
    bool hooksRemoved = false;
    std::function<void()> sceneLoad;
    FramePhase phase = FramePhase::Idle;
    int fixedStepsLastFrame = 0;
    // Covers the three phase lists. startQueue is compacted each frame regardless.
    bool listsHaveHoles = false;
};

State& S() {
    static State s;
    return s;
}

// The hooks there when the phase began, in order; one removed meanwhile does not run. By index and
// without a copy: a hook may add or remove hooks.
void RunHooks(HookPhase phase) {
    State& s = S();
    const size_t n = s.hooks.size();
    ++s.hookDepth;
    for (size_t i = 0; i < n; ++i) {
        // The reference survives the call: the hook is boxed, and while hookDepth is above 0
        // RemoveHook marks instead of erasing.
        Hook& h = *s.hooks[i];
        if (h.phase != phase || h.id == 0) continue;
        try {
            h.fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("[World] a frame hook threw: ") + e.what());
        }
    }
    // With nested calls the erasing is left to the outermost one, as the outer loops still use
    // their indexes.
    if (--s.hookDepth == 0 && s.hooksRemoved) {
        std::erase_if(s.hooks, [](const auto& h) { return h->id == 0; });
        s.hooksRemoved = false;
    }
}

void Compact(std::vector<Entry>& list) {
    std::erase_if(list, [](const Entry& e) { return e.b == nullptr; });
}

// The list need not hold the key: lower_bound then lands on another entry or the end, and the
// pointer comparison leaves it alone.
void Leave(std::vector<Entry>& list, const Entry& key) {
    auto it = std::lower_bound(list.begin(), list.end(), key);
    if (it != list.end() && it->b == key.b) it->b = nullptr;
}

}  // namespace

// Internal steps of the frame that need the behaviours' private state.
struct FrameAccess {
    // Uses the order recorded on joining, not executionOrder. If that changed later, a key built
    // from it would miss the entry in the binary search and leave a pointer to a dead behaviour.
    static Entry KeyOf(Behaviour* b) { return Entry{b->joinedOrder_, b->serial(), b}; }

    // Runs before the start pass, when no phase list is being walked, so entries can be erased and
    // moved here.
    static void MergeJoining() {
        State& s = S();
        if (s.listsHaveHoles) {
            Compact(s.fixedList);
            Compact(s.updateList);
            Compact(s.lateList);
            s.listsHaveHoles = false;
        }
        // RunStarts blanks the entries it moves on without setting listsHaveHoles, so this is not
        // conditional.
        Compact(s.startQueue);
        if (s.joining.empty()) return;
        std::vector<Entry> added;
        added.reserve(s.joining.size());
        for (Behaviour* b : s.joining) {
            b->joined_ = true;
            b->joinedOrder_ = b->executionOrder;
            added.push_back(KeyOf(b));
        }
        s.joining.clear();
        std::sort(added.begin(), added.end());
        s.joinedCount += added.size();
        MergeInto(s.startQueue, added);
    }

    // Both inputs must be sorted. The entries are copied, so RunStarts can merge the same batch
    // into three lists.
    static void MergeInto(std::vector<Entry>& list, const std::vector<Entry>& added) {
        std::vector<Entry> merged;
        merged.reserve(list.size() + added.size());
        std::merge(list.begin(), list.end(), added.begin(), added.end(), std::back_inserter(merged));
        list.swap(merged);
    }

    // Runs before the fixed steps and Update, so a behaviour gets its first callbacks in the frame
    // it starts. One added by a Start goes to joining and waits for the next frame.
    static void RunStarts() {
        State& s = S();
        const size_t n = s.startQueue.size();
        size_t starts = 0;
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = s.startQueue[i].b;
            // An inactive or disabled behaviour keeps its place in the queue and is looked at
            // again next frame.
            if (!b || !b->enabledActive_ || b->started_) continue;
            b->started_ = true;
            ++starts;
            detail::Guarded(*b, "Start", [b] { b->Start(); });
        }
        if (starts == 0) return;
        // The started go over to the phase lists, in queue order (sorted). Read after the pass: one
        // destroyed meanwhile has left the queue already.
        for (size_t i = 0; i < n; ++i)
            if (Behaviour* b = s.startQueue[i].b; b && b->started_) {
                s.startedNow.push_back(s.startQueue[i]);
                s.startQueue[i].b = nullptr;
            }
        for (auto* list : {&s.fixedList, &s.updateList, &s.lateList}) MergeInto(*list, s.startedNow);
        s.startedNow.clear();
    }

    // The list neither grows nor shifts during the pass, so indexes stay valid while callbacks add
    // or destroy behaviours. The enabled state is tested just before each call, so a behaviour
    // disabled by an earlier callback is skipped.
    static void RunPhase(std::vector<Entry>& list, uint8_t bit, const char* name, void (Behaviour::*fn)()) {
        const size_t n = list.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = list[i].b;
            if (!b || !b->enabledActive_ || !b->started_) continue;
            detail::Guarded(*b, name, [b, fn] { (b->*fn)(); });
            // The callback may have destroyed its own behaviour. The entry is then blank, and
            // comparing it first keeps b from being read after it is gone.
            if (list[i].b == b && (b->unusedPhases_ & bit)) {
                list[i].b = nullptr;  // the class has no such callback
                S().listsHaveHoles = true;
            }
        }
    }

    // A behaviour that has not joined is in joining alone. Otherwise it may be in startQueue or in
    // some of the phase lists, so the four are searched.
    static void LeaveFrame(Behaviour* b) {
        State& s = S();
        if (!b->joined_) {
            std::erase(s.joining, b);
            return;
        }
        const Entry key = KeyOf(b);
        Leave(s.fixedList, key);
        Leave(s.updateList, key);
        Leave(s.lateList, key);
        Leave(s.startQueue, key);
        b->joined_ = false;
        --s.joinedCount;
        s.listsHaveHoles = true;
    }

    // Routines, OnDisable, OnDestroy; the component reads as none afterwards.
    static void TearDown(Component& c) {
        // Makes a second teardown harmless, which the repeat loop and overlapping batches rely on.
        if (!c.liveness()->alive) return;
        if (auto* b = dynamic_cast<Behaviour*>(&c)) {
            Routines::StopOwnedBy(b);
            // Leaves before OnDisable and OnDestroy, so the frame lists hold no pointer to it when
            // the component is later freed.
            LeaveFrame(b);
        }
        detail::DisableIfEnabled(c);
        // A component that was not awake gets no OnDestroy.
        if (c.awake_) detail::Guarded(c, "OnDestroy", [&c] { c.OnDestroy(); });
        if (auto* b = dynamic_cast<Behaviour*>(&c)) Routines::StopOwnedBy(b);  // started by its own callbacks
        c.MarkDead();
    }

    // Children first, then the object's components in order. Callbacks may add children or
    // components to the dying object: repeat until nothing on it is alive.
    static void TearDownSubtree(GameObject& g) {
        for (bool again = true; again;) {
            again = false;
            // Loops by index and rereads the size, since a callback can append to the vector and
            // invalidate iterators.
            for (size_t i = 0; i < g.transform_.children().size(); ++i) {
                GameObject& child = *g.transform_.children()[i]->gameObject();
                if (child.liveness()->alive) {
                    TearDownSubtree(child);
                    again = true;
                }
            }
            for (size_t i = 0; i < g.components_.size(); ++i) {
                if (g.components_[i]->liveness()->alive) {
                    TearDown(*g.components_[i]);
                    again = true;
                }
            }
        }
        g.MarkDead();
    }

    static void CollectSubtree(GameObject& g, std::vector<GameObject*>& out) {
        out.push_back(&g);
        for (Transform* child : g.transform_.children()) CollectSubtree(*child->gameObject(), out);
    }

    // Tears down the whole batch first and frees the memory at the end. A batch may name a parent
    // and also its child: the child is dead when its turn comes, but its liveness can still be
    // read.
    static void DestroyBatch(const std::vector<Object*>& batch) {
        State& s = S();
        std::vector<std::unique_ptr<GameObject>> freedObjects;
        std::vector<std::unique_ptr<Component>> freedComponents;
        for (Object* obj : batch) {
            if (!obj || !obj->liveness()->alive) continue;
            if (auto* g = dynamic_cast<GameObject*>(obj)) {
                TearDownSubtree(*g);
                // Just the top of the subtree is unlinked; the links below it are still needed by
                // CollectSubtree.
                g->transform_.DetachFromParent();
                std::vector<GameObject*> subtree;
                CollectSubtree(*g, subtree);
                for (GameObject* dead : subtree) {
                    const size_t idx = dead->worldIndex_;
                    freedObjects.push_back(std::move(s.objects[idx]));
                    // Fills the gap with the last object instead of shifting the rest: removing
                    // index 1 of 5 moves object 4 to index 1, updates its worldIndex_ and drops
                    // the last slot. The order of objects is therefore not kept.
                    if (idx + 1 != s.objects.size()) {
                        s.objects[idx] = std::move(s.objects.back());
                        s.objects[idx]->worldIndex_ = idx;
                    }
                    s.objects.pop_back();
                }
            } else if (auto* c = dynamic_cast<Component*>(obj)) {
                TearDown(*c);
                auto& list = c->gameObject_->components_;
                auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
                if (it != list.end()) {
                    freedComponents.push_back(std::move(*it));
                    list.erase(it);
                }
            }
        }
        // components of freed objects go with them; objects after components they may point at
        freedComponents.clear();
        freedObjects.clear();
    }
};

void World::AddObject(std::unique_ptr<GameObject> obj) {
    State& s = S();
    // worldIndex_ must equal the object's position in objects, as DestroyBatch finds it by that
    // number.
    obj->worldIndex_ = s.objects.size();
    s.objects.push_back(std::move(obj));
}

std::vector<Transform*>& World::RootList() {
    return S().roots;
}
const std::vector<Transform*>& World::Roots() {
    return S().roots;
}
void World::AddRoot(Transform* t) {
    S().roots.push_back(t);
}
void World::RemoveRoot(Transform* t) {
    std::erase(S().roots, t);
}
void World::JoinFrame(Behaviour* b) {
    S().joining.push_back(b);
}

void Destroy(Object* object, float delaySeconds) {
    World::RequestDestroy(object, delaySeconds);
}

void World::RequestDestroy(Object* obj, float delay) {
    if (!obj || !obj->liveness()->alive) return;
    if (delay > 0.0f) {
        // A delayed request does not set destroyRequested_, so an immediate one made meanwhile
        // still goes through.
        S().delayed.push_back({Ref<Object>(obj), Time::timeAsDouble() + delay});
        return;
    }
    // Keeps an object from being queued twice.
    if (obj->destroyRequested_) return;
    obj->destroyRequested_ = true;
    S().pending.emplace_back(obj);
}

void World::ProcessPendingDestroys() {
    State& s = S();
    const double now = Time::timeAsDouble();
    std::vector<Delayed> due;
    std::erase_if(s.delayed, [&](Delayed& d) {
        if (!d.obj) return true;
        // The tolerance lets an object due at 2.0000005 go when the clock reads 2.0, rather than a
        // frame later.
        if (d.at > now + 1e-6) return false;  // float delays summed in double
        due.push_back(std::move(d));
        return true;
    });
    for (Delayed& d : due) RequestDestroy(d.obj.get(), 0.0f);
    // OnDestroy may destroy more; those go in this frame too
    while (!s.pending.empty()) {
        // Swapped out so that requests made by OnDestroy land in an empty pending list and are
        // handled by the next turn of the loop.
        std::vector<Ref<Object>> refs;
        refs.swap(s.pending);
        std::vector<Object*> batch;
        for (const Ref<Object>& r : refs)
            if (r) batch.push_back(r.get());
        refs.clear();
        FrameAccess::DestroyBatch(batch);
    }
}

void World::DestroyNow(std::vector<Object*> batch) {
    FrameAccess::DestroyBatch(batch);
}
void World::DestroyImmediate(Object* object) {
    DestroyNow({object});
}

void World::RunFrame(float unscaledSeconds) {
    State& s = S();
    // A nested frame would walk and compact lists that the outer one is still using.
    if (s.phase != FramePhase::Idle) {
        Log::Error("[World] RunFrame called from inside a frame; ignored");
        return;
    }
    struct IdleAfter {  // also when a hook lets an exception through
        ~IdleAfter() { S().phase = FramePhase::Idle; }
    } idleAfter;
    Time::BeginFrame(unscaledSeconds);

    s.phase = FramePhase::Input;
    RunHooks(HookPhase::Input);

    s.phase = FramePhase::Start;
    FrameAccess::MergeJoining();
    FrameAccess::RunStarts();

    int steps = 0;
    // Can run no steps or several in one frame, as Time decides. Each step goes through
    // FixedUpdate, the physics step, its notices and the fixed routines, in that order.
    while (Time::FixedStepDue()) {
        Time::BeginFixedStep();
        s.phase = FramePhase::FixedUpdate;
        FrameAccess::RunPhase(s.fixedList, Behaviour::PhaseFixedUpdate, "FixedUpdate",
                              &Behaviour::FixedUpdate);
        s.phase = FramePhase::Physics;
        if (s.physics) s.physics->Step(Time::fixedDeltaTime());
        s.phase = FramePhase::Notices;
        if (s.physics) s.physics->DeliverNotices();
        Routines::RunFixedPass();
        Time::EndFixedStep();
        ++steps;
    }
    s.fixedStepsLastFrame = steps;

    s.phase = FramePhase::Update;
    FrameAccess::RunPhase(s.updateList, Behaviour::PhaseUpdate, "Update", &Behaviour::Update);
    Routines::RunUpdatePass();

    s.phase = FramePhase::Animation;
    RunHooks(HookPhase::Animation);

    s.phase = FramePhase::LateUpdate;
    FrameAccess::RunPhase(s.lateList, Behaviour::PhaseLateUpdate, "LateUpdate", &Behaviour::LateUpdate);

    s.phase = FramePhase::Render;
    RunHooks(HookPhase::Render);

    s.phase = FramePhase::EndOfFrame;
    Routines::RunEndOfFramePass();
    // Before the scene load, so that objects already marked for destruction are gone when the new
    // scene is built.
    ProcessPendingDestroys();
    if (s.sceneLoad) {
        // Moved out and cleared before it runs, so a load requested by the teardown or by load
        // itself is kept for the next frame.
        std::function<void()> load = std::move(s.sceneLoad);
        s.sceneLoad = nullptr;
        ClearScene();
        load();
    }
}

void World::RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
}

FramePhase World::Phase() {
    return S().phase;
}
void World::SetPhysics(PhysicsHooks* physics) {
    S().physics = physics;
}
PhysicsHooks* World::Physics() {
    return S().physics;
}

int World::AddHook(HookPhase phase, std::function<void()> hook) {
    State& s = S();
    // Ids start at 1, which leaves 0 free as the mark of a removed hook.
    s.hooks.push_back(std::make_unique<Hook>(Hook{++s.lastHookId, phase, std::move(hook)}));
    return s.lastHookId;
}

void World::RemoveHook(int id) {
    State& s = S();
    if (id == 0) return;
    if (s.hookDepth == 0) {
        std::erase_if(s.hooks, [id](const auto& h) { return h->id == id; });
        return;
    }
    for (auto& h : s.hooks)
        if (h->id == id) {
            h->id = 0;
            s.hooksRemoved = true;
        }
}

void World::RequestSceneLoad(std::function<void()> load) {
    // Replaces a request that has not run yet, so the last one made in a frame wins.
    S().sceneLoad = std::move(load);
}

void World::ClearScene() {
    // Collected first, because destroying a root removes it from the list being read. Persistence
    // is asked of roots alone, so children share the fate of their root.
    std::vector<Object*> batch;
    for (Transform* root : S().roots)
        if (!root->gameObject()->persistent()) batch.push_back(root->gameObject());
    DestroyNow(batch);
}

// Also drops the hooks and the physics pointer and restarts the hook ids, so they have to be set
// up again afterwards.
void World::Reset() {
    State& s = S();
    Routines::Reset();
    // callbacks of the dying may create objects: repeat until the world is empty
    for (int round = 0; round < 8 && !s.roots.empty(); ++round) {
        std::vector<Object*> batch;
        for (Transform* root : s.roots) batch.push_back(root->gameObject());
        DestroyNow(batch);
    }
    if (!s.roots.empty())
        Log::Error("[World] Reset: objects kept being created while the world was destroyed");
    s.objects.clear();
    s.roots.clear();
    // A second time, since callbacks run during the destruction may have started new routines.
    Routines::Reset();
    s = State{};
    Object::ResetSerials();
    Time::Reset();
    frameTime_ = DefaultFrameTime;
}

size_t World::ObjectCount() {
    return S().objects.size();
}

FrameStats World::Stats() {
    const State& s = S();
    FrameStats st;
    st.frame = Time::frameCount();
    st.objects = s.objects.size();
    // Adds those still waiting to join, so a behaviour counts from the moment it is added.
    st.behaviours = s.joinedCount + s.joining.size();
    st.routines = Routines::Count();
    st.fixedSteps = s.fixedStepsLastFrame;
    return st;
}

namespace {
struct Hasher {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void Value(const T& v) {
        // Hashes the raw bytes, so T must have no padding, and the result depends on the type's
        // size and byte order.
        Bytes(&v, sizeof v);
    }
    void Text(std::string_view t) {
        Bytes(t.data(), t.size());
        // The length separates neighbouring texts: without it "ab" then "c" would hash like "a"
        // then "bc".
        Value(t.size());
    }
};

void HashTree(Hasher& h, const Transform& t) {
    const GameObject& g = *t.gameObject();
    h.Text(g.name());
    h.Text(g.tag());
    h.Value(g.layer());
    h.Value(g.activeSelf());
    const Vec3 p = t.localPosition(), sc = t.localScale();
    const Quat q = t.localRotation();
    // Copied into a plain array so that the hash does not depend on how the vector types are laid
    // out. Bits are compared, not values: 0.0 and -0.0 hash differently.
    const float f[10] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z, sc.x, sc.y, sc.z};
    h.Bytes(f, sizeof f);
    h.Value(g.componentCount());
    for (int i = 0; i < g.componentCount(); ++i) {
        const Component* c = g.GetComponentAt(i);
        h.Text(c->className());
        h.Value(c->enabled());
    }
    // The count ties the children to their parent, so moving an object from child to sibling
    // changes the hash.
    h.Value(t.childCount());
    for (const Transform* child : t.children()) HashTree(h, *child);
}
}  // namespace

// Roots and children are hashed in list order, so the same objects in another order give another
// hash. World poses are left out, as they follow from the local ones.
uint64_t World::StateHash() {
    Hasher h;
    h.Value(S().roots.size());
    for (const Transform* root : S().roots) HashTree(h, *root);
    return h.h;
}

}  // namespace kx
