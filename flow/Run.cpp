#include "flow/Run.h"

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
    // The services go first: they may still read the configuration while they wind down.
    slots_.audio = nullptr;
    audio_.reset();
    Scripts::DetachRun(&slots_);
}

void Run::CreateServices() {
    if (!audio_) audio_ = std::make_unique<AudioManager>();
    slots_.audio = audio_.get();
}

}  // namespace kx
