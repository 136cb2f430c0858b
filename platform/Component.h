#pragma once
// Components: what a GameObject is made of. Every component gets the life-cycle hooks; a Behaviour
// also gets the frame callbacks, the physics notices and routines.
//
// Life cycle (see World.h for where each step sits in the frame):
//   Awake      once, when the component first exists on an active object (at AddComponent on an
//              active object, else when its object first becomes active in the hierarchy)
//   OnEnable   after Awake, and whenever it becomes enabled on an active object again
//   Start      once, at the start of the first frame that begins with it enabled and active,
//              before its first FixedUpdate/Update (a component added mid-frame starts next frame)
//   Update / FixedUpdate / LateUpdate   only while enabled and active, only after Start
//   OnDisable  when disabled, when its object leaves the active hierarchy, and before OnDestroy
//   OnDestroy  when destroyed, if it was ever woken (Awake ran)
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/ClassRegistry.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace kx {

class GameObject;
class Transform;
// Declared by the physics layer.
struct Collision;
class Collider;
struct ControllerColliderHit;
class Component;
// The argument of a named message (animation events, notices between sibling components).
using MessageArg = std::variant<std::monostate, int, float, std::string>;
namespace detail {
void WakeAndEnable(Component& c);
void DisableIfEnabled(Component& c);
}  // namespace detail

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy (and OnEnable has run).
    bool isActiveAndEnabled() const { return enabledActive_; }
    bool awake() const { return awake_; }  // Awake has run

    // The registered class name ("" when the class is not registered).
    std::string_view className() const { return ClassRegistry::NameOf(*this); }

    // Shortcuts to the object's components (GameObject.h defines them).
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend struct FrameAccess;
    friend class GameObject;
    friend class World;
    friend void detail::WakeAndEnable(Component& c);
    friend void detail::DisableIfEnabled(Component& c);
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool enabledActive_ = false;  // OnEnable delivered and OnDisable not yet
};

class Behaviour : public Component {
public:
    // Lower runs first in every phase; equal orders run in creation order. Read when the behaviour
    // joins the frame (its first frame), so set it in the constructor.
    int executionOrder = 0;

    bool started() const { return started_; }

    virtual void Start() {}
    // Do not call these base versions from an override: the first call tells the frame loop the
    // class has no such callback, and it is skipped from then on.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();

    // Physics notices, delivered by the physics layer after its step.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&);  // the base versions of the stays: as Update's
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&);
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit&) {}

    // A named message sent to the object (GameObject::SendMessage). Receivers are optional: a
    // behaviour that does not know the name ignores it.
    virtual void OnMessage(std::string_view /*name*/, const MessageArg& /*arg*/) {}

    // Runs routine at once up to its first wait. Refused (logged, empty handle) while the object is
    // inactive. Routines stop when the object is destroyed or deactivated, not when disabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Calls fn after delaySeconds of scaled time (0: next frame); a routine, so it stops with them.
    RoutineHandle Invoke(std::function<void()> fn, float delaySeconds);

    enum Phase : uint8_t {
        PhaseFixedUpdate = 1,
        PhaseUpdate = 2,
        PhaseLateUpdate = 4,
        PhaseCollisionStay = 8,
        PhaseTriggerStay = 16
    };
    // The class was found to have no such callback (its base version ran once).
    bool Skips(Phase phase) const { return unusedPhases_ & phase; }

private:
    friend struct FrameAccess;
    friend class World;
    friend class Routines;
    friend struct detail::RoutineTask;
    bool started_ = false;
    bool joined_ = false;       // in the frame's phase lists
    int joinedOrder_ = 0;       // executionOrder when it joined
    uint8_t unusedPhases_ = 0;  // phases whose base no-op ran
    int routineCount_ = 0;
};

}  // namespace kx

#include "platform/GameObject.h"
