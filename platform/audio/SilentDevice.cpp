/*
 * Keeps started voices in a map by id, counting from 1, without making a sound; Update overwrites
 * the stored state and ignores unknown ids.
 */
#include "platform/audio/SilentDevice.h"

namespace kx {

int SilentDevice::Start(std::shared_ptr<const AudioClip> clip, int priority, const VoiceState& state) {
    ++started_;
    voices_[++lastId_] = Voice{std::move(clip), priority, state};
    return lastId_;
}

void SilentDevice::Update(int voice, const VoiceState& state) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.state = state;
}

void SilentDevice::Stop(int voice) {
    voices_.erase(voice);
}

// The pointer leads into the map, so Stop on that voice ends it.
const SilentDevice::Voice* SilentDevice::Find(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace kx
