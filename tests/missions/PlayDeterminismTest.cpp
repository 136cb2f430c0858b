// A mission played on the real city twice, with the same seed and the same player (the autopilot,
// or an input timeline), ends in the same state: where everything stands, the hero's health and the
// score. A different seed plays another game.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "characters/Korvex.h"
#include "flow/HeadlessMission.h"
#include "platform/input/InputTimeline.h"
#include "tests/missions/CityRunFixture.h"

namespace kx {
namespace {

class PlayDeterminismTest : public test::CityRunFixture {
protected:
    struct Played {
        uint64_t hash = 0;
        int32_t score = 0;
    };
    // FNV-1a over the scene's state, the hero's position and health, and the mission's score and clock.
    Played Play(int mission, uint64_t seed, bool autoplay, const std::string& timeline, int64_t frames) {
        StartGame(seed);
        Scripts::runState()->autoplay = autoplay;
        if (!timeline.empty()) Input::PlayTimeline(InputTimeline::Parse(timeline, "test timeline"));
        const HeadlessMission::Outcome outcome = HeadlessMission::Run(mission, {}, frames);
        uint64_t h = 1469598103934665603ull;
        const auto mix = [&h](const void* p, size_t n) {
            for (size_t i = 0; i < n; ++i)
                h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
        };
        const uint64_t scene = World::StateHash();
        mix(&scene, sizeof scene);
        if (const Korvex* hero = Scripts::korvex()) {
            const Vec3 p = hero->transform()->position();
            mix(&p, sizeof p);
            mix(&hero->characterData.health, sizeof(float));
        }
        mix(&outcome.score, sizeof outcome.score);
        mix(&outcome.timeMs, sizeof outcome.timeMs);
        return {h, outcome.score};
    }
};

TEST_F(PlayDeterminismTest, TheSameSeedAndPlayerGiveTheSameEnd) {
    // Mission 0 from its spawn: a half turn faces the barrels, then the trigger is held.
    const std::string fire =
        "korvex-input 1\nframe 0\nscreen 1280 720\nframe 2\nmousedelta 1200 0\nframe 3\nmousedelta 0 0\n"
        "frame 5\nkey Mouse0 down\n";
    struct Case {
        const char* name;
        int mission;
        bool autoplay;
        const char* timeline;
        int64_t frames;
    };
    const Case cases[] = {
        {"the autopilot in the fuel depot", 3, true, "", 400},
        {"a timeline firing in the training yard", 0, false, fire.c_str(), 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Played first = Play(c.mission, 5, c.autoplay, c.timeline, c.frames);
        const Played again = Play(c.mission, 5, c.autoplay, c.timeline, c.frames);
        const Played other = Play(c.mission, 6, c.autoplay, c.timeline, c.frames);
        // Something happened: barrels broke.
        EXPECT_GT(first.score, 0);
        EXPECT_EQ(first.hash, again.hash);
        EXPECT_NE(first.hash, other.hash);
    }
}

}  // namespace
}  // namespace kx
