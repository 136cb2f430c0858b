#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "platform/World.h"

namespace kx::test {
namespace {

using Journal = std::vector<std::string>;

class FrameTest : public WorldTest {
protected:
    Journal j;
};

struct RecordingPhysics : PhysicsHooks {
    // Points at the test's journal and does not own it, so the physics calls land between the
    // component entries in the order they happened.
    Journal* j;
    // Kept apart from the journal, so clearing the journal between frames does not lose the steps
    // of earlier frames.
    std::vector<float> steps;
    explicit RecordingPhysics(Journal* journal) : j(journal) {}
    void Step(float dt) override {
        steps.push_back(dt);
        j->push_back("physics.Step");
    }
    void DeliverNotices() override { j->push_back("physics.Notices"); }
};

// Adds three endless routines to the recorder, one for each kind of wait. Each waits before it
// notes, so starting them writes nothing, and every resume writes one entry before waiting again.
class PhaseRecorder : public Recorder {
public:
    using Recorder::Recorder;
    void Start() override {
        Recorder::Start();
        StartRoutine(Fixed());
        StartRoutine(Frames());
        StartRoutine(EndOfFrame());
    }
    Routine Fixed() {
        for (;;) {
            co_await WaitFixedUpdate();
            Note("routine.AfterFixed");
        }
    }
    Routine Frames() {
        for (;;) {
            co_await WaitFrames(1);
            Note("routine.NextFrame");
        }
    }
    Routine EndOfFrame() {
        for (;;) {
            co_await WaitEndOfFrame();
            Note("routine.EndOfFrame");
        }
    }
    void OnDestroy() override { Note("OnDestroy"); }
};

TEST_F(FrameTest, PhasesRunInTheDocumentedOrder) {
    RecordingPhysics physics(&j);
    World::SetPhysics(&physics);
    World::AddHook(HookPhase::Input, [&] { j.push_back("hook.Input"); });
    World::AddHook(HookPhase::Animation, [&] { j.push_back("hook.Animation"); });
    World::AddHook(HookPhase::Render, [&] { j.push_back("hook.Render"); });
    World::SetFrameTime(0.02f);  // exactly one physics step per frame
    GameObject* go = GameObject::Create("go");
    go->AddComponent<PhaseRecorder>(&j, "b");
    World::RunFrame();  // Start, routines begin
    // Drops the entries of the first frame, which also holds Start, so the expected list covers
    // one settled frame.
    j.clear();
    // Destroy only marks the object: it still goes through the whole next frame, and OnDisable and
    // OnDestroy come last, after the end-of-frame routine.
    Destroy(go);
    World::RunFrame();
    EXPECT_EQ(
        j, (Journal{"hook.Input", "b.FixedUpdate", "physics.Step", "physics.Notices", "b.routine.AfterFixed",
                    "b.Update", "b.routine.NextFrame", "hook.Animation", "b.LateUpdate", "hook.Render",
                    "b.routine.EndOfFrame", "b.OnDisable", "b.OnDestroy"}));
    // Two entries, one for each RunFrame, because the clear above emptied only the journal.
    EXPECT_EQ(physics.steps, (std::vector<float>{0.02f, 0.02f}));
}

TEST_F(FrameTest, StartComesBeforeTheFirstFixedUpdate) {
    // Long enough for two 0.02 s steps, which shows that Start runs once before both and not
    // between them.
    World::SetFrameTime(0.04f);
    GameObject::Create("go")->AddComponent<Recorder>(&j, "b");
    j.clear();
    World::RunFrame();
    EXPECT_EQ(j, (Journal{"b.Start", "b.FixedUpdate", "b.FixedUpdate", "b.Update", "b.LateUpdate"}));
}

TEST_F(FrameTest, FixedStepsFollowScaledTime) {
    struct Case {
        float timeScale, fixedDelta;
        int frames;
        // Expected steps are frames / 60 * timeScale / fixedDelta. The third row gives 1 * 0.1 /
        // 0.002 = 50.
        int totalSteps;
        // Bounds for a single frame. In the second row a frame holds 0.01667 / 0.002 = 8.33 steps,
        // so it runs 8 or 9 as the remainder builds up.
        int minPerFrame, maxPerFrame;
    };
    const Case cases[] = {
        {1.0f, 0.02f, 60, 50, 0, 1},    // 1 s of frames, 0.02 s steps
        {1.0f, 0.002f, 60, 500, 8, 9},  // bullet-time step at normal speed
        {0.1f, 0.002f, 60, 50, 0, 1},   // bullet time: slowed and fine-stepped
        {0.0f, 0.02f, 60, 0, 0, 0},     // paused: no physics
    };
    for (const Case& c : cases) {
        World::Reset();
        Time::SetTimeScale(c.timeScale);
        Time::SetFixedDeltaTime(c.fixedDelta);
        int total = 0, lo = 1 << 30, hi = 0;
        for (int f = 0; f < c.frames; ++f) {
            World::RunFrame(1.0f / 60.0f);
            int n = World::Stats().fixedSteps;
            total += n;
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
        // One step of slack, since the rounding of 60 added frame times can put the last step on
        // either side of the end.
        EXPECT_NEAR(total, c.totalSteps, 1) << "scale " << c.timeScale << " step " << c.fixedDelta;
        EXPECT_GE(lo, c.minPerFrame);
        EXPECT_LE(hi, c.maxPerFrame);
    }
}

TEST_F(FrameTest, LongFrameCatchesUpAtMostMaximumDeltaTime) {
    Time::SetFixedDeltaTime(0.02f);
    World::RunFrame(5.0f);  // a hitch
    // 0.3333 / 0.02 = 16.67, and only whole steps run.
    EXPECT_EQ(World::Stats().fixedSteps, 16) << "1/3 s of catch-up at 0.02";
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 5.0f);
    // The 0.0133 s left over plus 0.02 makes 0.0333, enough for one step. Had the cut-off part of
    // the 5 s been kept, this frame would run many more.
    World::RunFrame(0.02f);
    EXPECT_EQ(World::Stats().fixedSteps, 1) << "no debt carried over";
}

TEST_F(FrameTest, TimeInsideFixedUpdateReadsTheStep) {
    // Reads the same clock calls from both callbacks, as their answers depend on which phase is
    // running.
    struct Probe : Behaviour {
        std::vector<float> fixedDeltas, fixedTimes, updateDeltas;
        void FixedUpdate() override {
            fixedDeltas.push_back(Time::deltaTime());
            fixedTimes.push_back(Time::time());
            EXPECT_TRUE(Time::inFixedTimeStep());
        }
        void Update() override {
            updateDeltas.push_back(Time::deltaTime());
            EXPECT_FALSE(Time::inFixedTimeStep());
        }
    };
    Time::SetFixedDeltaTime(0.01f);
    Time::SetTimeScale(0.5f);
    auto* p = GameObject::Create("p")->AddComponent<Probe>();
    World::RunFrame(0.05f);  // 0.025 scaled: two steps
    EXPECT_EQ(p->fixedDeltas, (std::vector<float>{0.01f, 0.01f}));
    ASSERT_EQ(p->fixedTimes.size(), 2u);
    // Inside the second step the time is 2 * 0.01, not the 0.025 that the frame ends on.
    EXPECT_NEAR(p->fixedTimes[1], 0.02f, 1e-6f);
    EXPECT_EQ(p->updateDeltas, (std::vector<float>{0.025f}));
    EXPECT_NEAR(Time::time(), 0.025f, 1e-6f);
    EXPECT_NEAR(Time::unscaledTime(), 0.05f, 1e-6f);
    EXPECT_EQ(Time::frameCount(), 1);
}

TEST_F(FrameTest, TimeSettersRefuseNonsense) {
    Log::StartCapture();
    Time::SetTimeScale(-1.0f);
    Time::SetFixedDeltaTime(0.0f);
    // One line for each of the two refused calls. The old values stay in force, as the next checks
    // show.
    EXPECT_EQ(Log::StopCapture().size(), 2u);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Time::fixedDeltaTime(), Time::DefaultFixedDeltaTime);
}

TEST_F(FrameTest, HeadlessClockIsSimulated) {
    // 120 frames of 1/60 s make 2 s on every clock, the real-time one included, however fast the
    // test itself runs.
    World::RunFrames(120);
    EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-4f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0f, 1e-4f);
    EXPECT_NEAR(Time::smoothDeltaTime(), 1.0f / 60.0f, 1e-6f);
}

