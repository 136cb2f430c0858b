// A mission played on the real city twice, with the same seed and the same player (the autopilot,
// or an input timeline), ends in the same state: where everything stands, the hero's health and the
// score. A different seed plays another game. Each play runs in a child process forked from the
// same state, as separate starts of the game would: two plays in one process do not repeat once
// debris has flown (some engine state outlives a world's reset).
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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
    // Play in a child process; its result comes back through a pipe.
    Played PlayApart(int mission, uint64_t seed, bool autoplay, const std::string& timeline, int64_t frames) {
        int fd[2];
        if (pipe(fd) != 0) return {};
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            close(fd[0]);
            const Played p = Play(mission, seed, autoplay, timeline, frames);
            const ssize_t written = write(fd[1], &p, sizeof p);
            _exit(written == ssize_t(sizeof p) ? 0 : 1);
        }
        close(fd[1]);
        Played p;
        const ssize_t got = read(fd[0], &p, sizeof p);
        close(fd[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(got, ssize_t(sizeof p));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return p;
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
        // Building a tank, getting in and fighting from it through the seat's virtual inputs.
        {"the autopilot in a tank among the turret nests", 12, true, "", 500},
        // Building an Apache and flying it at the helicopters.
        {"the autopilot flying against the helicopters", 10, true, "", 300},
        {"a timeline firing in the training yard", 0, false, fire.c_str(), 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Played first = PlayApart(c.mission, 5, c.autoplay, c.timeline, c.frames);
        const Played again = PlayApart(c.mission, 5, c.autoplay, c.timeline, c.frames);
        const Played other = PlayApart(c.mission, 6, c.autoplay, c.timeline, c.frames);
        // Something happened: barrels, turrets or helicopters broke.
        EXPECT_GT(first.score, 0);
        EXPECT_EQ(first.hash, again.hash);
        EXPECT_NE(first.hash, other.hash);
    }
}

}  // namespace
}  // namespace kx
