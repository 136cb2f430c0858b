#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "missions/MissionManager.h"

namespace kx {

// A headless mission run: mission n set up and started at once (no get-ready sequence), frames
// run until the mission ends or the frame budget runs out, and the scripted target reports of the
// run delivered at their frames. Running out of frames ends the run, not the mission: nothing of
// the unfinished mission is stored.
class HeadlessMission {
public:
    // One scripted report: MissionManager.ProcessTarget(kind, score), count times, right after
    // frame `frame` of the run (frames count from 1 once the mission has started).
    struct Report {
        std::string kind;
        int32_t count = 1;
        int64_t frame = 1;
        int32_t score = 0;
        bool operator==(const Report&) const = default;
    };
    // "KIND[:COUNT][@FRAME][=SCORE]", e.g. "Tank", "EnemySoldier:5@120", "Tank:2@60=500". nullopt and
    // a message in error when it is not of that form (empty kind, counts or frames below 1, a
    // negative score, numbers that do not fit).
    static std::optional<Report> ParseReport(std::string_view text, std::string& error);

    struct Outcome {
        int mission = 0;
        MissionManager::Result result = MissionManager::Result::None;
        int32_t score = 0;
        int32_t timeMs = 0;             // the mission clock
        int64_t frames = 0;             // frames run since the mission started
        std::optional<glm::vec3> hero;  // where the hero stood at the end (none once he is gone)
    };
    // The "Game" scene must be loaded. DataError when set-up fails (no such mission, a scene without
    // an expected object).
    static Outcome Run(int mission, const std::vector<Report>& reports, int64_t maxFrames);

    // {"mission":N,"result":"complete"|"failed"|"aborted"|"running","score":S,"time_ms":T,"frames":F,
    //  "hero":[X,Y,Z]} (without "hero" when there is no hero)
    static std::string ResultLine(const Outcome& outcome);
};

}  // namespace kx
