/*
 * Pins down when components receive their callbacks, by letting them write entries such as
 * "a.Update" into a shared journal and comparing it, order included, with a written-out list.
 * Tests build a small object tree, step the world by hand and often clear the journal first, so
 * that only the part under test remains. Awake, OnEnable and OnDisable can appear straight from a
 * call such as AddComponent or SetActive, while Start waits for a frame. Within a frame the order
 * is Start, FixedUpdate, Update for all, LateUpdate for all, and then the pending destruction.
 */
#include <gtest/gtest.h>

#include <functional>

#include "WorldFixture.h"
#include "platform/World.h"

namespace kx::test {
namespace {

using Journal = std::vector<std::string>;

// Update that runs a one-off action in a given frame.
class Scripted : public Recorder {
public:
    using Recorder::Recorder;
    // Empty means that Update only records. Set it again to run another action.
    std::function<void()> onUpdate;
    void Update() override {
        // The entry is written before the action runs, so whatever the action causes comes after
        // "a.Update" in the journal.
        Recorder::Update();
        // The exchange empties the member before the call, so the action runs once and may itself
        // set a new one without destroying the function that is running.
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
};

// Adds the journal to the world fixture. With a fixed step of 1000 seconds, the short frames used
// here never add up to a FixedUpdate.
class LifecycleTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Time::SetFixedDeltaTime(1000.0f);  // keep FixedUpdate out of the journals unless asked for
    }
    Journal j;  // outlives the world, whose Reset in TearDown still calls back
};

TEST_F(LifecycleTest, FullLifeInOrder) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>(&j, "a");
    EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable"})) << "Awake and OnEnable run inside AddComponent";
    Time::SetFixedDeltaTime(0.02f);
    World::SetFrameTime(0.02f);  // one fixed step per frame
    World::RunFrame();
    EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    j.clear();
    Destroy(go);
    EXPECT_TRUE(j.empty()) << "destroy waits for the end of the frame";
    World::RunFrame();
    // An object marked for destruction still gets its whole frame; OnDisable and OnDestroy come
    // after LateUpdate.
    EXPECT_EQ(j, (Journal{"a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectGetsNothingUntilActivated) {
    GameObject* parent = GameObject::Create("P");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("C", parent);
    // The child's own flag stays true under an inactive parent; callbacks depend on the state of
    // the whole chain.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    child->AddComponent<Recorder>(&j, "c");
    World::RunFrames(3);
    EXPECT_TRUE(j.empty());

    parent->SetActive(true);
    // Activation runs the overdue Awake and OnEnable inside SetActive, before any frame. Start
    // still waits for the next frame.
    EXPECT_EQ(j, (Journal{"c.Awake", "c.OnEnable"}));
    j.clear();
    World::RunFrame();
    EXPECT_EQ(j, (Journal{"c.Start", "c.Update", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivateAndReactivate) {
    World::SetFrameTime(0.01f);
    GameObject* root = GameObject::Create("R");
    GameObject* leaf = GameObject::Create("L", root);
    root->AddComponent<Recorder>(&j, "r");
    leaf->AddComponent<Recorder>(&j, "l");
    World::RunFrame();
    j.clear();

    root->SetActive(false);
    // Both entries are there before a frame has run: SetActive works through the tree at once,
    // parent before child.
    EXPECT_EQ(j, (Journal{"r.OnDisable", "l.OnDisable"}));
    EXPECT_FALSE(leaf->activeInHierarchy());
    World::RunFrame();
    EXPECT_EQ(j.size(), 2u) << "no frame callbacks while inactive";
    j.clear();

    root->SetActive(true);
    EXPECT_EQ(j, (Journal{"r.OnEnable", "l.OnEnable"})) << "no second Awake";
    j.clear();
    World::RunFrame();
    EXPECT_EQ(j, (Journal{"r.Update", "l.Update", "r.LateUpdate", "l.LateUpdate"})) << "no second Start";
}

TEST_F(LifecycleTest, EnableDisableComponent) {
    World::SetFrameTime(0.01f);
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>(&j, "a");
    World::RunFrame();
    j.clear();
    r->SetEnabled(false);
    // The repeated call changes nothing, so the journal shows a single OnDisable.
    r->SetEnabled(false);
    World::RunFrame();
    EXPECT_EQ(j, (Journal{"a.OnDisable"}));
    r->SetEnabled(true);
    World::RunFrame();
    EXPECT_EQ(j, (Journal{"a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledBeforeFirstFrameStartsWhenEnabled) {
    World::SetFrameTime(0.01f);
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>(&j, "a");
    r->SetEnabled(false);
    World::RunFrames(2);
    // OnEnable has already run inside AddComponent, so disabling gives a matching OnDisable. Start
    // stays pending for as long as the component is disabled.
    EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    j.clear();
    r->SetEnabled(true);
    World::RunFrame();
    EXPECT_EQ(j, (Journal{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    World::SetFrameTime(0.01f);
    GameObject* go = GameObject::Create("A");
    auto* s = go->AddComponent<Scripted>(&j, "a");
    World::RunFrame();
    // The lambda captures by reference, so it has to run while go is in scope, which the next
    // frame ensures.
    s->onUpdate = [&] { go->AddComponent<Recorder>(&j, "b"); };
    j.clear();
    World::RunFrame();
    // The new component wakes in the middle of Update, but gets neither Start nor LateUpdate in
    // that frame. In the next frame its Start comes before every Update, even that of the older
    // component.
    EXPECT_EQ(j, (Journal{"a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"}));
    j.clear();
    World::RunFrame();
    EXPECT_EQ(j, (Journal{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyOrderChildrenFirstComponentsInOrder) {
    GameObject* root = GameObject::Create("R");
    GameObject* child = GameObject::Create("C", root);
    GameObject* grandchild = GameObject::Create("G", child);
    root->AddComponent<Recorder>(&j, "r1");
    root->AddComponent<Recorder>(&j, "r2");
    child->AddComponent<Recorder>(&j, "c");
    auto* g = grandchild->AddComponent<Recorder>(&j, "g");
    // It has been awake but is disabled, so it gets no frame callbacks and later an OnDestroy
    // without an OnDisable.
    g->SetEnabled(false);
    World::RunFrame();
    j.clear();
    Destroy(root);
    World::RunFrame();
    // Destruction goes from the deepest child up to the root. On one object each component
    // finishes its OnDisable and OnDestroy before the next one begins.
    EXPECT_EQ(j, (Journal{"r1.Update", "r2.Update", "c.Update", "r1.LateUpdate", "r2.LateUpdate",
                          "c.LateUpdate", "g.OnDestroy", "c.OnDisable", "c.OnDestroy", "r1.OnDisable",
                          "r1.OnDestroy", "r2.OnDisable", "r2.OnDestroy"}));
    EXPECT_EQ(World::ObjectCount(), 0u);
}

TEST_F(LifecycleTest, NeverWokenComponentGetsNoOnDestroy) {
    GameObject* go = GameObject::Create("A");
    // This must come before AddComponent, which would otherwise run Awake and entitle the
    // component to an OnDestroy.
    go->SetActive(false);
    go->AddComponent<Recorder>(&j, "a");
    Destroy(go);
    World::RunFrame();
    EXPECT_TRUE(j.empty());
}

TEST_F(LifecycleTest, DeterministicOrderByExecutionOrderThenCreation) {
    World::SetFrameTime(0.01f);
    struct Ordered : Recorder {
        // The order is set in the constructor, so it holds before the component's first callback.
        Ordered(Journal* jj, std::string t, int order) : Recorder(jj, std::move(t)) {
            executionOrder = order;
        }
    };
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    b->AddComponent<Ordered>(&j, "b0", 0);
    a->AddComponent<Ordered>(&j, "a5", 5);
    a->AddComponent<Ordered>(&j, "a-1", -1);
    b->AddComponent<Ordered>(&j, "b5", 5);
    a->AddComponent<Ordered>(&j, "a0", 0);
    World::RunFrame();
    // Drops the first frame, whose journal also holds the Start entries.
    j.clear();
    World::RunFrame();
    // All five Updates come before any LateUpdate, so the first five entries are exactly the
    // Updates.
    Journal updates(j.begin(), j.begin() + 5);
    // Equal orders fall back to when the component was added, not its object: b0 precedes a0
    // although object A is older.
    EXPECT_EQ(updates, (Journal{"a-1.Update", "b0.Update", "a0.Update", "a5.Update", "b5.Update"}));
}

// Behaviours that start late (their object shown after frames of running) take their place by
// execution order in that same frame; one destroyed at once by another's Start never runs.
TEST_F(LifecycleTest, ALateStarterRunsInItsPlaceAndOneDestroyedInAStartNever) {
    World::SetFrameTime(0.01f);
    struct Ordered : Scripted {
        Ordered(Journal* jj, std::string t, int order) : Scripted(jj, std::move(t)) {
            executionOrder = order;
        }
        std::function<void()> onStart;
        void Start() override {
            Scripted::Start();
            if (onStart) std::exchange(onStart, nullptr)();
        }
    };
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    auto* late = hidden->AddComponent<Ordered>(&j, "late-5", -5);
    // Added second, yet -10 puts its Start ahead of the one at -5, so it has already started when
    // the other destroys it.
    auto* doomed = hidden->AddComponent<Ordered>(&j, "doomed-10", -10);  // starts first
    GameObject* shown = GameObject::Create("Shown");
    shown->AddComponent<Ordered>(&j, "b0", 0);
    shown->AddComponent<Ordered>(&j, "c10", 10);
    // Lets the visible pair use up their Start, so the journal below shows only the late ones
    // starting.
    World::RunFrames(2);
    late->onStart = [doomed] { World::DestroyImmediate(doomed); };
    hidden->SetActive(true);
    // Cleared after the activation, so the Awake and OnEnable entries it causes are left out.
    j.clear();
    World::RunFrame();
    // DestroyImmediate acts inside the running Start phase, so the victim leaves no Update. The
    // survivor at -5 updates ahead of b0 and c10 in its very first frame.
    EXPECT_EQ(j, (Journal{"doomed-10.Start", "late-5.Start", "doomed-10.OnDisable", "doomed-10.OnDestroy",
                          "late-5.Update", "b0.Update", "c10.Update", "late-5.LateUpdate", "b0.LateUpdate",
                          "c10.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyComponentOnly) {
    World::SetFrameTime(0.01f);
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>(&j, "a");
    World::RunFrame();
    // The Ref turns false once its component is destroyed, so it can be tested after the frame,
    // when the plain pointer must no longer be followed.
    Ref<Recorder> ref(r);
    go->RemoveComponent<Recorder>();
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    EXPECT_EQ(go->GetComponent<Recorder>(), r);
    j.clear();
    World::RunFrame();
    EXPECT_EQ(j, (Journal{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(go->componentCount(), 0);
}

TEST_F(LifecycleTest, SelfDestroyFromUpdateIsSafe) {
    World::SetFrameTime(0.01f);
    GameObject* go = GameObject::Create("A");
    auto* s = go->AddComponent<Scripted>(&j, "a");
    auto* other = go->AddComponent<Recorder>(&j, "b");
    World::RunFrame();
    s->onUpdate = [&] {
        // The component is requested twice, by itself and through its object, yet gets one
        // OnDisable and one OnDestroy. The other component goes along with the object.
        Destroy(s);
        Destroy(go);
    };
    j.clear();
    World::RunFrame();
    EXPECT_EQ(j, (Journal{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.OnDisable",
                          "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
    (void)other;
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    struct Thrower : Behaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    World::SetFrameTime(0.01f);
    GameObject* go = GameObject::Create("A");
    // Added before the recorder on the same object, so it throws first in each frame and the
    // recorder's Update proves that the loop carried on.
    go->AddComponent<Thrower>();
    go->AddComponent<Recorder>(&j, "b");
    Log::StartCapture();
    World::RunFrames(2);
    auto lines = Log::StopCapture();
    // Two frames give two errors, so a throwing behaviour is not switched off after the first one.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].message.find("boom"), std::string::npos);
    // The message also has to name the object, in quotes, so that the log leads to the culprit.
    EXPECT_NE(lines[0].message.find("\"A\""), std::string::npos);
    EXPECT_EQ(std::count(j.begin(), j.end(), "b.Update"), 2);
}

}  // namespace
}  // namespace kx::test
