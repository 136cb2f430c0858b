// Object pools, placement and scene-object operations, AutoDestruct.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "core/AutoDestruct.h"
#include "core/DataError.h"
#include "core/DestroyOnParticlesDone.h"
#include "core/Loader.h"
#include "core/PoolManager.h"
#include "core/SceneHelpers.h"
#include "core/Scripts.h"
#include "flow/Level.h"
#include "platform/GameObject.h"
#include "platform/MeshShape.h"
#include "platform/SceneData.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Effects.h"
#include "platform/render/ParticleSystem.h"
#include "tests/TempFolder.h"

namespace kx {

// A behaviour a user of a pooled object adds while it is in use.
class PoolTestFuse : public Behaviour {};
KX_REGISTER_CLASS(PoolTestFuse);

namespace {

// Gives each test an empty world, a Level and a temporary data folder with one prefab:
// Bullet_Prefab, scaled to 0.1, with a sphere mesh and a child. The pool manager is reached
// through Scripts::pools(), which outlives a single test, so it is initialized here after the
// level is made and reset before the level goes.
class PoolManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        SceneData::Reset();
        Loader::Install();
        level = std::make_unique<Level>();
        // Prefabs are read from below this folder, so it must be set before a test creates a pool.
        // CreatePool("Projectiles/", "Bullet", n) then loads
        // Prefabs/Projectiles/Bullet_Prefab.json: the folder, the pool's name and "_Prefab".
        setenv("KORVEX_DATA_DIR", data.path().c_str(), 1);
        std::filesystem::create_directories(data / "Prefabs/Projectiles");
        Storage::WriteFileAtomic(data / "Prefabs/Projectiles/Bullet_Prefab.json", R"({"objects": [
            {"name": "Bullet_Prefab", "scale": [0.1, 0.1, 0.1],
             "components": [{"type": "MeshShape", "shape": "Sphere"}], "children": [{"name": "Tip"}]}]})");
        Scripts::pools()->Initialize();
    }
    void TearDown() override {
        // First of all, while the level and the pooled objects still exist: Reset takes objects in
        // use back and destroys the holders.
        Scripts::pools()->Reset();
        level.reset();
        unsetenv("KORVEX_DATA_DIR");
        SceneData::Reset();
        Loader::Install();
        World::Reset();
    }
    test::TempFolder data;
    std::unique_ptr<Level> level;
};

TEST_F(PoolManagerTest, APoolOfThreeRecyclesItsOldestObjectOnTheFourthRequest) {
    auto pool = Scripts::pools()->CreatePool("Projectiles/", "Bullet", 3);
    ASSERT_TRUE(Scripts::pools()->DoesPoolExist("Bullet"));
    GameObject* holder = pool->holder.get();
    EXPECT_EQ(holder->name(), "Bullet_Pool");
    EXPECT_EQ(holder->transform()->parent(), Scripts::pools()->poolHolder->transform());
    // The holder is inactive, so the free objects under it are inactive in the hierarchy without
    // being switched off one by one.
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_EQ(holder->transform()->childCount(), 3);
    for (Transform* t : holder->transform()->children()) {
        EXPECT_EQ(t->gameObject()->name(), "Bullet_Prefab") << "clones are named like the source";
        EXPECT_EQ(t->localScale(), Vec3(1.0f)) << "reset under the holder";
    }

    // A set drops repeated pointers, so a size of 3 shows that the three requests gave three
    // different objects.
    std::set<GameObject*> handed;
    GameObject* first = Scripts::pools()->GetObjectFromPool("Bullet");
    handed.insert(first);
    handed.insert(Scripts::pools()->GetObjectFromPool("Bullet"));
    handed.insert(Scripts::pools()->GetObjectFromPool("Bullet"));
    EXPECT_EQ(handed.size(), 3u);
    EXPECT_EQ(first, pool->source.get()) << "oldest free first: the template instance";
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_EQ(first->transform()->parent(), nullptr);

    GameObject* user = GameObject::Create("Gun");
    // Leaves the object as a careless user might, attached to something else and moved. The fourth
    // request finds no free object and takes back the one handed out longest ago, so it has to
    // detach it and clear its position before giving it out again.
    first->transform()->SetParent(user->transform());
    first->transform()->SetLocalPosition(Vec3(4, 5, 6));
    GameObject* fourth = Scripts::pools()->GetObjectFromPool("Bullet");
    EXPECT_EQ(fourth, first);
    EXPECT_TRUE(fourth->activeInHierarchy());
    EXPECT_EQ(fourth->transform()->parent(), nullptr);
    EXPECT_EQ(fourth->transform()->localPosition(), Vec3(0.0f));
    EXPECT_EQ(pool->inUseObjects.size(), 3u);
    // The list runs from oldest to newest request. The recycled object moves to the back, so the
    // second object handed out is the next to be taken.
    EXPECT_EQ(pool->inUseObjects.back(), first);
}

