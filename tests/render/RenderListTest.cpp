// What a camera gathers: layer masks, cull distances, the frustum, inactive objects, materials.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MeshShape.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Lines.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderList.h"

namespace kx {
namespace {

class RenderListTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Materials::Reset();
        Log::Reset();
        GameObject* go = GameObject::Create("Camera");
        camera = go->AddComponent<Camera>();  // at the origin, looking along +z
        // The boxes of these cases stand in line: the near ones would hide the far ones.
        camera->occlusionCulling = false;
    }
    void TearDown() override {
        World::Reset();
        Materials::Reset();
    }
    MeshShape* Box(const char* name, Vec3 at, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        return go->AddComponent<MeshShape>();
    }
    size_t Gathered() {
        list.Gather(*camera, 16.0f / 9.0f);
        return list.opaque.size() + list.transparent.size();
    }
    Camera* camera = nullptr;
    RenderList list;
};

TEST_F(RenderListTest, LayerMaskKeepsOnlyTheLayersItNames) {
    Box("OnDefault", {0, 0, 10}, 0);
    Box("OnFive", {1, 0, 10}, 5);
    struct Case {
        int32_t mask;
        size_t expected;
    };
    for (const Case& c : {Case{-1, 2}, Case{1 << 0, 1}, Case{1 << 5, 1}, Case{1 << 7, 0}, Case{0, 0}}) {
        camera->cullingMask = c.mask;
        EXPECT_EQ(Gathered(), c.expected) << "mask " << c.mask;
    }
    camera->cullingMask = 1 << 5;
    Gathered();
    ASSERT_EQ(list.opaque.size(), 1u);
    EXPECT_EQ(list.opaque[0].layer, 5);
}

TEST_F(RenderListTest, LayerIsPerObjectNotInheritedFromTheParent) {
    MeshShape* parent = Box("Parent", {0, 0, 10}, 5);
    GameObject* child = GameObject::Create("Child", parent->gameObject());
    child->AddComponent<MeshShape>();
    camera->cullingMask = 1 << 0;
    EXPECT_EQ(Gathered(), 1u);  // the child on layer 0 is drawn under a hidden parent
}

TEST_F(RenderListTest, CullDistancePerLayerAndFarPlane) {
    Box("Near", {0, 0, 20}, 3);
    Box("Far", {0, 0, 200}, 3);
    Box("FarOtherLayer", {0, 0, 200}, 4);
    EXPECT_EQ(Gathered(), 3u);
    camera->layerCullDistances[3] = 50.0f;
    EXPECT_EQ(Gathered(), 2u);
    EXPECT_EQ(list.culled, 1);
    camera->farClipPlane = 100.0f;
    EXPECT_EQ(Gathered(), 1u);
}

TEST_F(RenderListTest, SphericalCullingMeasuresDistanceNotDepth) {
    // 40 m ahead and 60 m aside: depth 40, distance 72.
    Box("Aside", {60, 0, 40}, 2);
    camera->fieldOfView = 120.0f;
    camera->layerCullDistances[2] = 50.0f;
    EXPECT_EQ(Gathered(), 1u);
    camera->layerCullSpherical = true;
    EXPECT_EQ(Gathered(), 0u);
}

TEST_F(RenderListTest, FrustumDropsWhatIsBehindOrBesideTheView) {
    Box("Ahead", {0, 0, 10});
    Box("Behind", {0, 0, -10});
    Box("FarLeft", {-100, 0, 10});
    EXPECT_EQ(Gathered(), 1u);
    EXPECT_EQ(list.culled, 2);
    // A large object whose centre is outside the view but whose side reaches into it stays.
    MeshShape* wall = Box("Wall", {-30, 0, 10});
    wall->size = {50, 5, 1};
    EXPECT_EQ(Gathered(), 2u);
}

TEST_F(RenderListTest, InactiveObjectsAndDisabledShapesAreNotDrawn) {
    MeshShape* a = Box("A", {0, 0, 10});
    MeshShape* b = Box("B", {0, 0, 12});
    a->gameObject()->SetActive(false);
    b->SetEnabled(false);
    EXPECT_EQ(Gathered(), 0u);
}

