// The game's own sound data: every sound the game names has a recipe, and the built-in "SoundSet"
// section holds every set the game plays with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BuiltinData.h"
#include "core/Data.h"
#include "core/Scripts.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "presentation/AudioManager.h"
#include "tests/core/CoreFixture.h"

namespace kx::test {
namespace {

// Effects named in code, by group; the variants of "Name" + n are listed one by one.
const std::vector<std::string> kEffects = {
    "Interface/Achievement", "Interface/Back", "Interface/Buy", "Interface/DeathJingle", "Interface/Equip",
    "Interface/GadgetBulletTime", "Interface/GadgetCashMagnet", "Interface/GadgetHolyPigeon",
    "Interface/GadgetPainKiller", "Interface/GadgetRabbitsFoot", "Interface/GameOver",
    "Interface/GetReadyJingle", "Interface/HighScore", "Interface/Hit", "Interface/LowHealth",
    "Interface/PickUpAmmo", "Interface/PickUpHeadshot", "Interface/Quit", "Interface/Respawn",
    "Interface/Results", "Interface/Retry", "Interface/RollOver", "Interface/ScoreLarge", "Interface/Select",
    "Interface/StartGame", "Interface/StopKorvexTime", "Interface/Submit", "Interface/Toggle",
    "Interface/Trophy", "Interface/UnEquip", "Interface/Unavailable", "Interface/Unlocked",
    "Interface/VehicleExit", "Interface/VictoryJingle", "Interface/Warning",
    // the hero and the enemies
    "Characters/Korvex/KorvexJump", "Characters/Korvex/KorvexLand", "Characters/Korvex/KorvexSwitchWeapon",
    "Characters/Korvex/KorvexStep1", "Characters/Korvex/KorvexStep2", "Characters/Korvex/KorvexHit1",
    "Characters/Korvex/KorvexHit2", "Characters/Korvex/KorvexHit3", "Characters/Korvex/KorvexHit4",
    "Characters/Korvex/KorvexDeath1", "Characters/Korvex/KorvexDeath2", "Characters/Korvex/KorvexDeath3",
    "Characters/Korvex/KorvexDeath4", "Characters/Enemies/EnemyHit1", "Characters/Enemies/EnemyHit2",
    "Characters/Enemies/EnemyHit3", "Characters/Enemies/EnemyHit4",
    // jetpack, burning vehicles, vehicles, turrets, ambience
    "Effects/JetPackIgnition", "Effects/JetPackThrust", "Effects/JetPackOff", "Effects/FireLoop",
    "Vehicles/Brake", "Vehicles/TankDriving", "Vehicles/TankLoop", "Vehicles/HelicopterLoop",
    "Vehicles/HeavyHelicopterLoop", "Vehicles/F22Loop", "Weapons/Aim", "Weapons/M4Fire", "Weapons/TankShot",
    "Weapons/FiftyCaliberFire", "Weapons/MissileTurretShot", "Weapons/Default", "Misc/AmbientTraffic"};
const std::vector<std::string> kMusic = {"MainTheme", "GameMusic", "Results", "EndGame"};
const std::vector<std::string> kSets = {"Default", "FireGun", "Aiming", "CarAudio",
                                        "Weapon",  "Impact",  "Medium"};

class AudioDataTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        World::Reset();
        Audio::Reset();
        AudioClips::Reset();
    }
    void TearDown() override {
        World::Reset();
        Audio::Reset();
        AudioClips::Reset();
        CoreFixture::TearDown();
    }
};

TEST_F(AudioDataTest, EverySoundTheGameNamesHasARecipe) {
    AudioClips::SetFolder(BuiltinData::Folder());
    for (const std::string& name : kEffects)
        EXPECT_FALSE(AudioClips::RecipeFile("Audio/SFX/" + name + "_SFX").empty()) << name;
    for (const std::string& name : kMusic)
        EXPECT_FALSE(AudioClips::RecipeFile("Audio/Music/" + name + "_MSC").empty()) << name;
}

TEST_F(AudioDataTest, BuiltInSoundSetsCoverTheGameAndLoopWhereLoopsArePlayed) {
    Scripts::data()->Initialize(BuiltinData::ReadText("Globals.txt"),
                                BuiltinData::ReadText("SharedData.txt"));
    gameRun->CreateServices();
    AudioManager& audio = *Scripts::audio();
    const Dictionary& sets = Scripts::data()->Shared->at("SoundSet").d();
    for (const std::string& set : kSets) {
        SCOPED_TRACE(set);
        EXPECT_TRUE(sets.contains(set));
        GameObject* host = GameObject::Create(set);
        Log::StartCapture();
        audio.PlaySFX3D("Weapons/Aim", host, set);  // throws on a value of the wrong kind
        EXPECT_TRUE(Log::StopCapture().empty());
        AudioSource* source = host->GetComponent<AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_GT(source->spatialBlend, 0.0f) << "placed in the world";
        EXPECT_LT(source->minDistance, source->maxDistance);
        // engine loops, the turret motor, car engines and brakes, vehicle fires play until stopped
        const bool loops = set == "Aiming" || set == "CarAudio" || set == "Medium";
        EXPECT_EQ(source->loop, loops);
    }
}

}  // namespace
}  // namespace kx::test
