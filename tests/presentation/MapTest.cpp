// The radar: which icon a tracked thing gets, where icons stack and follow, and where the edge
// pointers turn. Headless, on the built-in "MapIcons" section and the real icon templates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/GameLayers.h"
#include "core/Loader.h"
#include "missions/MissionData.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneData.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "presentation/Map.h"
#include "presentation/MapIcon.h"
#include "presentation/Minimap.h"
#include "presentation/MinimapIcon.h"
#include "tests/missions/MissionFixture.h"

namespace kx {
namespace {

// Builds a small map scene for each test: a root with the map's camera and icon holder below it,
// and mission data whose target the tests choose. The radar is left to MakeRadar, since the tests
// of map icons do without it.
class MapTest : public test::MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        // Target writes through this object, so it must exist before a test picks a target.
        missions().missionData = std::make_shared<MissionData>();
        GameObject* root = GameObject::Create("Map");
        GameObject* camera = GameObject::Create("MapCamera", root);
        camera->AddComponent<Camera>();
        GameObject::Create("MapIcons", root);
        // Added last, when the camera and the icon holder are already in place; the tests use the
        // map's references to both without setting them.
        map = root->AddComponent<Map>();
    }
    void Frame() { World::RunFrame(1.0f / 60.0f); }
    void Target(const std::string& t) { missions().missionData->target = t; }
    // A radar of 200 x 200 canvas units with its pointer holder, on a canvas.
    Minimap* MakeRadar() {
        // The canvas has a fixed screen size, so canvas positions do not depend on a real window.
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>()->SetScreenSize({1280, 720});
        GameObject* radar = GameObject::Create("Minimap", canvas);
        auto* rt = radar->AddComponent<RectTransform>();
        rt->sizeDelta = {200, 200};
        GameObject* icons = GameObject::Create("MinimapIcons", radar);
        // Anchors from {0, 0} to {1, 1} with no extra size stretch the holder over the whole
        // radar, so both share one centre.
        icons->AddComponent<RectTransform>()->anchorMax = {1, 1};
        icons->GetComponent<RectTransform>()->anchorMin = {0, 0};
        icons->GetComponent<RectTransform>()->sizeDelta = {0, 0};
        Minimap* minimap = radar->AddComponent<Minimap>();
        // Gives the map its way to the radar, which it needs to ask for edge pointers.
        map->minimap = minimap;
        return minimap;
    }
    // Where the pointer's arrow is, relative to the radar's centre, in canvas units.
    static Vec2 ArrowOffset(GameObject* pointer) {
        // The pointer turns as a whole and the arrow is its first child, so the arrow's place
        // shows the rotation.
        GameObject* arrow = pointer->transform()->GetChild(0)->gameObject();
        // Both origins are taken to canvas space before subtracting, which brings in every
        // rotation and offset between them. Positive y is up, so a thing straight ahead gives a
        // positive y.
        const Vec2 at = Apply(arrow->GetComponent<RectTransform>()->ToCanvas(), {0, 0});
        const Vec2 centre = Apply(
            pointer->transform()->parent()->gameObject()->GetComponent<RectTransform>()->ToCanvas(), {0, 0});
        return at - centre;
    }
    Map* map = nullptr;
};

// ---- which icon ----

struct NameCase {
    const char* target;  // the mission's target
    const char* type;    // what the registry passes
    bool vehicle;        // the thing lies on the vehicle layer
    const char* bought;  // a bought shop item, or ""
    const char* icon;    // the icon name, "" none
};