TEST_F(RenderListTest, OpaqueItemsComeGroupedByMaterialAndTransparentBackToFront) {
    Material glass;
    glass.transparent = true;
    glass.color.w = 0.5f;
    Materials::Add("Test/Glass", glass);
    Materials::Add("Test/Stone", Material{});
    const char* mats[] = {"Test/Stone", "", "Test/Stone", "", "Test/Stone"};
    for (int i = 0; i < 5; ++i) Box("Opaque", {float(i), 0, 10})->material = mats[i];
    Box("GlassNear", {0, 0, 5})->material = "Test/Glass";
    Box("GlassFar", {0, 0, 30})->material = "Test/Glass";
    EXPECT_EQ(Gathered(), 7u);
    int changes = 0;
    for (size_t i = 1; i < list.opaque.size(); ++i)
        changes += list.opaque[i].material != list.opaque[i - 1].material;
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(list.transparent.size(), 2u);
    EXPECT_GT(list.transparent[0].distance, list.transparent[1].distance);
}

// Hidden pixels are rejected before shading only when what covers them is drawn first.
TEST_F(RenderListTest, OpaqueBatchesAndTheirItemsGoNearestFirst) {
    Materials::Add("Test/Stone", Material{});
    Materials::Add("Test/Brick", Material{});
    // Stone has the far items and one mid; brick the nearest: brick's batch comes first.
    struct Item {
        const char* material;
        float z;
    };
    for (const Item& it : {Item{"Test/Stone", 40}, Item{"Test/Brick", 25}, Item{"Test/Stone", 12},
                           Item{"Test/Brick", 6}, Item{"Test/Stone", 30}})
        Box("Opaque", {0, 0, it.z})->material = it.material;
    ASSERT_EQ(Gathered(), 5u);
    std::vector<float> z;
    for (const DrawItem& d : list.opaque) z.push_back(d.model[3].z);
    EXPECT_EQ(z, (std::vector<float>{6, 25, 12, 30, 40}));
}

// Casters and non-casters of one material and mesh are separate batches: sorted by distance alone
// they would interleave and break every instanced draw into single items.
TEST_F(RenderListTest, ABatchHoldsCastersOrNonCastersNotBoth) {
    Materials::Add("Test/Stone", Material{});
    for (int i = 0; i < 6; ++i) {
        MeshShape* box = Box("Opaque", {0, 0, 6.0f + 4.0f * float(i)});
        box->material = "Test/Stone";
        box->castShadows = i % 2 == 0;
    }
    ASSERT_EQ(Gathered(), 6u);
    int changes = 0;
    for (size_t i = 1; i < list.opaque.size(); ++i)
        changes += list.opaque[i].castShadows != list.opaque[i - 1].castShadows;
    EXPECT_EQ(changes, 1);
}

// Only what meets the sun's shadow map casts into it and pays for the shadow lookup; a batch is one or
// the other, and without a map nothing is.
TEST_F(RenderListTest, ItemsMeetingTheShadowMapAreMarkedAndBatchedApart) {
    Materials::Add("Test/Stone", Material{});
    struct Case {
        float z;
        bool inMap;
    };
    const Case cases[] = {{8, true}, {40, true}, {120, true}, {450, false}, {800, false}};
    for (const Case& c : cases) {
        // Two of each, interleaved by distance with the others' pairs.
        Box("Near", {-3, 0, c.z})->material = "Test/Stone";
        Box("Near", {3, 0, c.z + 1})->material = "Test/Stone";
    }
    const Mat4 shadow = ShadowViewProjection(*camera, Math::Down, 16.0f / 9.0f);
    list.Gather(*camera, 16.0f / 9.0f, &shadow);
    ASSERT_EQ(list.opaque.size(), 10u);
    int changes = 0;
    for (size_t i = 0; i < list.opaque.size(); ++i) {
        const DrawItem& d = list.opaque[i];
        const float z = std::round(d.model[3].z);
        const Case* c = std::find_if(std::begin(cases), std::end(cases),
                                     [&](const Case& k) { return k.z == z || k.z + 1 == z; });
        ASSERT_NE(c, std::end(cases));
        EXPECT_EQ(d.inShadowMap, c->inMap) << "at z " << z;
        if (i > 0) changes += !SameBatch(list.opaque[i - 1], d);
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Gathered(), 10u);
    for (const DrawItem& d : list.opaque) EXPECT_FALSE(d.inShadowMap);
}

