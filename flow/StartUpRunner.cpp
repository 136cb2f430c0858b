/*
 * Drives start-up by loading the preloading scene and stepping the world until the game scene is
 * running. After the load and after each frame, a failure recorded by the run or the scene manager
 * becomes a DataError, so a stopped start does not use up the frame limit.
 */
#include "flow/StartUpRunner.h"

#include <string>

#include "core/DataError.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace kx {

namespace {

void ThrowOnFailure() {
    if (const RunState* run = Scripts::runState(); run && !run->failure.empty())
        throw DataError(run->failure);
    if (!SceneManager::failure().empty()) throw DataError(SceneManager::failure());
}

}  // namespace

StartUpRunner::Result StartUpRunner::RunToGame(int64_t maxFrames) {
    if (!Scripts::runState()) throw DataError("start-up needs a run");
    Loader::Install();
    const int64_t firstFrame = Time::frameCount();
    const double firstTime = Time::unscaledTimeAsDouble();
    SceneManager::LoadSceneNow(kPreloadScene);
    ThrowOnFailure();
    int gameFrames = 0;
    // Success needs two counted frames, so a maxFrames of 1 ends in the throw below.
    for (int64_t i = 0; i < maxFrames; ++i) {
        World::RunFrame();
        ThrowOnFailure();
        // The level driver's first frame ran when the frame began with it in place.
        if (SceneManager::activeSceneName() == "Game" && Scripts::levelScript() && ++gameFrames == 2)
            return {Time::frameCount() - firstFrame, Time::unscaledTimeAsDouble() - firstTime};
    }
    throw DataError("start-up did not reach the \"Game\" scene in " + std::to_string(maxFrames) +
                    " frames (now in \"" + SceneManager::activeSceneName() + "\")");
}

}  // namespace kx
