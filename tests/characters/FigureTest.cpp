// The articulated figure: its generated data matches data/, its template builds with the named
// nodes the game looks up, its poses reach their targets, and its feet stay planted at the speeds
// the controller plays each gait for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "characters/EnemySuitPublically.h"
#include "characters/FigureClips.h"
#include "core/BuiltinData.h"
#include "core/Loader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneData.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/animation/AnimationLibrary.h"
#include "platform/animation/Animator.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

using namespace figure;

class FigureTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        SceneData::Reset();
        AnimationLibrary::Reset();
        KeyValueStore::Reset();
        Storage::SetDataFolder(folder.path());
        Loader::Install();
        Animator::InstallHook();
    }
    void TearDown() override {
        World::Reset();
        KeyValueStore::Reset();
        Storage::Reset();
        AnimationLibrary::Reset();
    }
    GameObject* Hero() {
        GameObject* hero = Loader::Instantiate("Korvex/Korvex_Prefab");
        EXPECT_NE(hero, nullptr);
        return hero;
    }
    test::TempFolder folder;  // the persistent folder (the hero's look reads the key-value store)
};

TEST_F(FigureTest, DataFilesAreWhatTheGeneratorWrites) {
    // After a change to the figure's code: build/release/korvex-riggen data
    for (const GeneratedFile& f : AllFiles()) {
        std::ifstream in(BuiltinData::Folder() / f.path, std::ios::binary);
        ASSERT_TRUE(in) << f.path << " is missing: run korvex-riggen data";
        std::ostringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(text.str() == f.text)
            << f.path << " differs from the generator's: run korvex-riggen data";
    }
}

TEST_F(FigureTest, TheHeroTemplateHasTheNodesTheGameLooksUp) {
    Log::StartCapture();
    GameObject* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto spineNode = [&] { return hero->transform()->FindDescendant("Korvex Spine1")->gameObject(); };
    EXPECT_EQ(hero->name(), "Korvex_Prefab");
    for (const char* name : {"Korvex", "Korvex Bip", "Korvex Pelvis", "Korvex Spine1", "Korvex Head",
                             "Korvex R Hand", "Korvex L Hand", "Korvex L UpperArm", "Korvex R Forearm",
                             "Korvex L Thigh", "Korvex R Calf", "Korvex L Foot"})
        EXPECT_NE(hero->transform()->FindDescendant(name), nullptr) << name;
    auto* animator = hero->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->runtimeAnimatorController(), "Korvex/Korvex");
    EXPECT_EQ(animator->layerCount(), 2);
    for (const char* s :
         {"Idle", "Walk", "Run", "BackPedal", "StrafeLeft", "StrafeRight", "Jump", "Fall", "Land", "Hit1",
          "Hit4", "Death1", "Death4", "KorvexDeath1", "KorvexDeath4", "Drive", "Fly"})
        EXPECT_TRUE(animator->HasState(0, s)) << s;
    for (const std::string& k : WeaponKinds()) {
        EXPECT_TRUE(animator->HasState(1, k)) << k;
        EXPECT_TRUE(animator->HasState(1, k + "Fire")) << k;
    }
    auto* look = hero->GetComponent<EnemySuitPublically>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->_Type, EnemySuitPublically::CharacterType::Player);
    EXPECT_EQ(look->RightHand.get(), hero->transform()->FindDescendant("Korvex R Hand")->gameObject());
    EXPECT_EQ(look->PlayerSpineObj.get(), spineNode());
    ASSERT_TRUE(look->MeshPlayerForTextureChange);
    EXPECT_EQ(look->MeshPlayerForTextureChange->material, "Characters/Korvex/KorvexSuit");
    EXPECT_GE(look->MeshMat1.size(), 10u);  // jacket, sleeves, trousers
    EXPECT_GE(look->MeshMat2.size(), 8u);   // gloves, boots, belt, vest, pads, visor
    for (const auto& m : look->MeshMat2) EXPECT_EQ(m->material, "Characters/Korvex/KorvexGear");
    World::RunFrames(3);
    EXPECT_TRUE(Log::StopCapture().empty());  // every clip node bound, no parameter unknown
    // The spine's local z is the figure's left: the hero's look tilt about it pitches the chest.
    const Transform* spine = hero->transform()->FindDescendant("Korvex Spine1");
    EXPECT_NEAR(Math::Distance(spine->rotation() * Math::Forward, Math::Left), 0.0f, 0.05f);
    // Feet on the ground, head at a person's height.
    const float head = hero->transform()->FindDescendant("Korvex Head")->position().y;
    EXPECT_GT(head, 1.45f);
    EXPECT_LT(head, 1.65f);
    EXPECT_NEAR(hero->transform()->FindDescendant("Korvex L Foot")->position().y, 0.07f, 0.01f);
}

