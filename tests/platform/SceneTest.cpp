/*
 * Checks the scene side of the world: lookup by name, path and tag, layers, component queries,
 * handles, destruction, scene changes and messages. The tests build small hierarchies with
 * GameObject::Create and read the result back at once, or step World::RunFrame where the effect
 * waits for the end of the frame. Objects, time and serials are global state, so exact counts and
 * roots hold only if a test starts from an empty world. Calls that should be refused run between
 * Log::StartCapture and StopCapture, so that their log lines can be counted.
 */
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "platform/ClassRegistry.h"
#include "platform/World.h"

namespace kx::test {

class SceneProbe : public Behaviour {
public:
    // Read through a handle after Destroy, to show that the component can still be used within
    // that frame.
    int value = 0;
};
KX_REGISTER_CLASS(SceneProbe);
// Adds nothing but its type: a query for SceneProbe must match it, while a query for
// SceneProbeChild must not match a plain SceneProbe.
class SceneProbeChild : public SceneProbe {};
KX_REGISTER_CLASS(SceneProbeChild);
// Registered like the probes but not a component, so AddComponent by name finds the class and
// still has to refuse it.
struct NotAComponent : Reflected {};
KX_REGISTER_CLASS(NotAComponent);

namespace {

using SceneTest = WorldTest;

TEST_F(SceneTest, FindByNameAndPath) {
    GameObject* mission = GameObject::Create("Mission");
    GameObject* boss = GameObject::Create("BossMission3", mission);
    GameObject* dummies = GameObject::Create("BossDummies", boss);
    GameObject* stage = GameObject::Create("Stage2", dummies);
    GameObject* hidden = GameObject::Create("Hidden", mission);
    hidden->SetActive(false);
    GameObject* second = GameObject::Create("Mission");  // same name, later in order

    EXPECT_EQ(GameObject::Find("Mission"), mission) << "first in hierarchy order";
    EXPECT_EQ(GameObject::Find("Stage2"), stage);
    EXPECT_EQ(GameObject::Find("BossMission3/BossDummies/Stage2"), stage) << "first segment anywhere";
    EXPECT_EQ(GameObject::Find("/Mission/BossMission3"), boss);
    EXPECT_EQ(GameObject::Find("/BossMission3"), nullptr) << "leading slash: roots only";
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr) << "inactive objects are not found";
    EXPECT_EQ(GameObject::Find("Mission/Hidden"), nullptr);
    EXPECT_EQ(GameObject::Find("Nope"), nullptr);
    EXPECT_EQ(GameObject::Find(""), nullptr);
    // The trailing slash leaves an empty last segment, which matches nothing even though Mission
    // exists.
    EXPECT_EQ(GameObject::Find("Mission/"), nullptr);
    // Hides the whole subtree: the name now falls to the second root, and Stage2 is lost although
    // its own active flag was never touched.
    mission->SetActive(false);
    EXPECT_EQ(GameObject::Find("Mission"), second);
    EXPECT_EQ(GameObject::Find("Stage2"), nullptr);
}

TEST_F(SceneTest, NamesAreKeptExactly) {
    GameObject* a = GameObject::Create("Korvex_Prefab");
    // A duplicate name is allowed and gets no suffix; only lookup order tells the two apart.
    GameObject* b = GameObject::Create("Korvex_Prefab");
    EXPECT_EQ(a->name(), "Korvex_Prefab");
    EXPECT_EQ(b->name(), "Korvex_Prefab");
    b->SetName("Other");
    EXPECT_EQ(GameObject::Find("Other"), b);
}

TEST_F(SceneTest, FindByTag) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a);
    GameObject* c = GameObject::Create("c");
    EXPECT_EQ(a->tag(), "Untagged");
    b->SetTag("PickUpDynamic");
    c->SetTag("PickUpDynamic");
    EXPECT_EQ(GameObject::FindWithTag("PickUpDynamic"), b);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("PickUpDynamic"), (std::vector<GameObject*>{b, c}));
    // b keeps its own active flag but is inactive through its parent, so only c is left.
    a->SetActive(false);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("PickUpDynamic"), (std::vector<GameObject*>{c}));
    EXPECT_EQ(GameObject::FindWithTag("none"), nullptr);
}

