#include "platform/Routine.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ClassRegistry.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace kx {
namespace detail {

struct RoutineTask {
    uint64_t id = 0;
    Routine root;
    std::coroutine_handle<> current;  // the innermost routine of the chain, the one to resume
    Behaviour* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;        // Seconds / RealSeconds
    int64_t untilFrame = 0;  // Frames
    int64_t setFrame = 0;    // frame in which the wait began
    uint64_t setAt = 0;      // wait serial: a pass only resumes waits begun before it started
    std::function<bool()> condition;
    bool running = false;
    bool ended = false;
    std::exception_ptr error;

    void CountOwner(int delta) { owner->routineCount_ += delta; }
};

}  // namespace detail

namespace {

using detail::RoutineTask;
using detail::WaitKind;

struct Scheduler {
    std::vector<std::unique_ptr<RoutineTask>> tasks;
    std::unordered_map<uint64_t, RoutineTask*> byId;
    uint64_t lastId = 0;
    uint64_t waitSerial = 0;
    int passDepth = 0;
    bool needsCompaction = false;
};

Scheduler& S() {
    static Scheduler s;
    return s;
}

std::string OwnerName(const RoutineTask& t) {
    if (!t.owner) return "a free-standing routine";
    std::string_view name = ClassRegistry::NameOf(*t.owner);
    return name.empty() ? std::string("a behaviour's routine") : std::string(name) + "'s routine";
}

// The routine is over: no more resumes, frames destroyed (once it is no longer on the stack).
void End(RoutineTask& t) {
    if (t.ended) return;
    t.ended = true;
    t.condition = {};
    if (t.owner) t.CountOwner(-1);
    t.owner = nullptr;
    S().byId.erase(t.id);
    S().needsCompaction = true;
    if (!t.running) t.root.Destroy();
}

void Resume(RoutineTask& t) {
    t.wait = WaitKind::None;
    t.condition = {};
    t.running = true;
    t.current.resume();
    t.running = false;
    if (t.error) {
        try {
            std::rethrow_exception(t.error);
        } catch (const std::exception& e) {
            Log::Error("[Routine] " + OwnerName(t) + " stopped by an exception: " + e.what());
        } catch (...) {
            Log::Error("[Routine] " + OwnerName(t) + " stopped by an exception");
        }
        t.error = nullptr;
        End(t);
    } else if (t.ended) {
        t.root.Destroy();  // stopped while it was running: its frames can go now
    } else if (t.root.done()) {
        End(t);
    }
}

// Seconds are floats summed in double: a microsecond of slack keeps 5 x 0.02 s equal to 0.1 s.
bool Due(RoutineTask& t, WaitKind pass, uint64_t passStart) {
    if (t.ended || t.running || t.setAt > passStart) return false;
    const int64_t frame = Time::frameCount();
    switch (t.wait) {
        case WaitKind::FixedUpdate:
            return pass == WaitKind::FixedUpdate;
        case WaitKind::EndOfFrame:
            return pass == WaitKind::EndOfFrame;
        case WaitKind::Frames:
            return pass == WaitKind::None && frame >= t.untilFrame;
        case WaitKind::Seconds:
            return pass == WaitKind::None && frame > t.setFrame && Time::timeAsDouble() >= t.until - 1e-6;
        case WaitKind::RealSeconds:
            return pass == WaitKind::None && frame > t.setFrame &&
                   Time::unscaledTimeAsDouble() >= t.until - 1e-6;
        case WaitKind::Until:
        case WaitKind::While:
            if (pass != WaitKind::None || frame <= t.setFrame) return false;
            try {
                bool value = t.condition();
                return t.wait == WaitKind::Until ? value : !value;
            } catch (const std::exception& e) {
                Log::Error("[Routine] " + OwnerName(t) +
                           " stopped by an exception in its condition: " + e.what());
                End(t);
                return false;
            }
        case WaitKind::None:
            return false;
    }
    return false;
}

void Compact() {
    Scheduler& s = S();
    if (s.passDepth > 0 || !s.needsCompaction) return;
    std::erase_if(s.tasks, [](const std::unique_ptr<RoutineTask>& t) { return t->ended && !t->running; });
    s.needsCompaction = false;
}

// pass: FixedUpdate, EndOfFrame, or None for the after-Update pass
void RunPass(WaitKind pass) {
    Scheduler& s = S();
    const uint64_t passStart = s.waitSerial;
    ++s.passDepth;
    const size_t count = s.tasks.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask& t = *s.tasks[i];
        if (Due(t, pass, passStart)) Resume(t);
    }
    --s.passDepth;
    Compact();
}

}  // namespace

