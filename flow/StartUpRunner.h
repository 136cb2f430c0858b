#pragma once
#include <cstdint>
#include <string_view>

namespace kx {

// Runs the start-up without a window: from the preloading scene through "StartUp" and "Loading"
// to "Game", frame by frame in simulated time.
class StartUpRunner {
public:
    static constexpr std::string_view kPreloadScene = "Preload";

    struct Result {
        int64_t frames = 0;    // frames run until "Game" had run one frame
        double seconds = 0.0;  // simulated unscaled seconds of those frames
    };
    // Loads the preloading scene and runs frames until the "Game" scene's level driver has run a
    // frame. The run must exist (it keeps what start-up reads). DataError with the reason when a
    // scene or the start-up fails, or "Game" is not reached within maxFrames.
    static Result RunToGame(int64_t maxFrames = 36000);
};

}  // namespace kx