TEST_F(PoolManagerTest, GrowingAndExhaustedPools) {
    auto pool = Scripts::pools()->CreatePool("Projectiles/", "Bullet", 1);
    // With allowNew set, a request on an empty pool makes another clone instead of recycling: the
    // pool of one gives a, then the new object b, which it records in lastClone.
    pool->allowNew = true;
    GameObject* a = Scripts::pools()->GetObjectFromPool("Bullet");
    GameObject* b = Scripts::pools()->GetObjectFromPool("Bullet");
    EXPECT_NE(a, b);
    EXPECT_EQ(pool->lastClone.get(), b);
    // Both flags have to be off for a request to fail. With forceReturn left as created, the
    // oldest object in use would be taken back, as the test above shows. Callers must therefore
    // expect null from a pool set up this way.
    pool->allowNew = false;
    pool->forceReturn = false;
    EXPECT_EQ(Scripts::pools()->GetObjectFromPool("Bullet"), nullptr);
}

TEST_F(PoolManagerTest, AReturnedObjectLosesAddedBehaviourAndKeepsItsMesh) {
    Scripts::pools()->CreatePool("Projectiles/", "Bullet", 1);
    // Held by Ref, which turns false once its object is destroyed. The checks below use that to
    // tell the removed fuse from the surviving bullet.
    Ref<GameObject> bullet = Scripts::pools()->GetObjectFromPool("Bullet");
    Ref<PoolTestFuse> fuse = bullet->AddComponent<PoolTestFuse>();
    Scripts::pools()->ReturnObjectToPool("Bullet", bullet.get());
    // Gives a destruction put off to the end of the frame time to happen before the Refs are read.
    World::RunFrame();
    EXPECT_FALSE(fuse);
    ASSERT_TRUE(bullet);
    EXPECT_NE(bullet->GetComponent<MeshShape>(), nullptr);
    EXPECT_EQ(bullet->GetComponent<MeshShape>()->shape, PrimitiveShape::Sphere);
    EXPECT_FALSE(bullet->activeInHierarchy());
    EXPECT_EQ(bullet->transform()->parent(),
              Scripts::pools()->availablePools.at("Bullet")->holder->transform());
    // The pool holds one object, so getting the same one again shows that the return made it free.
    EXPECT_EQ(Scripts::pools()->GetObjectFromPool("Bullet"), bullet.get());
}

TEST_F(PoolManagerTest, UnknownPools) {
    EXPECT_EQ(Scripts::pools()->GetObjectFromPool("Nothing"), nullptr);
    Ref<GameObject> stray = GameObject::Create("Stray");
    Scripts::pools()->ReturnObjectToPool("Nothing", stray.get());
    World::RunFrame();
    EXPECT_FALSE(stray) << "returned to no pool: destroyed";
    // The fixture writes no Rocket_Prefab.json, so creation throws. The name must not stay
    // registered after the failure, or later requests would find a pool without objects.
    EXPECT_THROW(Scripts::pools()->CreatePool("Projectiles/", "Rocket", 3), DataError);
    EXPECT_FALSE(Scripts::pools()->DoesPoolExist("Rocket"));
}

TEST_F(PoolManagerTest, CreatingAPoolTwiceKeepsTheSecondAndListsBoth) {
    auto first = Scripts::pools()->CreatePool("Projectiles/", "Bullet", 2);
    auto second = Scripts::pools()->CreatePool("Projectiles/", "Bullet", 2);
    // The map has one entry for each name, so the later pool replaces the earlier and serves the
    // requests. The visualizer's list is only added to, and keeps both in order of creation.
    EXPECT_EQ(Scripts::pools()->availablePools.at("Bullet"), second);
    ASSERT_EQ(Scripts::pools()->poolVisualizer->allPoolData.size(), 2u);
    EXPECT_EQ(Scripts::pools()->poolVisualizer->allPoolData[0], first);
    World::RunFrame();
    EXPECT_TRUE(first->holder) << "the first stays in the scene";
    EXPECT_EQ(Scripts::pools()->poolHolder->transform()->childCount(), 2);
}

TEST_F(PoolManagerTest, ResetTakesBackObjectsInUseAndDestroysEveryPool) {
    auto pool = Scripts::pools()->CreatePool("Projectiles/", "Bullet", 2);
    // An object in use has no parent, so destroying the holder alone would leave it in the scene.
    // Reset has to put it back under the holder first.
    Ref<GameObject> inUse = Scripts::pools()->GetObjectFromPool("Bullet");
    Scripts::pools()->Reset();
    World::RunFrame();
    EXPECT_FALSE(inUse) << "taken back into the holder, destroyed with it";
    EXPECT_FALSE(pool->holder);
    EXPECT_TRUE(Scripts::pools()->availablePools.empty());
}