// The target mark goes to types the mission's target covers, and other types keep their own icon.
// "Enemy" covers EnemySoldier but not Tank, while "Tank" does not cover MammothTank. For "Unit"
// the layer decides: SwatVan is marked only on the vehicle layer. Some answers depend on the shop:
// WallSafe turns from "Target" to "Safe" with ShopItem8, and ColdOne has no icon before
// ShopItem11.
TEST_F(MapTest, IconNameFollowsTheMissionTargetAndTheShop) {
    const NameCase cases[] = {
        {"Enemy", "EnemySoldier", false, "", "Target"},
        {"Enemy", "Tank", false, "", "Tank"},
        {"EnemySoldier", "EnemyArmored", false, "", "EnemyArmored"},
        {"Tank", "Tank", false, "", "Target"},
        {"Tank", "MammothTank", false, "", "MammothTank"},
        {"Building", "Building", false, "", "Target"},
        {"Traffic", "TrafficSedan", false, "", "Target"},
        {"Traffic", "TrafficLightPole", false, "", "TrafficLightPole"},
        {"Unit", "SwatVan", true, "", "Target"},
        {"Unit", "SwatVan", false, "", "SwatVan"},
        {"WallSafe", "WallSafe", false, "", "Target"},
        {"WallSafe", "WallSafe", false, "ShopItem8", "Safe"},
        {"Enemy", "ColdOne", false, "", ""},
        {"Enemy", "ColdOne", false, "ShopItem11", "ColdOne"},
        {"Enemy", "BeverageMachine_2", false, "", ""},
    };
    for (const NameCase& c : cases) {
        Target(c.target);
        // Purchases are cleared for each row, or ShopItem8 would still count in the rows after it.
        gameRun->gameData.boughtShopItems.clear();
        if (*c.bought) gameRun->gameData.boughtShopItems.emplace_back(c.bought);
        // Every thing has the same name, so the answer cannot come from the object's name.
        GameObject* thing = GameObject::Create("Thing");
        if (c.vehicle) thing->SetLayer(GameLayers::Vehicles);
        EXPECT_EQ(map->IconName(thing, c.type), c.icon) << c.target << " / " << c.type << " / " << c.bought;
    }
}

// ---- making icons ----

TEST_F(MapTest, AnIconLiesUnderMapIconsOnTheMapLayerScaledByItsEntry) {
    // A barrel is not covered by "Enemy", so it keeps the icon of its own type at first.
    Target("Enemy");
    GameObject* barrel = GameObject::Create("RedBarrel_1");
    GameObject* icon = map->CreateMapIcon(barrel, "RedBarrel");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->name(), "RedBarrelMapIcon");
    EXPECT_EQ(icon->transform()->parent(), map->mapIconsTransform->transform());
    EXPECT_EQ(icon->layer(), GameLayers::Map);
    // The children need the layer as well: the map camera draws that layer alone, and a child left
    // elsewhere would be missing from the picture.
    for (Transform* child : icon->transform()->children())
        EXPECT_EQ(child->gameObject()->layer(), GameLayers::Map);
    // The height is the stacking level, 1 for the first icon, and says nothing about the barrel's
    // own height.
    EXPECT_EQ(icon->transform()->localPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(icon->transform()->localScale(), Vec3(3, 1, 3));  // "RedBarrel" scale 3.0
    EXPECT_EQ(icon->GetComponent<MapIcon>()->itemTransform.get(), barrel);
    // The mission's target gets the target mark instead, with its own scale.
    Target("RedBarrel");
    GameObject* target = map->CreateMapIcon(barrel, "RedBarrel");
    ASSERT_NE(target, nullptr);
    // The scale comes from the entry of the chosen icon, here 9 from "Target" and not 3 from
    // "RedBarrel". It widens x and z only; y stays 1.
    EXPECT_EQ(target->transform()->localScale(), Vec3(9, 1, 9));
    EXPECT_EQ(map->mapIconName, "Target");
}