TEST_F(SceneTest, Layers) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a);
    a->SetLayerRecursively(15);
    EXPECT_EQ(b->layer(), 15);
    // Setting a layer without the recursive call touches this object alone, so the parent stays on
    // 15.
    b->SetLayer(11);
    EXPECT_EQ(a->layer(), 15);
    Log::StartCapture();
    // Both 32 and -1 are out of range. Each refused call logs one line and changes nothing; the
    // recursive one also leaves the child on 11.
    b->SetLayer(32);
    a->SetLayerRecursively(-1);
    auto lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].message.find("\"b\""), std::string::npos);
    EXPECT_EQ(b->layer(), 11);
    EXPECT_EQ(a->layer(), 15);
}

TEST_F(SceneTest, ComponentQueries) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root);
    GameObject* leaf = GameObject::Create("leaf", mid);
    auto* onRoot = root->AddComponent<SceneProbe>();
    auto* onLeaf = leaf->AddComponent<SceneProbeChild>();
    // Added after the leaf's component, so creation order (root, leaf, mid) differs from the
    // hierarchy order (root, mid, leaf) expected from GetComponentsInChildren.
    auto* onMid = mid->AddComponent<SceneProbe>();

    EXPECT_EQ(root->GetComponent<SceneProbe>(), onRoot);
    EXPECT_EQ(root->GetComponent<SceneProbeChild>(), nullptr);
    EXPECT_EQ(leaf->GetComponent<SceneProbe>(), onLeaf) << "by base type";
    EXPECT_EQ(root->GetComponentsInChildren<SceneProbe>(), (std::vector<SceneProbe*>{onRoot, onMid, onLeaf}));
    EXPECT_EQ(mid->GetComponentInChildren<SceneProbeChild>(), onLeaf);
    // The upward search begins at the object itself, so the leaf's own component wins over those
    // on mid and root.
    EXPECT_EQ(leaf->GetComponentInParent<SceneProbe>(), onLeaf);
    EXPECT_EQ(onLeaf->GetComponentInParent<Behaviour>(), onLeaf);
    EXPECT_EQ(leaf->GetComponentInParent<SceneProbeChild>(), onLeaf);

    // The leaf becomes inactive along with mid. Downward searches then see only onRoot, unless the
    // argument true asks for inactive objects too, which brings the count back to 3.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<SceneProbeChild>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<SceneProbeChild>(true), onLeaf);
    EXPECT_EQ(root->GetComponentsInChildren<SceneProbe>(true).size(), 3u);
    EXPECT_EQ(root->GetComponentsInChildren<SceneProbe>().size(), 1u);
    EXPECT_EQ(leaf->GetComponentInParent<SceneProbe>(true), onLeaf);
}

TEST_F(SceneTest, AddComponentByName) {
    GameObject* go = GameObject::Create("go");
    Component* c = go->AddComponent("SceneProbeChild");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(go->GetComponent<SceneProbeChild>(), c);
    EXPECT_EQ(c->className(), "SceneProbeChild");
    // The component is already awake when AddComponent returns; no frame has run yet.
    EXPECT_TRUE(c->awake());

    Log::StartCapture();
    // The two refusals differ: the first name is not registered at all, the second is registered
    // but is the wrong kind of class. Both return null and log one line.
    EXPECT_EQ(go->AddComponent("NoSuchClass"), nullptr);
    EXPECT_EQ(go->AddComponent("NotAComponent"), nullptr);
    auto lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].message.find("NoSuchClass"), std::string::npos);
    EXPECT_NE(lines[0].message.find("\"go\""), std::string::npos);
    EXPECT_NE(lines[1].message.find("not a component"), std::string::npos);
    // The refused calls leave nothing behind, and the object's transform is not part of the count.
    EXPECT_EQ(go->componentCount(), 1);
}

