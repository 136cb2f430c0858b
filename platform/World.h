#pragma once
// The set of live objects and the frame loop.
//
// One frame (RunFrame):
//   1 input hooks
//     Start of every behaviour that begins this frame enabled and active and has not started
//   2 for each physics step due (scaled time, at most maximumDeltaTime of catch-up per frame):
//       FixedUpdate, physics Step, physics DeliverNotices, routines waiting for the physics step
//   3 Update, then routines waiting on frames, seconds or conditions
//   4 animation hooks (animators, particle systems)
//   5 LateUpdate
//   6 render hooks (the window build)
//   7 end-of-frame routines; delayed destroys that are due; pending destroys; a requested scene load
//
// Rules that keep iteration safe:
// - The behaviours of a phase are those that had joined the frame when the frame began: a behaviour
//   added during a frame joins at the start of the next one (its first Start/Update is then).
// - Destroy only queues; objects go in step 7. For each destroyed subtree, children go before their
//   parent; on each object the components go in the order they were added; each component gets
//   OnDisable (if it was enabled and active) then OnDestroy (if it was woken); its routines stop
//   first. Refs read as none from then on; memory is freed after the whole batch.
// - A behaviour disabled or deactivated during a phase is skipped from that moment.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace kx {

// The physics layer plugs in here.
class PhysicsHooks {
public:
    virtual ~PhysicsHooks() = default;
    virtual void Step(float fixedDeltaTime) = 0;  // one physics step
    virtual void DeliverNotices() = 0;            // contact and trigger callbacks of that step
};

enum class HookPhase { Input, Animation, Render };

// Where the frame is; handy for asserts and the frame-order test.
enum class FramePhase {
    Idle,
    Input,
    Start,
    FixedUpdate,
    Physics,
    Notices,
    Update,
    Animation,
    LateUpdate,
    Render,
    EndOfFrame
};

struct FrameStats {
    int64_t frame = 0;
    size_t objects = 0;
    size_t behaviours = 0;  // joined the frame loop
    size_t routines = 0;
    int fixedSteps = 0;  // in the last frame
};

class World {
public:
    static constexpr float DefaultFrameTime = 1.0f / 60.0f;

    static void RunFrame(float unscaledSeconds);
    static void RunFrame() { RunFrame(frameTime_); }  // the headless frame time
    static void RunFrames(int count);
    static void SetFrameTime(float seconds) { frameTime_ = seconds; }
    static float FrameTime() { return frameTime_; }
    static FramePhase Phase();

    static void SetPhysics(PhysicsHooks* physics);  // nullptr: no physics
    static PhysicsHooks* Physics();
    // Hooks run in the order added. The id removes it again.
    static int AddHook(HookPhase phase, std::function<void()> hook);
    static void RemoveHook(int id);

    // A routine owned by nobody: survives scene changes, stopped only by StopRoutine or Reset.
    static RoutineHandle StartRoutine(Routine routine) {
        return Routines::Start(std::move(routine), nullptr);
    }
    static void StopRoutine(RoutineHandle handle) { Routines::Stop(handle); }

    // At the end of this frame: ClearScene(), then load() builds the new scene.
    static void RequestSceneLoad(std::function<void()> load);
    // Destroys at once every root not marked DontDestroyOnLoad (with their callbacks).
    static void ClearScene();
    // Destroys everything (callbacks run), stops all routines, drops hooks, physics and queued work;
    // serials restart; the clock (Time::Reset) and the frame time go back to their defaults. Tests
    // start with it.
    static void Reset();

    // Destroys now, with callbacks. Never from inside a callback of the object itself.
    static void DestroyImmediate(Object* object);

    static const std::vector<Transform*>& Roots();  // in order
    static size_t ObjectCount();
    static FrameStats Stats();
    // A hash of names, active flags, layers and local poses in hierarchy order: the same seeded
    // scenario gives the same hash.
    static uint64_t StateHash();

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend void Destroy(Object*, float);
    friend void DontDestroyOnLoad(GameObject*);

    static void AddObject(std::unique_ptr<GameObject> obj);
    static std::vector<Transform*>& RootList();
    static void AddRoot(Transform* t);
    static void RemoveRoot(Transform* t);
    static void JoinFrame(Behaviour* b);  // a behaviour was added
    static void RequestDestroy(Object* obj, float delay);
    static void ProcessPendingDestroys();
    static void DestroyNow(std::vector<Object*> batch);

    static inline float frameTime_ = DefaultFrameTime;
};

}  // namespace kx