// Creation can end early at two points: the type has no entry, or the entry names a template that
// cannot be loaded. Both return null, and the second also logs the path it tried.
TEST_F(MapTest, TypesWithoutAnEntryOrTemplateGetNoIcon) {
    GameObject* thing = GameObject::Create("Thing");
    EXPECT_EQ(map->CreateMapIcon(thing, "Lamp"), nullptr);
    EXPECT_EQ(map->CreateMapIcon(thing), nullptr);  // "None"
    // Adds an entry for "Lamp" and points it to a template that does not exist, so the same call
    // now gets past the entry check and fails on loading.
    gameRun->data.Shared->at("MapIcons").d().set("Lamp", DicEntry(std::make_shared<Dictionary>()));
    gameRun->data.Shared->at("MapIcons").d().at("Lamp").d().set("prefab", DicEntry("Nothing"));
    Log::StartCapture();
    EXPECT_EQ(map->CreateMapIcon(thing, "Lamp"), nullptr);
    const auto lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "[Map] Loading BundleAssets/Shared/Prefabs/2D/Nothing_Prefab failed!!!");
    EXPECT_EQ(map->mapIconsTransform->transform()->childCount(), 0);
    // The level is counted up only for an icon that was really made; otherwise failed calls would
    // leave gaps in the stack.
    EXPECT_EQ(map->mapIconDepth, 0);  // nothing made, no level used
}

// The level runs from 1 to 99 and then returns to 1, skipping 0. The 100th icon therefore shares
// the level of the first.
TEST_F(MapTest, IconsStackNinetyNineLevelsThenStartAgainAtOne) {
    GameObject* thing = GameObject::Create("Thing");
    GameObject* icon = nullptr;
    GameObject* previous = nullptr;
    for (int n = 1; n <= 100; ++n) {
        previous = icon;
        icon = map->CreateMapIcon(thing, "RedBarrel");
        ASSERT_NE(icon, nullptr);
        if (n == 99) {
            EXPECT_EQ(icon->transform()->localPosition().y, 99);
        }
    }
    // After the loop this is icon 99: the wrap moves only the new icon and leaves the earlier ones
    // at their height.
    EXPECT_EQ(previous->transform()->localPosition().y, 99);
    EXPECT_EQ(icon->transform()->localPosition().y, 1);
}

TEST_F(MapTest, AnIconFollowsItsThingAcrossThePlaneAndGoesWithIt) {
    GameObject* thing = GameObject::Create("Thing");
    thing->transform()->SetPosition({12, 7, -30});
    GameObject* icon = map->CreateMapIcon(thing, "RedBarrel");
    ASSERT_NE(icon, nullptr);
    Frame();
    EXPECT_EQ(icon->transform()->localPosition(), Vec3(12, 1, -30));  // its own height, not the thing's
    GameObject* sign = map->CreateMapIcon(thing, "RedBarrel");
    // Set before the icon's first frame, so it is still placed once, at {12, 2, -30}, and ignores
    // the later move. The 2 is its level as the second icon.
    sign->GetComponent<MapIcon>()->staticItem = true;
    Frame();
    thing->transform()->SetPosition({-4, 0, 5});
    Frame();
    EXPECT_EQ(icon->transform()->localPosition(), Vec3(-4, 1, 5));
    EXPECT_EQ(sign->transform()->localPosition(), Vec3(12, 2, -30));  // placed once, then still
    // Turns false when the icon is destroyed, which a plain pointer could not show.
    Ref<GameObject> mark = icon;
    Destroy(thing);
    Frame();  // the thing goes at the end of this frame
    Frame();  // the icon sees it gone
    Frame();
    EXPECT_FALSE(mark);
}

TEST_F(MapTest, AnIconGivenNothingGoesAtOnce) {
    // Made straight from the template, because CreateMapIcon would give it a thing to follow.
    // Without one the icon has to remove itself.
    Ref<GameObject> icon = Loader::Instantiate("2D/MapIconEnemy_Prefab", map->mapIconsTransform->transform());
    ASSERT_TRUE(icon);
    Frame();
    Frame();
    EXPECT_FALSE(icon);
}