TEST_F(FigureTest, PosesReachTheirAnkleAndWristTargets) {
    struct Case {
        Vec3 ankle, wrist;  // left side; figure space
    };
    const Case cases[] = {
        {{-0.1f, 0.07f, 0.3f}, {-0.25f, 1.0f, 0.3f}},
        {{-0.15f, 0.25f, -0.3f}, {-0.1f, 1.35f, 0.5f}},
        {{-0.05f, 0.07f, 0.0f}, {-0.2f, 0.9f, 0.0f}},
    };
    for (const Case& c : cases) {
        PoseGoal g;
        g.bip = Vec3(0, -0.08f, 0);
        g.ankle = {c.ankle, RestStandingAnkle(1)};
        g.hand = {c.wrist - g.bip, RestHangingWrist(1)};  // the chest frame rides on the hips
        const auto at = WorldPositions(Solve(g));
        EXPECT_NEAR(Math::Distance(at[LFoot], c.ankle), 0.0f, 1e-3f);
        EXPECT_NEAR(Math::Distance(at[LHand], c.wrist), 0.0f, 1e-3f);
        // Knees bend forwards, elbows backwards.
        const Vec3 knee = at[LCalf], hip = at[LThigh];
        EXPECT_GT(knee.z, hip.z + (c.ankle.z - hip.z) * (hip.y - knee.y) / (hip.y - c.ankle.y) - 1e-3f);
        // Bone lengths never change.
        EXPECT_NEAR(Math::Distance(at[LThigh], at[LCalf]), Proportions{}.thigh, 1e-4f);
        EXPECT_NEAR(Math::Distance(at[LUpperArm], at[LForearm]), Proportions{}.upperArm, 1e-4f);
    }
}

// Records the animation events a character gets, and answers SetAnimation and ResetAnimation as
// the character's own code does (the flag of that name on its animator).
class EventLog : public Behaviour {
public:
    std::vector<std::string> heard;
    void OnMessage(std::string_view name, const MessageArg& arg) override {
        const auto* s = std::get_if<std::string>(&arg);
        heard.push_back(std::string(name) + "(" + (s ? *s : "") + ")");
        if (s && (name == "SetAnimation" || name == "ResetAnimation"))
            GetComponent<Animator>()->SetBool(*s, name == "SetAnimation");
    }
};

TEST_F(FigureTest, TheHerosControllerFollowsHisFlags) {
    GameObject* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* a = hero->GetComponent<Animator>();
    auto* log = hero->AddComponent<EventLog>();
    struct Step {
        const char* what;
        std::function<void()> set;
        float seconds;
        const char* base;   // the base layer's state afterwards (or the one it fades to)
        const char* upper;  // layer 1's
    };
    auto state = [&](int layer) {
        return std::string(a->IsInTransition(layer) ? a->GetNextStateName(layer)
                                                    : a->GetCurrentStateName(layer));
    };
    const Step steps[] = {
        {"standing", [] {}, 0.5f, "Idle", "Unarmed"},
        {"a pistol in hand", [&] { a->SetBool("Magnum", true); }, 0.5f, "Idle", "Magnum"},
        {"firing it", [&] { a->SetBool("Fire1", true); }, 0.1f, "Idle", "MagnumFire"},
        {"trigger released", [&] { a->SetBool("Fire1", false); }, 0.3f, "Idle", "Magnum"},
        {"a slow push forward walks", [&] { a->SetFloat("Vertical", 0.12f); }, 0.5f, "Walk", "Magnum"},
        {"a full push runs", [&] { a->SetFloat("Vertical", 1.0f); }, 0.5f, "Run", "Magnum"},
        {"back", [&] { a->SetFloat("Vertical", -0.5f); }, 0.5f, "BackPedal", "Magnum"},
        {"sideways", [&] { a->SetFloat("Vertical", 0.0f), a->SetFloat("Horizontal", 0.5f); }, 0.5f,
         "StrafeRight", "Magnum"},
        {"off the ground", [&] { a->SetFloat("Horizontal", 0.0f), a->SetBool("Jump", true); }, 0.2f, "Jump",
         "Magnum"},
        {"still up: falling", [] {}, 0.6f, "Fall", "Magnum"},
        {"down again", [&] { a->SetBool("Jump", false); }, 0.1f, "Land", "Magnum"},
        {"and standing", [] {}, 0.6f, "Idle", "Magnum"},
        {"hit", [&] { a->SetBool("Hit2", true); }, 0.2f, "Hit2", "Magnum"},
        {"the reaction ends and clears its flag", [] {}, 0.6f, "Idle", "Magnum"},
        {"driving", [&] { a->SetBool("Magnum", false), a->SetBool("Drive", true); }, 0.5f, "Drive",
         "Unarmed"},
        {"out again", [&] { a->SetBool("Drive", false); }, 0.5f, "Idle", "Unarmed"},
        {"flying", [&] { a->SetBool("Fly", true); }, 0.5f, "Fly", "Unarmed"},
        {"the jetpack off: falling", [&] { a->SetBool("Fly", false), a->SetBool("Jump", true); }, 0.5f,
         "Fall", "Unarmed"},
        {"dead as the hero dies", [&] { a->SetBool("Death3", true), a->Play("KorvexDeath3"); }, 0.5f,
         "KorvexDeath3", "Unarmed"},
        {"a hit after death changes nothing", [&] { a->SetBool("Hit1", true); }, 1.0f, "KorvexDeath3",
         "Unarmed"},
    };
    for (const Step& s : steps) {
        s.set();
        World::RunFrames(int(std::lround(s.seconds / World::FrameTime())));
        EXPECT_EQ(state(0), s.base) << s.what;
        EXPECT_EQ(state(1), s.upper) << s.what;
        if (std::string(s.what) == "the reaction ends and clears its flag") {
            EXPECT_FALSE(a->GetBool("Hit2"));
        }
    }
    // Footsteps on the way: the walk and run events reach the behaviours.
    EXPECT_NE(std::find(log->heard.begin(), log->heard.end(), "PlaySFX(KorvexStep_3)"), log->heard.end());
}