TEST_F(SceneTest, RefsReadNoneOnlyAfterTheEndOfTheFrame) {
    GameObject* go = GameObject::Create("go");
    GameObject* child = GameObject::Create("child", go);
    Ref<GameObject> obj(go), kid(child);
    Ref<SceneProbe> comp(go->AddComponent<SceneProbe>());
    // A handle converts to one of a base type and still compares equal to the original. As goes
    // the other way by the real type of the object, so asking a plain SceneProbe for
    // SceneProbeChild gives none.
    Ref<Behaviour> asBase = comp;
    Ref<SceneProbe> copy = comp;
    EXPECT_TRUE(obj && kid && comp && asBase);
    EXPECT_TRUE(copy == comp);
    EXPECT_TRUE(comp == asBase);
    EXPECT_TRUE(asBase.As<SceneProbe>());
    EXPECT_FALSE(asBase.As<SceneProbeChild>());

    // Only files a request; the object and its components stay usable until the frame ends.
    Destroy(go);
    EXPECT_TRUE(go->destroyRequested());
    EXPECT_TRUE(obj) << "still valid within the frame";
    EXPECT_EQ(comp->value, 0);
    World::RunFrame();
    EXPECT_FALSE(obj);
    EXPECT_FALSE(kid) << "children go with their parent";
    EXPECT_FALSE(comp);
    EXPECT_FALSE(copy);
    EXPECT_EQ(asBase.get(), nullptr);
    EXPECT_TRUE(obj == nullptr);
    EXPECT_TRUE(obj == Ref<GameObject>()) << "a dead handle reads as none";
    EXPECT_EQ(World::ObjectCount(), 0u);
    Destroy(obj);  // destroying none is harmless
    World::RunFrame();
}

TEST_F(SceneTest, DestroyAfterDelayInScaledTime) {
    // At 0.1 s a frame, a delay of 0.5 s runs out in the fifth frame.
    World::SetFrameTime(0.1f);
    Ref<GameObject> go(GameObject::Create("go"));
    Destroy(go, 0.5f);
    World::RunFrames(4);  // 0.4 s
    EXPECT_TRUE(go);
    World::RunFrame();  // 0.5 s
    EXPECT_FALSE(go);

    Ref<GameObject> slow(GameObject::Create("slow"));
    // Each frame now adds 0.05 s of scaled time, so 0.5 s takes ten frames. The checks stand after
    // 9 and 11, so rounding at the tenth cannot decide the result.
    Time::SetTimeScale(0.5f);
    Destroy(slow, 0.5f);
    World::RunFrames(9);  // 0.45 s scaled
    EXPECT_TRUE(slow);
    World::RunFrames(2);
    EXPECT_FALSE(slow);

    Ref<GameObject> paused(GameObject::Create("paused"));
    Time::SetTimeScale(0.0f);
    Destroy(paused, 0.1f);
    World::RunFrames(20);
    EXPECT_TRUE(paused) << "no scaled time passes while paused";
    // The delayed request is still pending here; a second one without delay does not wait for
    // scaled time.
    Destroy(paused);
    World::RunFrame();
    EXPECT_FALSE(paused) << "an immediate request still goes through";
}

TEST_F(SceneTest, DontDestroyOnLoadSurvivesClearScene) {
    GameObject* keep = GameObject::Create("GameAudio");
    GameObject* keepChild = GameObject::Create("child", keep);
    GameObject* level = GameObject::Create("Level");
    GameObject* nested = GameObject::Create("nested", level);
    DontDestroyOnLoad(keepChild);  // marks its root
    Ref<GameObject> k(keep), kc(keepChild), l(level), n(nested);
    (void)nested;
    // Works at once, without a frame: the handles to Level and its child read none on the next
    // line.
    World::ClearScene();
    EXPECT_TRUE(k && kc);
    EXPECT_FALSE(l || n);
    EXPECT_EQ(World::Roots().size(), 1u);
}

TEST_F(SceneTest, RequestedSceneLoadHappensAtEndOfFrame) {
    GameObject::Create("Old");
    DontDestroyOnLoad(GameObject::Create("StartUp"));
    bool loaded = false;
    // The callback is only stored here and runs inside RunFrame, after the old scene is gone. It
    // captures loaded by reference, so that variable must outlive the frame.
    World::RequestSceneLoad([&] {
        EXPECT_EQ(GameObject::Find("Old"), nullptr);
        GameObject::Create("New");
        loaded = true;
    });
    EXPECT_NE(GameObject::Find("Old"), nullptr);
    World::RunFrame();
    EXPECT_TRUE(loaded);
    EXPECT_NE(GameObject::Find("New"), nullptr);
    EXPECT_NE(GameObject::Find("StartUp"), nullptr);
    EXPECT_EQ(GameObject::Find("Old"), nullptr);
}

