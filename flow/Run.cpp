#include "flow/Run.h"

#include "platform/World.h"
#include "presentation/AudioManager.h"

namespace kx {

Run::Run() {
    slots_.run = this;
    slots_.data = &data;
    slots_.gameData = &gameData;
    slots_.missionProgress = &missionProgress;
    slots_.options = &options;
    slots_.state = &state;
    Scripts::AttachRun(&slots_);
}

Run::~Run() {
    // What the run put in the world goes with it: the persistent start-up object, the scenes'
    // objects (and with the "Game" scene its level), their routines and the frame hooks. Their
    // callbacks may still read the run, so this comes first; then the services.
    World::Reset();
    slots_.audio = nullptr;
    audio_.reset();
    Scripts::DetachRun(&slots_);
}

void Run::CreateServices() {
    if (!audio_) audio_ = std::make_unique<AudioManager>();
    slots_.audio = audio_.get();
}

}  // namespace kx
