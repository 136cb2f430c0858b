// The sound picture switch follows its setting when shown; the frame-rate readout averages each
// interval, coloured by rate, and only a development build shows it.
#include "interface/HUDFPS.h"
#include "interface/SpriteSwitch.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/Text.h"
#include "tests/core/CoreFixture.h"

namespace kx {
namespace {

using test::CoreFixture;

// Checks two small interface components on objects built by hand, without loading a scene. Each
// case writes the settings into the run's data, builds the object, lets the component react by
// being enabled or by stepping frames, and compares the outcome. The objects are destroyed between
// cases, so no case sees the one before.
TEST_F(CoreFixture, SpriteSwitchShowsTheSettingOfItsKindWhenEnabled) {
    struct Case {
        bool isMusic, music, sfx, on;
    };
    for (const Case& c : {Case{false, true, false, false}, Case{false, false, true, true},
                          Case{true, true, false, true}, Case{true, false, true, false}}) {
        gameRun->data.music = c.music;
        gameRun->data.sfx = c.sfx;
        GameObject* go = GameObject::Create("Switch");
        // Kept inactive until the kind and both pictures are assigned, because the switch reads
        // its setting at the moment it is enabled.
        go->SetActive(false);
        GameObject* on = GameObject::Create("On", go);
        GameObject* off = GameObject::Create("Off", go);
        SpriteSwitch* sw = go->AddComponent<SpriteSwitch>();
        sw->IsMusic = c.isMusic;
        sw->ON = on;
        sw->OFF = off;
        go->SetActive(true);
        EXPECT_EQ(on->activeSelf(), c.on) << c.isMusic << c.music << c.sfx;
        EXPECT_EQ(off->activeSelf(), !c.on);
        Destroy(go);
        // The frame lets the destruction finish before the next case creates another "Switch".
        World::RunFrame(1.0f / 60);
    }
}

TEST_F(CoreFixture, FrameRateReadoutAveragesEachIntervalAndColoursItsRate) {
    struct Case {
        float dt;
        const char* text;
        Color color;
    };
    gameRun->data.debug = true;
    for (const Case& c :
         {Case{1.0f / 50, "50.00 FPS", {0, 1, 0, 1}}, Case{1.0f / 20, "20.00 FPS", {1, 0.92f, 0.016f, 1}},
          Case{1.0f / 8, "8.00 FPS", {1, 0, 0, 1}}}) {
        Time::Reset();
        GameObject* go = GameObject::Create("FPS");
        Text* text = go->AddComponent<Text>();
        go->AddComponent<HUDFPS>();
        // Runs slightly more than one second so that an averaging interval completes: at 1/8 s per
        // frame that is 10 frames, 1.25 s.
        for (int i = 0; i < int(1.0f / c.dt) + 2; ++i) World::RunFrame(c.dt);
        EXPECT_EQ(text->text, c.text);
        EXPECT_EQ(text->color, c.color) << c.text;
        EXPECT_TRUE(text->enabled());
        Destroy(go);
        World::RunFrame(c.dt);
    }
    // A release build hides it.
    gameRun->data.debug = false;
    GameObject* go = GameObject::Create("FPS");
    Text* text = go->AddComponent<Text>();
    go->AddComponent<HUDFPS>();
    World::RunFrames(3);
    EXPECT_FALSE(text->enabled());
}

}  // namespace
}  // namespace kx