TEST_F(SceneTest, ResetLeavesAnEmptyWorld) {
    std::vector<std::string> j;
    GameObject* a = GameObject::Create("a");
    // The mark protects against a scene change, not against Reset, which removes this object too.
    DontDestroyOnLoad(a);
    a->AddComponent<Recorder>(&j, "a");
    GameObject::Create("b", a);
    World::AddHook(HookPhase::Animation, [] {});
    World::RunFrame();
    World::Reset();
    EXPECT_EQ(World::ObjectCount(), 0u);
    EXPECT_TRUE(World::Roots().empty());
    EXPECT_EQ(World::Stats().behaviours, 0u);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(j.back(), "a.OnDestroy") << "Reset runs the callbacks";
    GameObject* fresh = GameObject::Create("fresh");
    EXPECT_EQ(fresh->serial(), 1u) << "serials restart so runs repeat";
}

TEST_F(SceneTest, DestroyedDuringOnDestroyGoesSameFrame) {
    struct Chain : Behaviour {
        Ref<GameObject> next;
        // This request arrives while a is already being destroyed, and must be served in the same
        // frame instead of waiting for the next.
        void OnDestroy() override { Destroy(next); }
    };
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->AddComponent<Chain>()->next = b;
    Ref<GameObject> rb(b);
    Destroy(a);
    World::RunFrame();
    EXPECT_FALSE(rb);
}

TEST_F(SceneTest, NamedMessages) {
    struct Listener : Behaviour {
        // Has no default and is used unchecked in OnMessage, so it must be set before any message
        // can arrive.
        std::vector<std::string>* log;
        void OnMessage(std::string_view name, const MessageArg& arg) override {
            std::string text = gameObject()->name();
            text.append(".").append(name);
            // A text or int argument is added after a colon, so Hit with 3 on object a gives
            // "a.Hit:3"; without an argument only "a.Hit" would be written.
            if (auto* s = std::get_if<std::string>(&arg)) text.append(":").append(*s);
            if (auto* i = std::get_if<int>(&arg)) text.append(":").append(std::to_string(*i));
            log->push_back(text);
        }
    };
    std::vector<std::string> log;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a);
    GameObject* c = GameObject::Create("c", a);
    a->AddComponent<SceneProbe>();  // does not listen
    a->AddComponent<Listener>()->log = &log;
    b->AddComponent<Listener>()->log = &log;
    auto* lc = c->AddComponent<Listener>();
    lc->log = &log;
    lc->SetEnabled(false);  // disabled still hears
    // Reaches the components of a alone; the listeners on its children stay silent.
    a->SendMessage("PlaySFX", std::string("Step"));
    EXPECT_EQ(log, (std::vector<std::string>{"a.PlaySFX:Step"}));
    log.clear();
    // The broadcast goes down from a and skips b for being inactive, while c still hears it
    // because only its component is disabled.
    b->SetActive(false);
    a->BroadcastMessage("Hit", 3);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Hit:3", "c.Hit:3"}));
    log.clear();
    b->SendMessage("Ignored");
    EXPECT_TRUE(log.empty()) << "inactive objects hear nothing";
    // The listeners point at the local log, so they are destroyed before it goes out of scope.
    World::Reset();
}

TEST_F(SceneTest, ObjectsAddedToTheDyingAreDestroyedWithIt) {
    // OnDestroy that adopts a bystander and adds a component: both must go with the dying object,
    // not be freed behind the back of their handles.
    struct Adopter : Behaviour {
        Ref<GameObject> bystander;
        Ref<Component>* late = nullptr;
        void OnDestroy() override {
            bystander->transform()->SetParent(transform());
            *late = gameObject()->AddComponent<SceneProbe>();
            // The routine never finishes by itself, so a count of zero at the end proves that it
            // was stopped with its owner. The lambda must capture nothing: it is a temporary that
            // dies with this statement, while the coroutine lives on.
            StartRoutine([]() -> Routine {
                for (;;) co_await WaitFrames(1);
            }());
        }
    };
    GameObject* dying = GameObject::Create("dying");
    Ref<GameObject> bystander(GameObject::Create("bystander"));
    auto* adopter = dying->AddComponent<Adopter>();
    Ref<Component> late;
    // Both fields must be set before the frame runs, since OnDestroy uses them without a check.
    adopter->bystander = bystander;
    adopter->late = &late;
    Destroy(dying);
    World::RunFrame();
    EXPECT_FALSE(bystander);
    EXPECT_FALSE(late);
    EXPECT_EQ(World::ObjectCount(), 0u);
    EXPECT_EQ(Routines::Count(), 0u);
}

}  // namespace
}  // namespace kx::test