// Moves the figure at `speed` along `direction` while its controller plays the gait the axes ask
// for; returns the worst and the mean speed of a planted foot over the last `seconds`.
struct Slide {
    float worst = 0.0f, mean = 0.0f;
    std::string state;
};
Slide Walk(GameObject* hero, Vec3 direction, float speed, float seconds) {
    auto* animator = hero->GetComponent<Animator>();
    const float axis = speed / 13.0f;
    animator->SetFloat("Horizontal", direction.x * axis);
    animator->SetFloat("Vertical", direction.z * axis);
    const float dt = World::FrameTime();
    const Transform* feet[2] = {hero->transform()->FindDescendant("Korvex L Foot"),
                                hero->transform()->FindDescendant("Korvex R Foot")};
    Vec3 root(0.0f);
    for (int i = 0; i < 60; ++i) {  // settle into the gait
        root += direction * speed * dt;
        hero->transform()->SetPosition(root);
        World::RunFrame();
    }
    Slide s;
    s.state = std::string(animator->GetCurrentStateName(0));
    Vec3 last[2] = {feet[0]->position(), feet[1]->position()};
    float total = 0.0f;
    int planted = 0;
    for (int i = 0; i < int(seconds / dt); ++i) {
        root += direction * speed * dt;
        hero->transform()->SetPosition(root);
        World::RunFrame();
        for (int f = 0; f < 2; ++f) {
            const Vec3 p = feet[f]->position();
            // Planted: the ankle at its standing height, 0.07 m, within 2 mm.
            if (p.y < 0.072f && last[f].y < 0.072f) {
                const Vec3 d = p - last[f];
                const float v = std::sqrt(d.x * d.x + d.z * d.z) / dt;
                s.worst = std::max(s.worst, v);
                total += v;
                ++planted;
            }
            last[f] = p;
        }
    }
    s.mean = planted ? total / float(planted) : 1e9f;
    return s;
}

TEST_F(FigureTest, PlantedFeetStayPutAtTheSpeedsTheGaitsPlayAt) {
    struct Case {
        const char* state;
        Vec3 direction;
        float speed;  // m/s
    };
    const Case cases[] = {
        {"Walk", Math::Forward, FindGait("Walk").speed},
        {"Walk", Math::Forward, 2.2f},
        {"Run", Math::Forward, FindGait("Run").speed},
        {"Run", Math::Forward, 13.0f},  // the hero's top speed
        {"BackPedal", Math::Back, FindGait("BackPedal").speed},
        {"StrafeLeft", Math::Left, FindGait("StrafeLeft").speed},
        {"StrafeRight", Math::Right, FindGait("StrafeRight").speed},
    };
    for (const Case& c : cases) {
        World::Reset();
        Animator::InstallHook();
        GameObject* hero = Hero();
        ASSERT_NE(hero, nullptr);
        const Slide s = Walk(hero, c.direction, c.speed, 3.0f);
        EXPECT_EQ(s.state, c.state) << c.speed;
        // A foot that slid with the body would move at the body's speed; planted ones barely move.
        EXPECT_LT(s.mean, 0.03f * c.speed) << c.state << " at " << c.speed << " m/s: mean " << s.mean;
        EXPECT_LT(s.worst, 0.15f * c.speed) << c.state << " at " << c.speed << " m/s: worst " << s.worst;
        std::printf("%-12s %5.2f m/s: planted foot mean %.3f m/s, worst %.3f m/s\n", c.state, c.speed, s.mean,
                    s.worst);
    }
}

}  // namespace
}  // namespace kx