TEST_F(MapTest, TheMapCameraSeesOnlyTheMapLayerAndDrawsIntoTheRadarPicture) {
    ASSERT_TRUE(map->mapCamera);
    // Exactly one bit is set, so any further layer in the mask would fail the test.
    EXPECT_EQ(map->mapCamera->cullingMask, int32_t(1u << GameLayers::Map));
    EXPECT_TRUE(map->mapCamera->orthographic);
    ASSERT_NE(map->mapCamera->targetTexture, nullptr);
    EXPECT_EQ(map->gameObject()->layer(), GameLayers::Map);
    Minimap* minimap = MakeRadar();
    // The picture is added after the Minimap component and has its texture by the end of the next
    // frame.
    GameObject* radar = GameObject::Create("Radar", minimap->gameObject());
    RawImage* picture = radar->AddComponent<RawImage>();
    Frame();
    EXPECT_EQ(picture->currentTarget(), map->mapCamera->targetTexture);
    EXPECT_TRUE(map->mapCamera->enabled());
    // A hidden radar costs no drawing.
    minimap->gameObject()->SetActive(false);
    // The camera's switch follows the radar's visibility during a frame, so one is run after each
    // change.
    Frame();
    EXPECT_FALSE(map->mapCamera->enabled());
    minimap->gameObject()->SetActive(true);
    Frame();
    EXPECT_TRUE(map->mapCamera->enabled());
}

// The camera takes x and z from its target but stays at height 0, and the picture turns so that
// the target's heading points up.
TEST_F(MapTest, TheCameraFollowsTheTargetTurnedWithItsHeading) {
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition({30, 4, -12});
    target->transform()->SetEulerAngles({0, 135, 0});
    map->mapTargetTransform = target;
    Frame();
    Transform* camera = map->mapCamera->transform();
    EXPECT_EQ(camera->localPosition(), Vec3(30, 0, -12));
    EXPECT_NEAR(camera->localEulerAngles().x, 90, 1e-3);
    // Looking straight down with the target's forward at the top of the picture.
    EXPECT_NEAR(glm::dot(camera->forward(), Vec3(0, -1, 0)), 1, 1e-4);
    // At a pitch of 90 degrees yaw and roll turn about the same axis, so the Euler angles have no
    // single right answer. The directions are compared instead: a dot product of 1 between unit
    // vectors means that they agree.
    const Vec3 up = camera->up(), forward = target->transform()->forward();
    EXPECT_NEAR(glm::dot(up, forward), 1, 1e-4);
    EXPECT_EQ(map->mapCamera->orthographicSize, Map::kFootViewSize);
}

TEST_F(MapTest, TheGameCamerasDoNotDrawTheMapLayer) {
    for (const char* prefab : {"Cameras/DefaultCameraHQ_Prefab", "Cameras/DefaultCameraLQ_Prefab"}) {
        GameObject* camera = Loader::Instantiate(prefab);
        ASSERT_NE(camera, nullptr) << prefab;
        const int32_t mask = camera->GetComponent<Camera>()->cullingMask;
        EXPECT_EQ(mask & int32_t(1u << GameLayers::Map), 0) << prefab;
        // -1 has all 32 bits set, so filling in the map bit must complete the mask; any other
        // missing layer would leave a gap.
        EXPECT_EQ(mask | int32_t(1u << GameLayers::Map), -1) << prefab << ": every other layer";
    }
}

// ---- edge pointers ----

struct PointerCase {
    const char* what;
    Vec3 heading;  // the target's Euler angles
    // Given in world axes and not turned with the heading: {0, 0, 100} is north whichever way the
    // target faces.
    Vec3 offset;   // the thing from the target
    float view;    // the radar's view radius
    bool shown;
    float angle;  // expected itemAngle when shown
    Vec2 arrow;   // where the arrow sits from the radar's centre (R = 96 canvas units)
};

