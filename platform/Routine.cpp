#include "platform/Routine.h"

#include <algorithm>
#include <functional>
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

// A wait as queued. Stale once the task ended or began another wait (its setAt differs).
struct Waiting {
    double key = 0;  // frame or time it is due at (queues ordered by it)
    uint64_t id = 0;
    uint64_t setAt = 0;
    bool operator>(const Waiting& o) const { return key != o.key ? key > o.key : id > o.id; }
};

struct Scheduler {
    std::vector<std::unique_ptr<RoutineTask>> tasks;
    std::unordered_map<uint64_t, RoutineTask*> byId;
    // Waits by kind. The timed ones are min-heaps by when they are due, so a pass looks only at
    // those due; conditions are asked every frame; the others wait for their pass.
    std::vector<Waiting> frames, seconds, realSeconds;
    std::vector<Waiting> conditions, fixedStep, endOfFrame;
    std::vector<Waiting> due, later;  // scratch of a pass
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

void PushHeap(std::vector<Waiting>& heap, const Waiting& w) {
    heap.push_back(w);
    std::push_heap(heap.begin(), heap.end(), std::greater<>{});
}

// Queues the task's current wait.
void Enqueue(RoutineTask& t) {
    Scheduler& s = S();
    Waiting w{0, t.id, t.setAt};
    switch (t.wait) {
        case WaitKind::Frames:
            w.key = double(t.untilFrame);
            PushHeap(s.frames, w);
            break;
        case WaitKind::Seconds:
            w.key = t.until;
            PushHeap(s.seconds, w);
            break;
        case WaitKind::RealSeconds:
            w.key = t.until;
            PushHeap(s.realSeconds, w);
            break;
        case WaitKind::Until:
        case WaitKind::While:
            s.conditions.push_back(w);
            break;
        case WaitKind::FixedUpdate:
            s.fixedStep.push_back(w);
            break;
        case WaitKind::EndOfFrame:
            s.endOfFrame.push_back(w);
            break;
        case WaitKind::None:
            break;
    }
}

// The task the entry stands for, while it still waits as queued.
RoutineTask* Live(const Waiting& w) {
    Scheduler& s = S();
    auto it = s.byId.find(w.id);
    if (it == s.byId.end()) return nullptr;
    RoutineTask* t = it->second;
    return t->ended || t->setAt != w.setAt ? nullptr : t;
}

// Moves the entries of heap due by limit to out. Seconds are floats summed in double: a
// microsecond of slack keeps 5 x 0.02 s equal to 0.1 s.
void PopDue(std::vector<Waiting>& heap, double limit, std::vector<Waiting>& out) {
    while (!heap.empty() && heap.front().key <= limit) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>{});
        out.push_back(heap.back());
        heap.pop_back();
    }
}

// Whether a queued task resumes now. Waits begun during the pass (after passStart) wait for the
// next one; a seconds wait or a condition never ends in the frame it began.
bool Due(RoutineTask& t, uint64_t passStart, std::vector<Waiting>& later, const Waiting& w) {
    if (t.running || t.setAt > passStart) {
        later.push_back(w);
        return false;
    }
    const int64_t frame = Time::frameCount();
    switch (t.wait) {
        case WaitKind::Seconds:
        case WaitKind::RealSeconds:
            if (frame > t.setFrame) return true;
            later.push_back(w);
            return false;
        case WaitKind::Until:
        case WaitKind::While:
            if (frame > t.setFrame) {
                try {
                    const bool value = t.condition();
                    if (t.wait == WaitKind::Until ? value : !value) return true;
                } catch (const std::exception& e) {
                    Log::Error("[Routine] " + OwnerName(t) +
                               " stopped by an exception in its condition: " + e.what());
                    End(t);
                    return false;
                }
            }
            later.push_back(w);
            return false;
        default:
            return true;
    }
}

void Compact() {
    Scheduler& s = S();
    if (s.passDepth > 0 || !s.needsCompaction) return;
    std::erase_if(s.tasks, [](const std::unique_ptr<RoutineTask>& t) { return t->ended && !t->running; });
    s.needsCompaction = false;
}

// pass: FixedUpdate, EndOfFrame, or None for the after-Update pass. The due waits resume in the
// order their routines were started, as if every task were asked in turn.
void RunPass(WaitKind pass) {
    Scheduler& s = S();
    const uint64_t passStart = s.waitSerial;
    ++s.passDepth;
    std::vector<Waiting> due, later;
    due.swap(s.due);
    later.swap(s.later);
    due.clear();
    later.clear();
    if (pass == WaitKind::FixedUpdate) {
        due.swap(s.fixedStep);
    } else if (pass == WaitKind::EndOfFrame) {
        due.swap(s.endOfFrame);
    } else {
        PopDue(s.frames, double(Time::frameCount()), due);
        PopDue(s.seconds, Time::timeAsDouble() + 1e-6, due);
        PopDue(s.realSeconds, Time::unscaledTimeAsDouble() + 1e-6, due);
        due.insert(due.end(), s.conditions.begin(), s.conditions.end());
        s.conditions.clear();
    }
    std::sort(due.begin(), due.end(), [](const Waiting& a, const Waiting& b) { return a.id < b.id; });
    for (const Waiting& w : due) {
        RoutineTask* t = Live(w);
        if (t && Due(*t, passStart, later, w)) Resume(*t);
    }
    // Not due yet: back where they came from.
    for (const Waiting& w : later) {
        RoutineTask* t = Live(w);
        if (!t) continue;
        if (t->wait == WaitKind::Seconds)
            PushHeap(s.seconds, w);
        else if (t->wait == WaitKind::RealSeconds)
            PushHeap(s.realSeconds, w);
        else if (t->wait == WaitKind::Frames)
            PushHeap(s.frames, w);
        else if (t->wait == WaitKind::FixedUpdate)
            s.fixedStep.push_back(w);
        else if (t->wait == WaitKind::EndOfFrame)
            s.endOfFrame.push_back(w);
        else
            s.conditions.push_back(w);
    }
    due.clear();
    later.clear();
    s.due.swap(due);
    s.later.swap(later);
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
    Enqueue(*t);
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
    for (auto* q : {&s.frames, &s.seconds, &s.realSeconds, &s.conditions, &s.fixedStep, &s.endOfFrame})
        q->clear();
    s.needsCompaction = false;
    s.waitSerial = 0;
}

}  // namespace kx
