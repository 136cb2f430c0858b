#pragma once
// Waiting routines as C++20 coroutines.
//
//   Routine Wave() {
//       co_await WaitSeconds(1.0f);                         // scaled game time
//       co_await WaitUntil([this] { return bool(target); });
//       co_await Blink(3);                                  // another routine, resumes here when it ends
//   }
//   void Start() override { wave = StartRoutine(Wave()); }
//
// A Routine does nothing until started: Behaviour::StartRoutine (stopped when its object is destroyed
// or deactivated; keeps running while only the behaviour is disabled) or World::StartRoutine (owned
// by nobody). Starting runs it at once up to its first wait. Where each wait resumes in the frame:
//   WaitFixedUpdate   after the next physics step and its notices
//   WaitFrames(n)     after Update, n frames later (n = 1: next frame; n <= 0 does not wait)
//   WaitSeconds(s)    after Update, once scaled time has advanced s (at the earliest next frame)
//   WaitRealSeconds   the same on unscaled time (simulated, never the wall clock)
//   WaitUntil/While   checked after Update each frame; a condition already met does not wait
//   WaitEndOfFrame    at the end of this frame (the next one when asked during the end of a frame)
// An exception escaping a routine is logged as an error and stops that routine only.
// Parameters are copied into the routine's frame, but a lambda's captures are not: a capturing
// lambda coroutine must outlive its routine. Prefer member functions and parameters.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace kx {

class Behaviour;

namespace detail {
struct RoutineTask;
}

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineTask* task = nullptr;  // the started routine this frame belongs to
        std::coroutine_handle<> parent;       // set while awaited by another routine
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool valid() const { return bool(h_); }
    bool done() const { return !h_ || h_.done(); }

    // co_await on a routine runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    // Drops the coroutine frame (and the frames of routines it awaits) without resuming it.
    void Destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }

private:
    friend class Routines;
    Handle h_;
};

// Identifies a started routine; stays valid (and harmless) after the routine ends.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool running() const;  // started, not yet finished nor stopped
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
enum class WaitKind : uint8_t { None, Frames, Seconds, RealSeconds, EndOfFrame, FixedUpdate, Until, While };
void SetWait(Routine::Handle h, WaitKind kind, double amount, std::function<bool()> condition = {});
}  // namespace detail

struct WaitFrames {
    explicit WaitFrames(int frames = 1) : n(frames) {}
    int n;
    bool await_ready() const noexcept { return n <= 0; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, detail::WaitKind::Frames, n); }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, detail::WaitKind::Seconds, seconds); }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    explicit WaitRealSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(h, detail::WaitKind::RealSeconds, seconds);
    }
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, detail::WaitKind::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};

struct WaitFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, detail::WaitKind::FixedUpdate, 0); }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> f) : condition(std::move(f)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) {
        detail::SetWait(h, detail::WaitKind::Until, 0, std::move(condition));
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    explicit WaitWhile(std::function<bool()> f) : condition(std::move(f)) {}
    std::function<bool()> condition;
    bool await_ready() const { return !condition(); }
    void await_suspend(Routine::Handle h) {
        detail::SetWait(h, detail::WaitKind::While, 0, std::move(condition));
    }
    void await_resume() const noexcept {}
};

// The scheduler of started routines. Game code uses Behaviour::StartRoutine / World::StartRoutine;
// the passes are run by the frame loop.
class Routines {
public:
    // owner may be nullptr (a free-standing routine). Runs the routine up to its first wait.
    static RoutineHandle Start(Routine routine, Behaviour* owner);
    static void Stop(RoutineHandle handle);  // no more resumes; its frames are destroyed
    static void StopOwnedBy(const Behaviour* owner);
    static bool IsRunning(RoutineHandle handle);
    static size_t Count();  // started and not yet ended

    static void RunFixedPass();       // after a physics step
    static void RunUpdatePass();      // after Update: frames, seconds, conditions
    static void RunEndOfFramePass();  // end of frame
    static void Reset();              // stops everything
};

}  // namespace kx