TEST_F(PoolManagerTest, PlacementAndSceneObjectOperations) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition(Vec3(10, 0, 0));
    GameObject* thing = GameObject::Create("Thing");
    thing->transform()->SetPosition(Vec3(1, 2, 3));
    thing->transform()->SetLocalScale(Vec3(3.0f));
    thing->transform()->SetLocalEulerAngles(Vec3(0, 45, 0));
    // Clears the local pose after attaching: position zero puts the thing at the parent's (10, 0,
    // 0), the scale of 3 becomes 1 and the 45 degree turn is undone.
    TransformHelper::ResetToParent(thing->transform(), parent->transform());
    EXPECT_EQ(thing->transform()->parent(), parent->transform());
    EXPECT_EQ(thing->transform()->position(), Vec3(10, 0, 0));
    EXPECT_EQ(thing->transform()->localScale(), Vec3(1.0f));
    // The identity rotation, with w first. The angle is compared with a tolerance because it comes
    // from float arithmetic.
    EXPECT_NEAR(Math::Angle(thing->transform()->localRotation(), Quat(1, 0, 0, 0)), 0.0f, 1e-4f);

    GameObject* wreck = GameObject::Create("Wreck");
    wreck->transform()->SetPosition(Vec3(0, 0, 5));
    wreck->AddComponent<MeshShape>();
    // The tree is Wreck with Door and Anchor below it, and Hidden below Door. Anchor has no mesh
    // and Hidden is inactive, which gives one object for each reason to be passed over by the
    // unparenting.
    GameObject* door = GameObject::Create("Door", wreck);
    door->AddComponent<MeshShape>();
    door->transform()->SetLocalPosition(Vec3(1, 0, 0));
    GameObject* anchor = GameObject::Create("Anchor", wreck);
    GameObject* hidden = GameObject::Create("Hidden", door);
    hidden->AddComponent<MeshShape>();
    hidden->SetActive(false);
    GameObjectHelper::SetLayerRecursively(wreck, 14);
    EXPECT_EQ(hidden->layer(), 14) << "inactive descendants too";

    // The result lists the active objects with a mesh, the root included, and the children among
    // them are detached. Door keeps its world position: the wreck's (0, 0, 5) plus its own offset
    // (1, 0, 0) gives (1, 0, 5).
    const auto meshes = GameObjectHelper::UnparentChildren(wreck, true);
    EXPECT_EQ(meshes, (std::vector<GameObject*>{wreck, door}));
    EXPECT_EQ(door->transform()->parent(), nullptr);
    EXPECT_EQ(door->transform()->position(), Vec3(1, 0, 5)) << "the world pose stays";
    EXPECT_EQ(anchor->transform()->parent(), wreck->transform());
    EXPECT_EQ(hidden->transform()->parent(), door->transform());
}

// A time of 0 stands for the two-second default and not for immediate destruction.
TEST_F(PoolManagerTest, AutoDestructWaitsItsTimeAndTwoSecondsForZero) {
    struct Case {
        float time;
        float expected;
    };
    for (const Case c : {Case{0.0f, 2.0f}, Case{0.5f, 0.5f}}) {
        World::Reset();
        World::SetFrameTime(0.05f);
        Ref<GameObject> g = GameObject::Create("Smoke");
        g->AddComponent<AutoDestruct>()->time = c.time;
        World::RunFrame();  // started at t = 0.05
        // For 2 s this is 39 - 1 = 38 frames, so the object is checked 1.90 s after its start
        // frame, and the three frames that follow reach 2.05 s. For 0.5 s it is 9 - 1 = 8 frames,
        // 0.40 s and then 0.55 s. The margin absorbs a frame lost when the float quotient is cut
        // to an int.
        const int framesBefore = int((c.expected - 0.05f) / 0.05f) - 1;
        World::RunFrames(framesBefore);
        EXPECT_TRUE(g) << c.time;
        World::RunFrames(3);
        EXPECT_FALSE(g) << c.time;
        World::SetFrameTime(World::DefaultFrameTime);
    }
}

