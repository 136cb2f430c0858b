// The soldier kinds' templates: each builds cleanly from the hero's rig, stands on the ground at
// its own size, holds its gun's pose from the start and walks at its data's speed.
#include <gtest/gtest.h>

#include "characters/FigureClips.h"
#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/DicEntry.h"
#include "core/Loader.h"
#include "core/TextLoader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MeshShape.h"
#include "platform/SceneData.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/animation/AnimationLibrary.h"
#include "platform/animation/Animator.h"
#include "tests/TempFolder.h"

namespace kx {
namespace {

using namespace figure;

class SoldierFigureTest : public ::testing::Test {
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
    test::TempFolder folder;
};

TEST_F(SoldierFigureTest, EachKindStandsAtItsSizeHoldingItsGunsPose) {
    struct Expect {
        const char* prefix;
        float height;  // of the head's joint, metres
        const char* pose;
    };
    // Standing idle, a 1.8 m figure's head joint is at 1.52 m; the heavy is 15 % taller, the man in
    // the suit 4 % shorter.
    const Expect kinds[] = {{"EnemySoldier", 1.52f, "AK47"},
                            {"EnemyArmored", 1.52f * 1.15f, "AK47"},
                            {"EnemySwat", 1.52f, "Remington"},
                            {"EnemySuit", 1.52f * 0.96f, "DesertEagle"}};
    for (const Expect& k : kinds) {
        SCOPED_TRACE(k.prefix);
        Log::StartCapture();
        GameObject* e = Loader::Instantiate(std::string("Enemies/") + k.prefix + "_Prefab");
        ASSERT_NE(e, nullptr);
        e->transform()->SetPosition({0.0f, 0.0f, 0.0f});
        World::RunFrames(3);
        EXPECT_TRUE(Log::StopCapture().empty());  // every material, clip node and parameter found
        const std::string P = k.prefix;
        for (const char* node : {" R Hand", " L Hand", " Spine1", " Head"})
            ASSERT_NE(e->transform()->FindDescendant(P + node), nullptr) << node;
        EXPECT_NEAR(e->transform()->FindDescendant(P + " Head")->position().y, k.height, 0.03f);
        // The soles on the ground at every size.
        const float foot = e->transform()->FindDescendant(P + " L Foot")->position().y;
        const float scale = k.height / 1.52f;
        EXPECT_NEAR(foot, 0.07f * scale, 0.012f);
        const Animator* a = e->GetComponent<Animator>();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->runtimeAnimatorController(), "Enemies/" + P);
        EXPECT_EQ(std::string(a->GetCurrentStateName(1)), k.pose);
        for (const MeshShape* m : e->GetComponentsInChildren<MeshShape>(true))
            EXPECT_EQ(m->material.rfind("Characters/" + P + "/", 0), 0u) << m->material;
        World::DestroyImmediate(e);
    }
}

TEST_F(SoldierFigureTest, EachKindWalksAtItsCharactersSpeed) {
    Dictionary shared;
    TextLoader::LoadText(BuiltinData::ReadText(Data::kSharedFile), shared);
    const Dictionary& characters = shared.at("Characters").d();
    for (const SoldierFigure& s : SoldierFigures()) {
        SCOPED_TRACE(s.look.prefix);
        const Dictionary& entry = characters.at(s.look.prefix).d();
        EXPECT_EQ(entry.at("prefab").s(), s.look.prefix);
        EXPECT_FLOAT_EQ(entry.at("speed").f(), s.topSpeed) << "the gait would slide: change both";
    }
}

}  // namespace
}  // namespace kx