// A pointer shows only for things farther away than the view radius, measured across the plane.
// Its angle runs clockwise from the target's heading. Facing east with the thing to the north, the
// thing is on the left: 270 degrees, arrow at {-96, 0}.
TEST_F(MapTest, PointersTurnTowardsThingsOffTheRadar) {
    constexpr float R = 96;
    // The edge cases: exactly 70 away with a radius of 70 stays hidden, and a height of 300 does
    // not count, so 90 ahead still gives angle 0. At 45 degrees the arrow sits 96 * 0.7071, about
    // 67.9, along both axes.
    const PointerCase cases[] = {
        {"ahead", {0, 0, 0}, {0, 0, 100}, 70, true, 0, {0, R}},
        {"right", {0, 0, 0}, {100, 0, 0}, 70, true, 90, {R, 0}},
        {"behind", {0, 0, 0}, {0, 0, -100}, 70, true, 180, {0, -R}},
        {"left", {0, 0, 0}, {-100, 0, 0}, 70, true, 270, {-R, 0}},
        {"north, facing east", {0, 90, 0}, {0, 0, 100}, 70, true, 270, {-R, 0}},
        {"high above, ahead", {0, 0, 0}, {0, 300, 90}, 70, true, 0, {0, R}},
        {"80 m on foot", {0, 0, 0}, {80, 0, 0}, Map::kFootViewSize, true, 90, {R, 0}},
        {"80 m in a vehicle", {0, 0, 0}, {80, 0, 0}, Map::kVehicleViewSize, false, 0, {}},
        {"on the rim", {0, 0, 0}, {70, 0, 0}, 70, false, 0, {}},
        // A nose-up vehicle measures from its level heading: the thing front right is 45 degrees.
        {"pitched 30 degrees", {-30, 0, 0}, {100, 0, 100}, 70, true, 45, {R * 0.7071f, R * 0.7071f}},
    };
    Minimap* minimap = MakeRadar();
    GameObject* target = GameObject::Create("Target");
    map->mapTargetTransform = target;
    for (const PointerCase& c : cases) {
        target->transform()->SetEulerAngles(c.heading);
        GameObject* thing = GameObject::Create("Thing");
        thing->transform()->SetPosition(target->transform()->position() + c.offset);
        // Set before the frame in which the pointer compares the distance with it.
        map->mapCameraSize = c.view;
        // Asked for directly, so the mission's target plays no part in these cases.
        GameObject* pointer = minimap->CreateMinimapIcon(thing, "Target");
        ASSERT_NE(pointer, nullptr);
        EXPECT_EQ(pointer->name(), "TargetMinimapIcon");
        Frame();
        MinimapIcon* edge = pointer->GetComponent<MinimapIcon>();
        ASSERT_TRUE(edge->image);
        EXPECT_EQ(edge->image->sprite, "MinimapIconTarget");
        // A pointer that is not needed stays alive with its image switched off, ready for when the
        // thing leaves the radar.
        EXPECT_EQ(edge->image->enabled(), c.shown) << c.what;
        if (c.shown) {
            EXPECT_NEAR(edge->itemAngle, c.angle, 0.01f) << c.what;
            const Vec2 at = ArrowOffset(pointer);
            EXPECT_NEAR(at.x, c.arrow.x, 0.05f) << c.what;
            EXPECT_NEAR(at.y, c.arrow.y, 0.05f) << c.what;
        }
        // Cleared away with a frame to finish the job, so that the next case starts with an empty
        // holder.
        Destroy(pointer);
        Destroy(thing);
        Frame();
    }
}

// The angle comes from how far the direction reaches along the level forward and along right. {1,
// 0, 1} reaches 1 along both, which is 45; {-1, 0, 1} gives 315 and not -45. A direction of zero
// length gives 0.
TEST_F(MapTest, AngleFromHeadingKnownAnswers) {
    struct Case {
        Vec3 forward, right, direction;
        float angle;
    };
    // The component of a unit vector at 45 degrees, used for a turned heading and for one pitched
    // up.
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {1, 0, 1}, 45},   {{0, 0, 1}, {1, 0, 0}, {-1, 0, 1}, 315},
        {{0, 0, 1}, {1, 0, 0}, {0, 0, -5}, 180}, {{s, 0, s}, {s, 0, -s}, {1, 0, 0}, 45},  // heading 45
        {{0, s, s}, {1, 0, 0}, {0, 0, 3}, 0},  // pitched up 45: still straight ahead
        {{0, 0, 1}, {1, 0, 0}, {0, 0, 0}, 0},  // on the target
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MinimapIcon::AngleFromHeading(c.forward, c.right, c.direction), c.angle, 0.01f);
}

