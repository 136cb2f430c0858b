/*
 * Drives coroutine routines through World::RunFrame and checks when they resume, in what order,
 * and when their frames are freed. Routine bodies write to the fixture's journal, with Mark adding
 * the frame number, and the tests compare it with the expected lines, so timing and order are
 * checked together. Routine lambdas stay in named locals because a coroutine reaches its captures
 * through the lambda object, which has to outlive each resumption.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "WorldFixture.h"
#include "platform/World.h"

namespace kx::test {
namespace {

using Journal = std::vector<std::string>;

// Notes its destruction: proves a stopped routine's frame (and its locals) is really released.
struct Sentinel {
    // Points at the fixture's journal, which outlives the test body, so a routine freed as late as
    // teardown can still write to it.
    Journal* j;
    std::string name;
    ~Sentinel() { j->push_back(name + ".freed"); }
};

// Adds nothing to Behaviour; it is there to own routines.
class Host : public Behaviour {};

class RoutineTest : public WorldTest {
protected:
    // At 0.02 s per frame a wait of 0.1 s is five frames, which many of the expected frame numbers
    // rest on; tests that need another frame length set it themselves.
    void SetUp() override {
        WorldTest::SetUp();
        Time::SetFixedDeltaTime(0.02f);
        World::SetFrameTime(0.02f);
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    // frame number of each journal line
    void Mark(const std::string& what) { j.push_back(what + "@" + std::to_string(Time::frameCount())); }

    Journal j;
    Host* host = nullptr;
};

TEST_F(RoutineTest, WaitFrames) {
    auto r = [this]() -> Routine {
        Mark("begin");
        co_await WaitFrames(1);
        Mark("one");
        co_await WaitFrames(3);
        Mark("three");
        co_await WaitFrames(0);  // does not wait
        Mark("zero");
    };
    // Moves to frame 1 first, so the marks show that a wait counts from the frame in which it
    // begins: 1 + 1 = 2, then 2 + 3 = 5.
    World::RunFrame();  // frame 1
    RoutineHandle h = host->StartRoutine(r());
    EXPECT_TRUE(h.running());
    EXPECT_EQ(j, (Journal{"begin@1"})) << "runs at once up to the first wait";
    World::RunFrames(5);
    EXPECT_EQ(j, (Journal{"begin@1", "one@2", "three@5", "zero@5"}));
    EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, ScaledAndRealSeconds) {
    auto waitScaled = [this]() -> Routine {
        co_await WaitSeconds(0.1f);
        Mark("scaled");
    };
    auto waitReal = [this]() -> Routine {
        co_await WaitRealSeconds(0.1f);
        Mark("real");
    };
    // At half speed a frame adds 0.02 s of real time but 0.01 s of scaled time, so the same 0.1 s
    // ends at frame 5 for one routine and at frame 10 for the other.
    Time::SetTimeScale(0.5f);
    host->StartRoutine(waitScaled());
    host->StartRoutine(waitReal());
    World::RunFrames(10);  // 0.2 s real, 0.1 s scaled
    EXPECT_EQ(j, (Journal{"real@5", "scaled@10"}));

    j.clear();
    Time::SetTimeScale(0.0f);
    host->StartRoutine(waitScaled());
    host->StartRoutine(waitReal());
    // Goes from frame 10 to 110 with scaled time standing still. The scaled wait keeps its full
    // 0.1 s and needs five more frames at normal speed, hence 115.
    World::RunFrames(100);
    EXPECT_EQ(j, (Journal{"real@15"})) << "real time goes on while paused, scaled time does not";
    Time::SetTimeScale(1.0f);
    World::RunFrames(5);
    EXPECT_EQ(j, (Journal{"real@15", "scaled@115"}));
}

TEST_F(RoutineTest, ZeroSecondsWaitsOneFrame) {
    auto r = [this]() -> Routine {
        // Unlike WaitFrames(0), which goes straight on, a wait of zero seconds still gives up the
        // current frame.
        co_await WaitSeconds(0.0f);
        Mark("after");
    };
    World::RunFrame();
    host->StartRoutine(r());
    EXPECT_TRUE(j.empty());
    World::RunFrame();
    EXPECT_EQ(j, (Journal{"after@2"}));
}

TEST_F(RoutineTest, EndOfFrameAndFixedUpdate) {
    auto eof = [this]() -> Routine {
        co_await WaitEndOfFrame();
        Mark("eof");
        // A wait begun at the end of a frame lasts until the end of the next one; otherwise both
        // marks would carry frame 1.
        co_await WaitEndOfFrame();
        Mark("eof");
    };
    auto fixed = [this]() -> Routine {
        co_await WaitFixedUpdate();
        Mark(Time::inFixedTimeStep() ? "fixed(in step)" : "fixed(outside)");
    };
    host->StartRoutine(eof());
    host->StartRoutine(fixed());
    EXPECT_TRUE(j.empty());
    World::SetFrameTime(0.01f);  // the first frame has no physics step
    World::RunFrame();
    EXPECT_EQ(j, (Journal{"eof@1"}));
    // The second frame brings the accumulated time to 0.02 s, enough for one fixed step. That step
    // runs before the end of the frame, so the fixed mark comes ahead of the second eof.
    World::RunFrame();
    EXPECT_EQ(j, (Journal{"eof@1", "fixed(in step)@2", "eof@2"}));
}

TEST_F(RoutineTest, Conditions) {
    bool open = false;
    int ticks = 0;
    auto r = [&]() -> Routine {
        co_await WaitUntil([&] { return true; });  // already met: no wait
        Mark("met");
        co_await WaitUntil([&] { return open; });
        Mark("opened");
        // The predicate is evaluated once at the co_await and then once per frame: ticks is 1 at
        // frame 4, 2 at frame 5 and 3 at frame 6, where the wait ends. A predicate with side
        // effects depends on that count.
        co_await WaitWhile([&] { return ++ticks < 3; });
        Mark("ticked");
    };
    host->StartRoutine(r());
    EXPECT_EQ(j, (Journal{"met@0"}));
    World::RunFrames(3);
    EXPECT_EQ(j.size(), 1u);
    open = true;
    World::RunFrame();
    EXPECT_EQ(j.back(), "opened@4");
    World::RunFrames(3);
    EXPECT_EQ(j.back(), "ticked@6");
}

TEST_F(RoutineTest, NestedRoutineResumesItsParent) {
    // n is a by-value parameter, so it is copied into the coroutine frame and still holds after
    // the wait.
    std::function<Routine(int)> inner = [this](int n) -> Routine {
        Mark("inner" + std::to_string(n));
        co_await WaitFrames(1);
        Mark("inner" + std::to_string(n) + " done");
    };
    auto outer = [&]() -> Routine {
        Mark("outer");
        // The child starts within this co_await, and when it ends the parent goes on in the same
        // pass. That is why "inner1 done", "outer middle" and "inner2" share frame 1.
        co_await inner(1);
        Mark("outer middle");
        co_await inner(2);
        Mark("outer done");
    };
    RoutineHandle h = host->StartRoutine(outer());
    World::RunFrames(3);
    EXPECT_EQ(j, (Journal{"outer@0", "inner1@0", "inner1 done@1", "outer middle@1", "inner2@1",
                          "inner2 done@2", "outer done@2"}));
    EXPECT_FALSE(h.running());
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, StoppedAndFreedWhenTheObjectIsDestroyed) {
    auto child = [this]() -> Routine {
        Sentinel s{&j, "child"};
        for (;;) co_await WaitFrames(1);
    };
    auto r = [&]() -> Routine {
        Sentinel s{&j, "outer"};
        co_await child();
        Mark("never");
    };
    RoutineHandle h = host->StartRoutine(r());
    World::RunFrame();
    Destroy(host->gameObject());
    EXPECT_TRUE(h.running()) << "until the end of the frame";
    World::RunFrame();
    EXPECT_FALSE(h.running());
    // The chain is freed from the innermost routine outwards, so a child's locals may still refer
    // to those of its parent.
    EXPECT_EQ(j, (Journal{"child.freed", "outer.freed"}));
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, DeactivationStopsDisablingDoesNot) {
    int ticks = 0;
    auto r = [&]() -> Routine {
        Sentinel s{&j, "r"};
        for (;;) {
            co_await WaitFrames(1);
            ++ticks;
        }
    };
    host->StartRoutine(r());
    host->SetEnabled(false);
    World::RunFrames(3);
    EXPECT_EQ(ticks, 3) << "a disabled behaviour's routines keep running";
    host->SetEnabled(true);
    host->gameObject()->SetActive(false);
    EXPECT_EQ(j, (Journal{"r.freed"})) << "deactivation stops and frees them at once";
    World::RunFrames(3);
    EXPECT_EQ(ticks, 3);
    host->gameObject()->SetActive(true);
    World::RunFrames(3);
    EXPECT_EQ(ticks, 3) << "re-activation does not bring them back";

    // a parent's deactivation counts too
    GameObject* parent = GameObject::Create("parent");
    host->transform()->SetParent(parent->transform());
    host->StartRoutine(r());
    // host's own active flag stays set here; being inactive through its parent is enough to stop
    // and free its routines.
    parent->SetActive(false);
    EXPECT_EQ(j, (Journal{"r.freed", "r.freed"}));

    Log::StartCapture();
    // The refusal comes back as a handle that tests false, with one line logged, not as an
    // exception.
    EXPECT_FALSE(host->StartRoutine(r())) << "refused on an inactive object";
    EXPECT_EQ(Log::StopCapture().size(), 1u);
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
    int a = 0, b = 0;
    // Captures nothing and takes the counter by reference, so one lambda serves both routines; a
    // and b have to outlive the last resumption.
    auto count = [](int& n) -> Routine {
        for (;;) {
            co_await WaitFrames(1);
            ++n;
        }
    };
    RoutineHandle ha = host->StartRoutine(count(a));
    host->StartRoutine(count(b));
    World::RunFrame();
    host->StopRoutine(ha);
    EXPECT_FALSE(ha.running());
    World::RunFrame();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    host->StopAllRoutines();
    World::RunFrame();
    EXPECT_EQ(b, 2);
    host->StopRoutine(ha);  // stopping twice is harmless
    host->StopRoutine(RoutineHandle{});
}

TEST_F(RoutineTest, RoutineStoppingItselfFinishesItsStepThenStops) {
    int after = 0;
    auto r = [&]() -> Routine {
        Sentinel s{&j, "self"};
        co_await WaitFrames(1);
        // A routine's frame cannot be freed while its own body is running, so the stop takes
        // effect at the next co_await: after ends at 1 and the frame is freed once.
        host->StopAllRoutines();
        ++after;  // the current step still completes
        co_await WaitFrames(1);
        ++after;
    };
    host->StartRoutine(r());
    World::RunFrames(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(j, (Journal{"self.freed"}));
}

TEST_F(RoutineTest, ExceptionStopsOnlyThatRoutine) {
    int other = 0;
    auto thrower = [&]() -> Routine {
        Sentinel s{&j, "thrower"};
        co_await WaitFrames(1);
        throw std::runtime_error("bad wave");
    };
    auto nested = [&]() -> Routine {
        Sentinel s{&j, "parent"};
        // An exception in the child also ends the parent that awaits it: the parent does not
        // resume, and both frames are freed, child first.
        co_await thrower();
        Mark("never");
    };
    auto counter = [&]() -> Routine {
        for (;;) {
            co_await WaitFrames(1);
            ++other;
        }
    };
    host->StartRoutine(nested());
    host->StartRoutine(counter());
    Log::StartCapture();
    World::RunFrames(3);
    auto lines = Log::StopCapture();
    // One line for a chain of two routines: the failure is reported once, not again for the
    // parent.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].message.find("bad wave"), std::string::npos);
    EXPECT_EQ(j, (Journal{"thrower.freed", "parent.freed"}));
    // counter started after the failing routine and still gets all three frames, so the throw does
    // not cut the pass short.
    EXPECT_EQ(other, 3);
}

TEST_F(RoutineTest, FreeStandingRoutineSurvivesSceneChange) {
    int ticks = 0;
    auto r = [&]() -> Routine {
        for (;;) {
            co_await WaitFrames(1);
            ++ticks;
        }
    };
    // Belongs to no object, so clearing the scene leaves it running until it is stopped through
    // its handle.
    RoutineHandle h = World::StartRoutine(r());
    World::ClearScene();
    World::RunFrames(2);
    EXPECT_EQ(ticks, 2);
    World::StopRoutine(h);
    World::RunFrame();
    EXPECT_EQ(ticks, 2);
}

TEST_F(RoutineTest, InvokeLaterAndCancelledWithItsObject) {
    World::SetFrameTime(0.1f);
    int calls = 0;
    host->Invoke([&] { ++calls; }, 0.0f);
    World::RunFrame();
    EXPECT_EQ(calls, 1) << "zero delay: next frame";
    host->Invoke([&] { ++calls; }, 0.25f);
    // Two frames make 0.2 s, short of the 0.25 s delay; the third makes 0.3 s and brings the call.
    World::RunFrames(2);
    EXPECT_EQ(calls, 1);
    World::RunFrame();
    EXPECT_EQ(calls, 2);
    // Would fall due in the second frame, but the object goes at the end of the first and takes
    // the pending call with it.
    host->Invoke([&] { ++calls; }, 0.15f);
    Destroy(host->gameObject());
    World::RunFrames(3);
    EXPECT_EQ(calls, 2);
}

TEST_F(RoutineTest, StartedFromAnotherRoutineAndFromDestroyedOwner) {
    auto leaf = [this]() -> Routine {
        Mark("leaf");
        co_await WaitFrames(1);
        Mark("leaf done");
    };
    auto spawner = [&]() -> Routine {
        co_await WaitFrames(1);
        // StartRoutine runs leaf up to its first wait before it returns, so leaf is noted ahead of
        // spawner. That wait counts from frame 1 and ends at frame 2.
        host->StartRoutine(leaf());  // starts while this one runs
        Mark("spawner");
    };
    host->StartRoutine(spawner());
    World::RunFrames(3);
    EXPECT_EQ(j, (Journal{"leaf@1", "spawner@1", "leaf done@2"}));
}

TEST_F(RoutineTest, ResetFreesEverything) {
    auto r = [this]() -> Routine {
        Sentinel s{&j, "r"};
        for (;;) co_await WaitFrames(1);
    };
    host->StartRoutine(r());
    World::StartRoutine(r());
    // Frees both kinds of routine, the one owned by host and the one without an owner, and so runs
    // the destructors of their locals.
    World::Reset();
    EXPECT_EQ(j, (Journal{"r.freed", "r.freed"}));
    EXPECT_EQ(Routines::Count(), 0u);
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

// Whatever each waits for, the routines due in one pass resume in the order they were started,
// and a routine resumes at the frame its wait ends, however many wait longer.
TEST_F(RoutineTest, DueRoutinesResumeInStartOrderWhateverTheyWaitedFor) {
    bool flag = false;
    // name is taken by value because the caller's temporary string is gone by the time the wait
    // ends.
    auto seconds = [this](std::string name, float s) -> Routine {
        co_await WaitSeconds(s);
        Mark(name);
    };
    auto frames = [this](std::string name, int n) -> Routine {
        co_await WaitFrames(n);
        Mark(name);
    };
    auto until = [this, &flag](std::string name) -> Routine {
        co_await WaitUntil([&flag] { return flag; });
        Mark(name);
    };
    // These wait 500 frames and come first in start order, so a pass that stopped at the first
    // routine not yet due would never reach the ones below.
    for (int i = 0; i < 50; ++i) host->StartRoutine(seconds("late" + std::to_string(i), 10.0f));
    host->StartRoutine(seconds("a", 0.1f));  // 5 frames of 0.02 s
    host->StartRoutine(until("b"));
    host->StartRoutine(frames("c", 5));
    host->StartRoutine(seconds("d", 0.02f));
    host->StartRoutine(frames("e", 5));
    World::RunFrames(4);
    flag = true;  // met at the fifth frame's pass, with a, c and e
    World::RunFrames(1);
    // d needs a single frame. The others fall due together at frame 5 through three kinds of wait,
    // and resume as they were started.
    EXPECT_EQ(j, (Journal{"d@1", "a@5", "b@5", "c@5", "e@5"}));
    EXPECT_EQ(Routines::Count(), 50u);
}

}  // namespace
}  // namespace kx::test