TEST_F(FrameTest, StatsCountWhatIsThere) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>();
    GameObject::Create("b", a)->AddComponent<Recorder>();
    World::RunFrame();
    FrameStats s = World::Stats();
    EXPECT_EQ(s.frame, 1);
    EXPECT_EQ(s.objects, 2u);
    EXPECT_EQ(s.behaviours, 2u);
    // Destroying the parent takes its child along, so both counts fall to zero after one more
    // frame.
    Destroy(a);
    World::RunFrame();
    EXPECT_EQ(World::Stats().objects, 0u);
    EXPECT_EQ(World::Stats().behaviours, 0u);
}

TEST_F(FrameTest, RemovedHookStopsRunning) {
    int calls = 0;
    int id = World::AddHook(HookPhase::Render, [&] { ++calls; });
    World::RunFrame();
    World::RemoveHook(id);
    World::RunFrame();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

// Hooks may add and remove hooks while their phase runs: one added joins at the next frame, one
// removed does not run again, not even later in the same phase.
TEST_F(FrameTest, HooksChangedByAHookTakeEffectSafely) {
    int second = 0, added = 0;
    // Captured by reference because the first hook is added before the second has an id. The hook
    // reads it only when a frame runs, by which time it is set.
    int secondId = 0;
    World::AddHook(HookPhase::Animation, [&] {
        j.push_back("first");
        // Limits the changes to the first frame. Without this the second frame would add another
        // 40 hooks.
        if (Time::frameCount() == 1) {
            World::RemoveHook(secondId);
            for (int i = 0; i < 40; ++i)  // enough to move the hook list in memory
                World::AddHook(HookPhase::Animation, [&] { ++added; });
        }
    });
    // Must be added after the first hook, so that its turn is still to come when the first one
    // removes it.
    secondId = World::AddHook(HookPhase::Animation, [&] { ++second; });
    World::RunFrame();
    EXPECT_EQ(second, 0) << "removed before its turn";
    EXPECT_EQ(added, 0) << "joins next frame";
    World::RunFrame();
    EXPECT_EQ(second, 0);
    // Each of the 40 hooks ran once, in the second frame only.
    EXPECT_EQ(added, 40);
    EXPECT_EQ(j, (Journal{"first", "first"}));
}

}  // namespace
}  // namespace kx::test