TEST_F(MapTest, APointerGoesWithItsThing) {
    Minimap* minimap = MakeRadar();
    map->mapTargetTransform = GameObject::Create("Target");
    GameObject* thing = GameObject::Create("Thing");
    // Far outside the radar and alive, so the pointer has every reason to exist until the thing is
    // destroyed.
    thing->transform()->SetPosition({0, 0, 500});
    Ref<GameObject> pointer = minimap->CreateMinimapIcon(thing, "Target");
    Frame();
    ASSERT_TRUE(pointer);
    // It takes several frames: the thing goes at the end of the first, the pointer notices
    // afterwards, and its own removal again waits for the end of a frame.
    Destroy(thing);
    Frame();
    Frame();
    Frame();
    EXPECT_FALSE(pointer);
}

TEST_F(MapTest, TheNorthPointerShowsNorthWhateverTheHeading) {
    Minimap* minimap = MakeRadar();
    GameObject* target = GameObject::Create("Target");
    map->mapTargetTransform = target;
    // Built from the template by hand, because CreateMinimapIcon ties a pointer to a thing and
    // this one has none. That is why the radar is also assigned by hand below.
    GameObject* north = SceneData::InstantiateTemplate(*Loader::LoadTemplate(Minimap::kPointerTemplate),
                                                       minimap->minimapIconsTransform->transform());
    MinimapIcon* edge = north->GetComponent<MinimapIcon>();
    edge->stickNorth = true;
    edge->minimap = minimap;
    // The arrow turns against the heading: facing east (90) north lies to the left at {-96, 0},
    // facing west (270) to the right.
    const struct {
        float heading;
        Vec2 arrow;
    } cases[] = {{0, {0, 96}}, {90, {-96, 0}}, {180, {0, -96}}, {270, {96, 0}}};
    for (const auto& c : cases) {
        target->transform()->SetEulerAngles({0, c.heading, 0});
        Frame();
        const Vec2 at = ArrowOffset(north);
        EXPECT_NEAR(at.x, c.arrow.x, 0.05f) << c.heading;
        EXPECT_NEAR(at.y, c.arrow.y, 0.05f) << c.heading;
    }
}

TEST_F(MapTest, EntriesWithAPointerAskTheMinimapForOne) {
    Minimap* minimap = MakeRadar();
    // Makes the soldier the mission's target, so its icon is "Target", whose entry asks for a
    // pointer. The barrel's entry does not, so two icons yield one pointer.
    Target("Enemy");
    GameObject* soldier = GameObject::Create("Soldier");
    map->CreateMapIcon(soldier, "EnemySoldier");  // "Target": with a pointer
    map->CreateMapIcon(soldier, "RedBarrel");     // without
    ASSERT_EQ(minimap->minimapIconsTransform->transform()->childCount(), 1);
    EXPECT_EQ(minimap->minimapIconsTransform->transform()->GetChild(0)->gameObject()->name(),
              "TargetMinimapIcon");
}

TEST_F(MapTest, AMinimapWithoutAMapOrHolderSaysSo) {
    // Leaves the radar without a map; the bare object made below also lacks the icon holder, so
    // both complaints are due.
    Scripts::level()->map = nullptr;
    Log::StartCapture();
    GameObject* radar = GameObject::Create("Minimap");
    radar->AddComponent<Minimap>();
    Frame();
    const auto lines = Log::StopCapture();
    std::vector<std::string> texts;
    for (const auto& l : lines) texts.push_back(l.message);
    // Comparing whole lists checks the order and that each message appears once, with nothing else
    // logged.
    EXPECT_EQ(texts, (std::vector<std::string>{"[Minimap] Map script not assigned!",
                                               "[Minimap] MinimapIconsTransform script not assigned!"}));
}

}  // namespace
}  // namespace kx