TEST_F(PoolManagerTest, ParticleAndAudioOperationsReachTheActiveChildren) {
    GameObject* fx = GameObject::Create("Fx");
    auto* own = fx->AddComponent<ParticleSystem>();
    GameObject* spark = GameObject::Create("Spark", fx);
    auto* child = spark->AddComponent<ParticleSystem>();
    GameObject* off = GameObject::Create("Off", fx);
    auto* hidden = off->AddComponent<ParticleSystem>();
    off->SetActive(false);
    auto* sound = spark->AddComponent<AudioSource>();

    GameObjectHelper::SetEmissionInChildren(fx, false);
    EXPECT_FALSE(own->emissionEnabled);
    EXPECT_FALSE(child->emissionEnabled);
    EXPECT_TRUE(hidden->emissionEnabled) << "inactive children are left alone";
    GameObjectHelper::StopInChildren(fx);
    EXPECT_FALSE(own->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    // Both systems are stopped with their emission off by now, so the exact count of 3 shows that
    // an explicit emit works regardless and that each system gets the full number rather than a
    // share.
    GameObjectHelper::EmitInChildren(fx, 3);
    EXPECT_EQ(own->particleCount(), 3);
    EXPECT_EQ(child->particleCount(), 3);
    EXPECT_EQ(hidden->particleCount(), 0);
    GameObjectHelper::PlayInChildren(fx);
    EXPECT_TRUE(child->isPlaying());
    GameObjectHelper::SetAudioSourcesInChildren(fx, false);
    EXPECT_FALSE(sound->enabled());
    GameObjectHelper::SetAudioSourcesInChildren(fx, true);
    EXPECT_TRUE(sound->enabled());
}

TEST_F(PoolManagerTest, IsInViewNeedsACameraAndAPointInsideItsView) {
    GameObject* thing = GameObject::Create("Thing");
    EXPECT_FALSE(GameObjectHelper::IsInView(thing)) << "no camera";
    GameObject* eye = GameObject::Create("Eye");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();  // at the origin looking along +z, 60 degrees high
    struct Case {
        Vec3 at;
        bool inView;
    };
    // Half of 60 degrees is 30, and 10 * tan(30) is about 5.77: at a depth of 10, a height of 5 is
    // inside the view and 7 is outside. The point at z = -10 lies behind the camera, and the one
    // at z = 2000 shows that this distance alone does not put an object out of view.
    for (const Case c : {Case{{0, 0, 10}, true}, Case{{0, 0, -10}, false}, Case{{30, 0, 10}, false},
                         Case{{0, 5, 10}, true}, Case{{0, 7, 10}, false}, Case{{0, 0, 2000}, true}}) {
        thing->transform()->SetPosition(c.at);
        EXPECT_EQ(GameObjectHelper::IsInView(thing), c.inView) << c.at.x << " " << c.at.y << " " << c.at.z;
    }
}

TEST_F(PoolManagerTest, AnEffectGoesBackToItsPoolWhenItsParticlesAreDone) {
    std::filesystem::create_directories(data / "Prefabs/Effects");
    Storage::WriteFileAtomic(data / "Prefabs/Effects/Puff_Prefab.json",
                             R"({"objects": [{"name": "Puff_Prefab",
        "components": [{"type": "ParticleSystem", "duration": 0.5, "startLifetime": 0.25, "emissionRate": 40}],
        "children": [{"name": "Hidden", "active": false, "components": [{"type": "ParticleSystem"}]}]}]})");
    Effects::InstallHook();
    auto pool = Scripts::pools()->CreatePool("Effects/", "Puff", 1);
    Ref<GameObject> puff = Scripts::pools()->GetObjectFromPool("Puff");
    auto* done = puff->AddComponent<DestroyOnParticlesDone>();
    done->Initialize("Puff");
    // The prefab's own system and the one on its inactive child. Initialize turns looping off on
    // both, since a looping system would keep emitting and the effect would not come to an end.
    ASSERT_EQ(done->systems.size(), 2u) << "inactive ones included";
    for (const auto& p : done->systems) EXPECT_FALSE(p->looping);
    World::RunFrames(30);  // half a second: still emitting
    EXPECT_TRUE(puff->activeSelf());
    EXPECT_EQ(pool->inUseObjects.size(), 1u);
    // Emission lasts 0.5 s and a particle 0.25 s, so the last one is gone at about 0.75 s. Sixty
    // frames make one second, which is past that. The child's system has not run and must not hold
    // up the return.
    World::RunFrames(30);  // emission over and the last particles gone
    EXPECT_FALSE(puff->activeSelf());
    EXPECT_TRUE(pool->inUseObjects.empty());
    ASSERT_EQ(pool->freeObjects.size(), 1u);
    // The object is already in the free list, but the added behaviour is checked one frame later,
    // when its destruction has been carried out.
    World::RunFrame();
    EXPECT_EQ(puff->GetComponent<DestroyOnParticlesDone>(), nullptr) << "behaviour added in use goes";
    EXPECT_NE(puff->GetComponent<ParticleSystem>(), nullptr) << "the particles stay";
}

}  // namespace
}  // namespace kx