void Routine::promise_type::unhandled_exception() {
    if (task) task->error = std::current_exception();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent && p.task && !p.task->error) {
        p.task->current = p.parent;
        return p.parent;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = h_.promise();
    child.task = parent.promise().task;
    child.parent = parent;
    if (child.task) child.task->current = h_;
    return h_;
}

bool RoutineHandle::running() const {
    return Routines::IsRunning(*this);
}

void detail::SetWait(Routine::Handle h, WaitKind kind, double amount, std::function<bool()> condition) {
    RoutineTask* t = h.promise().task;
    if (!t) return;
    t->current = h;
    t->wait = kind;
    t->setAt = ++S().waitSerial;
    t->setFrame = Time::frameCount();
    t->condition = std::move(condition);
    if (kind == WaitKind::Frames) t->untilFrame = t->setFrame + static_cast<int64_t>(amount);
    if (kind == WaitKind::Seconds) t->until = Time::timeAsDouble() + amount;
    if (kind == WaitKind::RealSeconds) t->until = Time::unscaledTimeAsDouble() + amount;
}

RoutineHandle Routines::Start(Routine routine, Behaviour* owner) {
    if (routine.done()) return {};
    Scheduler& s = S();
    auto task = std::make_unique<RoutineTask>();
    RoutineTask& t = *task;
    t.id = ++s.lastId;
    t.root = std::move(routine);
    t.root.h_.promise().task = &t;
    t.current = t.root.h_;
    t.owner = owner;
    if (owner) t.CountOwner(1);
    s.tasks.push_back(std::move(task));
    s.byId[t.id] = &t;
    RoutineHandle handle{t.id};
    ++s.passDepth;  // keep the task in place while it runs
    Resume(t);
    --s.passDepth;
    Compact();
    return handle;
}

void Routines::Stop(RoutineHandle handle) {
    auto it = S().byId.find(handle.id);
    if (it != S().byId.end()) End(*it->second);
    Compact();
}

void Routines::StopOwnedBy(const Behaviour* owner) {
    if (!owner || owner->routineCount_ == 0) return;
    Scheduler& s = S();
    ++s.passDepth;
    for (size_t i = 0; i < s.tasks.size() && owner->routineCount_ > 0; ++i) {
        if (s.tasks[i]->owner == owner) End(*s.tasks[i]);
    }
    --s.passDepth;
    Compact();
}

bool Routines::IsRunning(RoutineHandle handle) {
    auto it = S().byId.find(handle.id);
    return it != S().byId.end() && !it->second->ended;
}

size_t Routines::Count() {
    return S().byId.size();
}

void Routines::RunFixedPass() {
    RunPass(WaitKind::FixedUpdate);
}
void Routines::RunUpdatePass() {
    RunPass(WaitKind::None);
}
void Routines::RunEndOfFramePass() {
    RunPass(WaitKind::EndOfFrame);
}

void Routines::Reset() {
    Scheduler& s = S();
    ++s.passDepth;
    for (size_t i = 0; i < s.tasks.size(); ++i) End(*s.tasks[i]);
    --s.passDepth;
    s.tasks.clear();
    s.byId.clear();
    s.needsCompaction = false;
    s.waitSerial = 0;
}

}  // namespace kx