// Round shapes take coarser meshes as their round section shrinks in the picture (its radius over
// the distance under 0.047, 0.021 and 0.0055): a pole's height does not keep its facets, a flat
// disc's width does; boxes have no coarser mesh.
TEST_F(RenderListTest, RoundShapesSmallInThePictureAreDrawnWithFewerFacets) {
    struct Case {
        const char* what;
        PrimitiveShape shape;
        Vec3 size;
        float z;  // distance
        int level;
    };
    const Case cases[] = {
        {"a ball near", PrimitiveShape::Sphere, {1, 1, 1}, 10, 0},
        {"a ball farther", PrimitiveShape::Sphere, {1, 1, 1}, 20, 1},
        {"a ball farther still", PrimitiveShape::Sphere, {1, 1, 1}, 30, 2},
        {"a ball a few pixels across", PrimitiveShape::Sphere, {1, 1, 1}, 100, 3},
        {"a wide flat crown", PrimitiveShape::Sphere, {4, 0.5f, 4}, 60, 1},
        {"a tall pole", PrimitiveShape::Cylinder, {0.2f, 6, 0.2f}, 30, 3},
        {"a thick drum", PrimitiveShape::Cylinder, {6, 1, 6}, 60, 0},
        {"a box", PrimitiveShape::Box, {1, 1, 1}, 200, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World::Reset();
        SetUp();
        MeshShape* shape = Box("Round", {0, 0, c.z});
        shape->shape = c.shape;
        shape->size = c.size;
        ASSERT_EQ(Gathered(), 1u);
        const Mesh* expected = c.level < 0                         ? &Primitives::Box()
                               : c.shape == PrimitiveShape::Sphere ? &Primitives::SphereLevel(c.level)
                                                                   : &Primitives::CylinderLevel(c.level);
        EXPECT_EQ(list.opaque[0].mesh, expected);
    }
    // The same bounds, so culling and the shadow map's test do not change with the mesh, and
    // fewer triangles at each level.
    for (int level = 1; level < Primitives::kRoundLevels; ++level)
        for (const Mesh& (*meshes)(int) : {&Primitives::SphereLevel, &Primitives::CylinderLevel}) {
            const Mesh& coarse = meshes(level);
            const Mesh& finer = meshes(level - 1);
            EXPECT_EQ(coarse.bounds.min, finer.bounds.min) << level;
            EXPECT_EQ(coarse.bounds.max, finer.bounds.max) << level;
            EXPECT_LT(coarse.triangles.size(), finer.triangles.size()) << level;
        }
}

// A wall ahead hides the crate behind it; a crate that casts into the sun's map stays, for the
// shadow pass only; a see-through wall hides nothing, and neither does a camera that asks not to.
TEST_F(RenderListTest, WhatStandsBehindAWallIsLeftOutUnlessItsShadowShows) {
    struct Case {
        const char* what;
        bool glassWall, crateCasts, culling;
        size_t items;  // the wall and whatever of the crate is kept
        bool hidden;   // the crate's item, when kept
        int occluded;
    };
    const Case cases[] = {
        {"a wall hides the crate", false, false, true, 1, false, 1},
        {"its shadow keeps it for the shadow pass", false, true, true, 2, true, 0},
        {"a glass wall hides nothing", true, false, true, 2, false, 0},
        {"the camera draws everything", false, false, false, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World::Reset();
        SetUp();
        Material glass;
        glass.transparent = true;
        Materials::Add("Test/Glass", glass);
        MeshShape* wall = Box("Wall", {0, 0, 10});
        wall->size = {10, 10, 1};
        if (c.glassWall) wall->material = "Test/Glass";
        Box("Crate", {0, 0, 20})->castShadows = c.crateCasts;
        camera->occlusionCulling = c.culling;
        const Mat4 shadow = ShadowViewProjection(*camera, Math::Down, 16.0f / 9.0f);
        list.Gather(*camera, 16.0f / 9.0f, &shadow);
        EXPECT_EQ(list.opaque.size() + list.transparent.size(), c.items);
        EXPECT_EQ(list.occluded, c.occluded);
        for (const DrawItem& d : list.opaque)
            if (d.model[3].z > 15.0f) {
                EXPECT_EQ(d.hidden, c.hidden) << "the crate";
            }
    }
}

TEST_F(RenderListTest, MissingMaterialIsNamedOnceAndDrawnAnyway) {
    Log::StartCapture();
    Box("Crate", {0, 0, 10})->material = "Nowhere/Missing";
    EXPECT_EQ(Gathered(), 1u);
    EXPECT_EQ(Gathered(), 1u);
    const auto lines = Log::StopCapture();
    int named = 0;
    for (const auto& l : lines) named += l.message.find("Nowhere/Missing") != std::string::npos;
    EXPECT_EQ(named, 1);
}

TEST_F(RenderListTest, ParticlesBecomeCameraFacingQuadsOfTheirLayer) {
    GameObject* go = GameObject::Create("Smoke");
    go->SetLayer(6);
    go->transform()->SetPosition({0, 0, 10});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->Emit(3);
    EXPECT_EQ(Gathered(), 1u);
    ASSERT_EQ(list.transparent.size(), 1u);
    EXPECT_EQ(list.transparent[0].mesh->triangles.size(), 3u * 6u);
    camera->cullingMask = ~(1 << 6);
    EXPECT_EQ(Gathered(), 0u);
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Drawn between the two last physics poses of an interpolating body, by the share of the step the
// frame has reached; a body without interpolation is drawn where it is.
class RenderInterpolationTest : public RenderListTest {
protected:
    void SetUp() override {
        RenderListTest::SetUp();
        Physics::Reset();
        Physics::Install();
    }
    void TearDown() override {
        RenderListTest::TearDown();
        Physics::Reset();
    }
};

TEST_F(RenderInterpolationTest, FallingBodyIsDrawnBetweenItsLastTwoPoses) {
    struct Ball {
        RigidbodyInterpolation mode;
        float x;
        GameObject* child = nullptr;
    };
    Ball balls[] = {{RigidbodyInterpolation::None, -2}, {RigidbodyInterpolation::Interpolate, 2}};
    for (Ball& b : balls) {
        GameObject* ball = GameObject::Create("Ball");
        ball->transform()->SetPosition({b.x, 10, 20});
        ball->AddComponent<SphereCollider>();
        ball->AddComponent<Rigidbody>()->interpolation = b.mode;
        b.child = GameObject::Create("Shell", ball);
        b.child->transform()->SetLocalPosition({0, 1, 0});
        b.child->AddComponent<MeshShape>();
    }
    World::SetFrameTime(0.005f);
    World::RunFrames(15);  // 0.075 s: three steps, three quarters into the fourth
    const float alpha = (Time::time() - Time::fixedTime()) / Time::fixedDeltaTime();
    ASSERT_NEAR(alpha, 0.75f, 1e-3f);
    ASSERT_EQ(Gathered(), 2u);
    for (const Ball& b : balls) {
        const Rigidbody* body = b.child->GetComponentInParent<Rigidbody>();
        ASSERT_LT(body->currentPose().position.y, body->previousPose().position.y);  // it fell
        const DrawItem& item = list.opaque[0].model[3].x == b.x ? list.opaque[0] : list.opaque[1];
        const float expected = b.mode == RigidbodyInterpolation::None
                                   ? b.child->transform()->position().y
                                   : Math::LerpUnclamped(body->previousPose().position.y,
                                                         body->currentPose().position.y, alpha) +
                                         1.0f;
        EXPECT_NEAR(item.model[3].y, expected, 1e-4f) << int(b.mode);
    }
    // The interpolated one lags behind the physics pose.
    EXPECT_GT(list.opaque[0].model[3].y + list.opaque[1].model[3].y,
              balls[0].child->transform()->position().y + balls[1].child->transform()->position().y);
}

TEST_F(RenderInterpolationTest, BodyMovedByGameCodeIsDrawnWhereItIsPut) {
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 10, 20});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>()->interpolation = RigidbodyInterpolation::Interpolate;
    ball->AddComponent<MeshShape>();
    World::SetFrameTime(0.005f);
    World::RunFrames(15);
    ball->transform()->SetPosition({3, 4, 20});  // a teleport since the last step
    EXPECT_EQ(Gathered(), 1u);
    EXPECT_EQ(Vec3(list.opaque[0].model[3]), Vec3(3, 4, 20));
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

TEST_F(RenderListTest, RendererBoundsAndViewportPoints) {
    MeshShape* box = Box("Crate", {0, 1, 10});
    box->size = {2, 2, 4};
    box->transform()->SetEulerAngles({0, 90, 0});  // the long side along x
    Bounds b;
    ASSERT_TRUE(RendererBounds(*box->gameObject(), b));
    EXPECT_NEAR(glm::distance(b.min, Vec3(-2, 0, 9)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(b.max, Vec3(2, 2, 11)), 0.0f, 1e-4f);
    box->SetEnabled(false);
    EXPECT_FALSE(RendererBounds(*box->gameObject(), b));

    const Vec3 ahead = camera->WorldToViewportPoint({0, 0, 10}, 1.0f);
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(camera->WorldToViewportPoint({1, 1, 10}, 1.0f).x, 0.5f);  // right is +x, up is +y
    EXPECT_GT(camera->WorldToViewportPoint({1, 1, 10}, 1.0f).y, 0.5f);
    EXPECT_LT(camera->WorldToViewportPoint({0, 0, -5}, 1.0f).z, 0.0f);
}

TEST_F(RenderListTest, AMaterialOverrideIsDrawnInsteadOfTheNamedOne) {
    MeshShape* box = Box("Sign", {0, 0, 10});
    box->material = "Nowhere/OverriddenAway";
    Material own;
    own.uvOffset = {0.5f, 0};
    box->materialOverride = Materials::Instance(own);
    Log::StartCapture();
    EXPECT_EQ(Gathered(), 1u);
    EXPECT_TRUE(Log::StopCapture().empty());  // the missing name is never looked up
    EXPECT_EQ(list.opaque[0].material, box->materialOverride.get());
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// The renderer keeps what it worked out per renderer (material, matrix, bounds) only while it
// holds: every change of what it came from shows in the next list.
TEST_F(RenderListTest, WhatARendererCameFromChangesItsNextItem) {
    Materials::Add("Test/Stone", Material{});
    MeshShape* box = Box("Crate", {0, 0, 10});
    box->material = "Test/Stone";
    ASSERT_EQ(Gathered(), 1u);
    const Material* stone = list.opaque[0].material;
    EXPECT_EQ(stone, Materials::Find("Test/Stone").get());

    Material red;
    red.color = {1, 0, 0, 1};
    Materials::Add("Test/Stone", red);  // replaced under the same name
    ASSERT_EQ(Gathered(), 1u);
    EXPECT_EQ(list.opaque[0].material->color, Color(1, 0, 0, 1));

    box->material = "Test/Later";  // missing now, magenta
    ASSERT_EQ(Gathered(), 1u);
    EXPECT_EQ(list.opaque[0].material->color, Color(1, 0, 1, 1));
    Materials::Add("Test/Later", Material{});
    ASSERT_EQ(Gathered(), 1u);
    EXPECT_EQ(list.opaque[0].material, Materials::Find("Test/Later").get()) << "the miss is asked again";

    box->transform()->SetPosition({0, 0, 20});
    ASSERT_EQ(Gathered(), 1u);
    EXPECT_EQ(Vec3(list.opaque[0].model[3]), Vec3(0, 0, 20));
    box->size = {2, 3, 4};
    ASSERT_EQ(Gathered(), 1u);
    EXPECT_EQ(list.opaque[0].model[1][1], 3.0f);
    box->transform()->SetPosition({0, 0, -20});  // behind the camera
    EXPECT_EQ(Gathered(), 0u);

    box->transform()->SetPosition({0, 0, 10});
    box->gameObject()->SetActive(false);
    EXPECT_EQ(Gathered(), 0u);
    box->gameObject()->SetActive(true);
    EXPECT_EQ(Gathered(), 1u);
    Destroy(box->gameObject());
    World::RunFrame();
    EXPECT_EQ(Gathered(), 0u);
}

}  // namespace
}  // namespace kx
