// The AudioManager on the silent device: sources per play, sound sets, mute and volumes, clean-up,
// lookups by name and its failure messages.
#include "presentation/AudioManager.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/Data.h"
#include "core/GameData.h"
#include "core/Scripts.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentDevice.h"
#include "tests/core/CoreFixture.h"

namespace kx::test {
namespace {

constexpr const char* kSoundSets = R"(
SoundSet_Begin
Default [#Volume: 0.5, #MinDistance: 2.0, #RolloffMode: Logarithmic]
FireGun [#Volume: 0.8, #MaxDistance: 200.0]
Full [#Volume: 0.9, #Pitch: 1.5, #PanLevel: 0.25, #MinDistance: 3.0, #MaxDistance: 30.0, #RolloffMode: Logarithmic, #DopplerLevel: 0.0, #Spread: 45.0, #Loop: -1, #Colour: red]
Odd [#RolloffMode: Exponential, #Loop: 2]
Bad [#Pitch: 2.0, #Volume: 1]
SoundSet_End
)";

class AudioManagerTest : public CoreFixture {
protected:
    static constexpr float kFrame = 0.25f;
    void SetUp() override {
        CoreFixture::SetUp();
        World::Reset();
        World::SetFrameTime(kFrame);
        Audio::Reset();
        AudioClips::Reset();
        Scripts::data()->Initialize(GlobalsText().str(), kSoundSets);
        Scripts::data()->sfx = true;
        Scripts::data()->music = true;
        Scripts::data()->muteAllSound = false;
        Scripts::data()->sfxVolume = 1.0f;
        Scripts::data()->musicVolume = 1.0f;
        gameRun->CreateServices();
        audio = Scripts::audio();
        // small clips of known lengths
        Recipe("Audio/SFX/Interface/Select.json", 1.5f);
        Recipe("Audio/SFX/Interface/LowHealth.json", 0.5f);
        Recipe("Audio/SFX/Weapons/M4Fire.json", 0.5f);
        Recipe("Audio/Music/GameMusic.json", 2.0f);
        Recipe("Audio/Music/Results.json", 2.0f);
        Recipe("Audio/Pack.json", 1.0f);  // the bundle form's clips "Audio/Pack_SFX" and "Audio/Pack_MSC"
        AudioClips::SetFolder(clips.path());
    }
    void TearDown() override {
        World::Reset();
        Audio::Reset();
        AudioClips::Reset();
        Input::Reset();
        CoreFixture::TearDown();
    }
    void Recipe(const std::string& name, float seconds) {
        std::filesystem::create_directories((clips / name).parent_path());
        std::ofstream(clips / name) << R"({"length": )" << seconds
                                    << R"(, "layers": [{"type": "sine", "freq": 440}]})";
    }
    static GameObject* GameAudio() { return Scripts::audio()->audioGameObject.get(); }
    static SilentDevice& Silent() { return *Audio::Silent(); }

    TempFolder clips;
    AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, InitializeMakesOneManagerWithTheListenerOnGameAudio) {
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(GameAudio(), nullptr);
    EXPECT_EQ(GameAudio()->name(), "GameAudio");
    EXPECT_EQ(Audio::Listener(), GameAudio()->GetComponent<AudioListener>());
    gameRun->CreateServices();
    EXPECT_EQ(Scripts::audio(), audio) << "made once";
    World::ClearScene();
    EXPECT_NE(GameAudio(), nullptr) << "survives scene loads";
}

TEST_F(AudioManagerTest, UnplacedEffectsGetAFreshSourceEachOnGameAudio) {
    Scripts::data()->sfxVolume = 0.5f;
    audio->PlaySFX("Interface/Select");
    audio->PlaySFX("Interface/Select", 0.4f);
    ASSERT_EQ(audio->effectsAudioSources.size(), 2u);
    const auto sources = GameAudio()->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_FLOAT_EQ(sources[0]->volume, 0.5f);
    EXPECT_FLOAT_EQ(sources[1]->volume, 0.2f);
    for (AudioSource* s : sources) {
        EXPECT_EQ(s->clip->name, "Select_SFX");
        EXPECT_EQ(s->priority, 10);
        EXPECT_FLOAT_EQ(s->minDistance, 50.0f);
        EXPECT_FLOAT_EQ(s->dopplerLevel, 0.0f);
        EXPECT_FLOAT_EQ(s->spatialBlend, 0.0f) << "heard flat";
        EXPECT_FALSE(s->mute);
        EXPECT_TRUE(s->isPlaying());
    }
    World::RunFrame();
    EXPECT_EQ(Silent().voiceCount(), 2);
}

TEST_F(AudioManagerTest, LoopCountSetsHowLongTheSourceLives) {
    struct Case {
        int loop;
        bool loops;
        float lives;  // seconds until the source is destroyed; 0: until stopped
    };
    // the clip is 1.5 s
    const Case cases[] = {
        {0, false, 1.5f}, {1, true, 3.0f}, {2, true, 4.5f}, {-1, true, 0.0f}, {-5, true, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop);
        audio->PlaySFX("Interface/Select", 1.0f, c.loop);
        Ref<AudioSource> source = audio->effectsAudioSources.back();
        EXPECT_EQ(source->loop, c.loops);
        const int frames = int((c.lives > 0 ? c.lives : 100.0f) / kFrame);
        World::RunFrames(frames - 1);
        EXPECT_TRUE(source) << "still there just before";
        World::RunFrame();
        EXPECT_EQ(bool(source), c.lives == 0) << "gone when its plays are done";
        audio->StopAllSFX();
        World::RunFrame();
    }
}

TEST_F(AudioManagerTest, StopFindAndRelevelTheNewestSourceOfAClip) {
    audio->PlaySFX("Interface/Select");
    audio->PlaySFX("Interface/LowHealth", 1.0f, -1);
    audio->PlaySFX("Interface/Select");
    Ref<AudioSource> older = audio->effectsAudioSources[0];
    Ref<AudioSource> newer = audio->effectsAudioSources[2];

    EXPECT_EQ(audio->GetSFX("Select"), newer.get()) << "by the bare name";
    EXPECT_EQ(audio->GetSFX("Interface/Select"), nullptr) << "the group is not part of a clip's name";
    EXPECT_EQ(audio->GetSFX("Nothing"), nullptr);

    Scripts::data()->sfxVolume = 0.5f;
    audio->SetSFXVolume("Select", 0.5f);
    EXPECT_FLOAT_EQ(newer->volume, 0.25f);
    EXPECT_FLOAT_EQ(older->volume, 1.0f);

    audio->StopSFX("Select");
    EXPECT_FALSE(newer->isPlaying()) << "stopped at once";
    EXPECT_TRUE(older->isPlaying());
    World::RunFrame();
    EXPECT_FALSE(newer) << "and destroyed";
    EXPECT_EQ(audio->effectsAudioSources.size(), 2u);
    audio->StopSFX("Select");
    World::RunFrame();
    EXPECT_FALSE(older);
    audio->StopSFX("Select");  // nothing left: nothing happens
    ASSERT_EQ(audio->effectsAudioSources.size(), 1u);
    EXPECT_EQ(audio->effectsAudioSources[0]->clip->name, "LowHealth_SFX");

    audio->PlayMusic("GameMusic", 1.0f, -1);
    audio->StopSFX("GameMusic");
    EXPECT_NE(audio->GetMusic("GameMusic"), nullptr) << "effects and music are separate lists";
    audio->StopMusic("GameMusic");
    EXPECT_EQ(audio->GetMusic("GameMusic"), nullptr);
}

TEST_F(AudioManagerTest, MuteFollowsTheSettingsAndTheMuteKeyTurnsEverythingOnOrOff) {
    Scripts::data()->sfx = false;
    audio->PlaySFX("Interface/Select", 1.0f, -1);
    audio->PlayMusic("GameMusic", 1.0f, -1);
    audio->PlaySFX3D("Weapons/M4Fire", GameObject::Create("Gun"), "Full");
    EXPECT_TRUE(audio->effectsAudioSources[0]->mute) << "effects off";
    EXPECT_TRUE(audio->effectsAudioSources[1]->mute) << "placed ones too";
    EXPECT_FALSE(audio->musicAudioSources[0]->mute);
    Scripts::data()->muteAllSound = true;
    audio->PlayMusic("Results", 1.0f, -1);
    EXPECT_TRUE(audio->musicAudioSources[1]->mute) << "everything muted";
    Scripts::data()->muteAllSound = false;

    int panelRefreshes = 0;
    Scripts::audio()->settingsPanelRefresh = [&] { ++panelRefreshes; };
    Input::Reset();
    auto frame = [] { Input::Latch(kFrame); };
    auto releaseM = [&] {
        Input::Devices().OnKey(KeyCode::M, true);
        frame();
        Input::Devices().OnKey(KeyCode::M, false);
        frame();
    };
    Input::Devices().OnKey(KeyCode::M, true);
    frame();
    audio->Update();
    EXPECT_FALSE(Scripts::data()->muteAllSound) << "held, not released: no change";
    Input::Devices().OnKey(KeyCode::M, false);
    frame();
    audio->Update();
    EXPECT_TRUE(Scripts::data()->muteAllSound);
    EXPECT_FALSE(Scripts::data()->sfx);
    EXPECT_FALSE(Scripts::data()->music);
    for (const auto& s : audio->effectsAudioSources) EXPECT_TRUE(s->mute);
    for (const auto& s : audio->musicAudioSources) EXPECT_TRUE(s->mute);
    frame();
    audio->Update();
    EXPECT_TRUE(Scripts::data()->muteAllSound) << "a release counts in its own frame only";
    releaseM();
    audio->Update();
    EXPECT_FALSE(Scripts::data()->muteAllSound);
    EXPECT_TRUE(Scripts::data()->sfx) << "on, whatever it was before";
    EXPECT_TRUE(Scripts::data()->music);
    for (const auto& s : audio->effectsAudioSources) EXPECT_FALSE(s->mute);
    for (const auto& s : audio->musicAudioSources) EXPECT_FALSE(s->mute);
    EXPECT_EQ(panelRefreshes, 2);
    const std::string saved = KeyValueStore::Instance().GetString("Save");
    EXPECT_NE(saved.find("SFX true"), std::string::npos) << "the settings were saved:\n" << saved;
}

TEST_F(AudioManagerTest, WholeListVolumeDropsThePlayFactorAndKeepsDeadEntries) {
    Scripts::data()->musicVolume = 0.5f;
    audio->PlayMusic("GameMusic", 0.2f, -1);
    audio->PlayMusic("Results", 1.0f, -1, GameObject::Create("Radio"));
    EXPECT_FLOAT_EQ(audio->musicAudioSources[0]->volume, 0.1f);
    EXPECT_EQ(audio->musicAudioSources[0]->priority, 1);
    EXPECT_EQ(audio->musicAudioSources[1]->gameObject()->name(), "Radio");
    audio->SetAllMusicVolume(0.3f);
    for (const auto& s : audio->musicAudioSources) EXPECT_FLOAT_EQ(s->volume, 0.3f);

    Destroy(GameObject::Find("Radio"));
    World::RunFrame();
    audio->SetAllMusicVolume(0.6f);
    EXPECT_EQ(audio->musicAudioSources.size(), 2u) << "re-levelling leaves dead entries";
    audio->MuteMusic(true);
    EXPECT_EQ(audio->musicAudioSources.size(), 1u) << "muting drops them";
    EXPECT_FLOAT_EQ(audio->musicAudioSources[0]->volume, 0.6f);
}

TEST_F(AudioManagerTest, FinishedSourcesLeaveTheListsOnTheSixtiethUpdate) {
    audio->PlaySFX("Interface/LowHealth");  // 0.5 s
    audio->PlayMusic("GameMusic");          // 2 s
    World::RunFrames(int(2.0f / kFrame));
    EXPECT_FALSE(audio->effectsAudioSources[0]);
    EXPECT_FALSE(audio->musicAudioSources[0]);
    EXPECT_EQ(GameAudio()->GetComponents<AudioSource>().size(), 0u) << "the sources destroyed themselves";
    for (int i = 1; i < AudioManager::LIST_CLEAN_TIME; ++i) audio->Update();
    EXPECT_EQ(audio->effectsAudioSources.size(), 1u) << "dead entries wait for the clean-up";
    audio->Update();
    EXPECT_TRUE(audio->effectsAudioSources.empty());
    EXPECT_TRUE(audio->musicAudioSources.empty());
    EXPECT_EQ(audio->pCleanLists, AudioManager::LIST_CLEAN_TIME);
}

TEST_F(AudioManagerTest, PlacedEffectsTakeTheDefaultsThenTheirSet) {
    Scripts::data()->sfxVolume = 0.5f;
    struct Case {
        const char* set;
        float volume, pitch, blend, minDistance, maxDistance;
        AudioRolloffMode mode;
        float doppler, spread;
        bool loop;
    };
    const auto Lin = AudioRolloffMode::Linear;
    const auto Log = AudioRolloffMode::Logarithmic;
    const Case cases[] = {
        // only Volume and MaxDistance: the rest are the defaults
        {"FireGun", 0.4f, 1.0f, 1.0f, 5.0f, 200.0f, Lin, 1.0f, 0.0f, false},
        {"Full", 0.45f, 1.5f, 0.25f, 3.0f, 30.0f, Log, 0.0f, 45.0f, true},
        // an unknown fall-off leaves it as it was
        {"Odd", 0.5f, 1.0f, 1.0f, 5.0f, 50.0f, Lin, 1.0f, 0.0f, true},
        // a set the section lacks plays with Default
        {"Medium", 0.25f, 1.0f, 1.0f, 2.0f, 50.0f, Log, 1.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        GameObject* gun = GameObject::Create("Gun");
        audio->PlaySFX3D("Weapons/M4Fire", gun, c.set);
        AudioSource* s = gun->GetComponent<AudioSource>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(audio->effectsAudioSources.back(), s);
        EXPECT_EQ(s->priority, 10);
        EXPECT_FLOAT_EQ(s->volume, c.volume);
        EXPECT_FLOAT_EQ(s->pitch, c.pitch);
        EXPECT_FLOAT_EQ(s->spatialBlend, c.blend);
        EXPECT_FLOAT_EQ(s->minDistance, c.minDistance);
        EXPECT_FLOAT_EQ(s->maxDistance, c.maxDistance);
        EXPECT_EQ(s->rolloffMode, c.mode);
        EXPECT_FLOAT_EQ(s->dopplerLevel, c.doppler);
        EXPECT_FLOAT_EQ(s->spread, c.spread);
        EXPECT_EQ(s->loop, c.loop);
        EXPECT_TRUE(s->isPlaying());
    }
    // the two-argument form looks for a set named like the sound
    GameObject* boss = GameObject::Create("Boss");
    audio->PlaySFX3D("Weapons/M4Fire", boss);
    EXPECT_EQ(boss->GetComponent<AudioSource>()->rolloffMode, Log) << "Default";
}

TEST_F(AudioManagerTest, PlacedEffectFollowsItsObjectAndDiesWithIt) {
    GameObject* car = GameObject::Create("Car");
    audio->PlaySFX3D("Weapons/M4Fire", car, "Full");  // loops until stopped
    World::RunFrame();
    ASSERT_EQ(Silent().voiceCount(), 1);
    EXPECT_EQ(Silent().voices().begin()->second.state.position, Vec3(0.0f));
    car->transform()->SetPosition(Vec3(0, 0, 10));
    World::RunFrame();
    EXPECT_EQ(Silent().voices().begin()->second.state.position, Vec3(0, 0, 10))
        << "the listener is at the origin";

    Destroy(car);
    World::RunFrame();
    EXPECT_EQ(Silent().voiceCount(), 0);
    EXPECT_FALSE(audio->effectsAudioSources[0]) << "a dead entry";
    EXPECT_EQ(audio->GetSFX("M4Fire"), nullptr);
    EXPECT_TRUE(audio->effectsAudioSources.empty()) << "dropped by the walk";
}

TEST_F(AudioManagerTest, FailuresAreLoggedWithTheirOwnWordsAndPlayNothing) {
    GameObject* thing = GameObject::Create("Thing");
    struct Case {
        std::function<void()> play;
        bool debug;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {[&] { audio->PlaySFX("Interface/Nope"); },
         false,
         {"SFX sound not found: Audio/SFX/Interface/Nope_SFX"}},
        {[&] { audio->PlaySFX(AudioBundle{"Extra"}, "Nope"); },
         false,
         {"SFX sound not found in bundle Extra: Audio/Nope_SFX"}},
        {[&] { audio->PlayMusic("Nope"); }, false, {"Music not found: Audio/Music/Nope_MSC"}},
        {[&] { audio->PlayMusic(AudioBundle{"Extra"}, "Nope"); },
         false,
         {"Music not found in bundle Extra: Audio/Nope_MSC"}},
        // placed sounds are quiet about their failures unless sound debugging is on
        {[&] { audio->PlaySFX3D("Weapons/Nope", thing, "FireGun"); }, false, {}},
        {[&] { audio->PlaySFX3D("Weapons/Nope", thing, "FireGun"); },
         true,
         {"SFX sound not found: Audio/SFX/Weapons/Nope_SFX"}},
        {[&] { audio->PlaySFX3D("Weapons/Nope", nullptr, "FireGun"); }, false, {}},
        {[&] { audio->PlaySFX3D("Weapons/Nope", nullptr, "FireGun"); },
         true,
         {"GameObject was 'null'. This function needs an object."}},
        {[&] { audio->PlaySFX3D("Weapons/Nope", thing, "NoSuchSet"); },
         true,
         {"There is not SoundSet for this sound : Weapons/Nope Reverting to default so stuff gets played!",
          "SFX sound not found: Audio/SFX/Weapons/Nope_SFX"}},
    };
    for (const Case& c : cases) {
        Scripts::gameData()->soundDebug = c.debug;
        Log::StartCapture();
        c.play();
        std::vector<std::string> lines;
        for (const Log::Line& line : Log::StopCapture()) lines.push_back(line.message);
        EXPECT_EQ(lines, c.lines);
    }
    EXPECT_TRUE(audio->effectsAudioSources.empty());
    EXPECT_TRUE(audio->musicAudioSources.empty());
    EXPECT_EQ(thing->GetComponent<AudioSource>(), nullptr);

    // the bundle forms find their clips under "Audio/"
    audio->PlaySFX(AudioBundle{"Extra"}, "Pack");
    audio->PlayMusic(AudioBundle{"Extra"}, "Pack");
    EXPECT_NE(audio->GetSFX("Pack"), nullptr);
    EXPECT_NE(audio->GetMusic("Pack"), nullptr);
}

TEST_F(AudioManagerTest, SetValueOfTheWrongKindNamesFileSetAndKey) {
    GameObject* thing = GameObject::Create("Thing");
    const std::string message = DataErrorOf([&] { audio->PlaySFX3D("Weapons/M4Fire", thing, "Bad"); });
    EXPECT_EQ(message.rfind("SharedData.txt: SoundSet/Bad: key \"Volume\": ", 0), 0u) << message;
    World::RunFrame();
    EXPECT_EQ(thing->GetComponent<AudioSource>(), nullptr) << "the half-made source is gone";
    EXPECT_TRUE(audio->effectsAudioSources.empty());
}

TEST_F(AudioManagerTest, SectionWithoutDefaultPlaysWithTheBuiltInSettingsAndSaysSoOnce) {
    Scripts::data()->Initialize(GlobalsText().str(),
                                "SoundSet_Begin\nFireGun [#Volume: 1.0]\nSoundSet_End\n");
    Scripts::data()->sfxVolume = 1.0f;
    GameObject* thing = GameObject::Create("Thing");
    Log::StartCapture();
    audio->PlaySFX3D("Weapons/M4Fire", thing, "Aiming");
    audio->PlaySFX3D("Weapons/M4Fire", thing, "Aiming");
    const auto lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].message.find("SharedData.txt: SoundSet has no set \"Default\""), std::string::npos);
    const auto sources = thing->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_FLOAT_EQ(sources[0]->maxDistance, 50.0f);
    EXPECT_TRUE(sources[0]->isPlaying());
}

}  // namespace
}  // namespace kx::test
