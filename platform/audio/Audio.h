#pragma once
// The sound service: the output device, the listener and sources of the scene, and the frame's audio
// step. The step runs as a render-phase hook of the World (after LateUpdate, so cameras have moved)
// while any source or listener exists.
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace kx {

class AudioSource;
class AudioListener;
class SilentDevice;

enum class AudioOutput {
    Silent,    // headless: nothing is heard, what plays is still kept
    Speakers,  // the sound device through OpenAL; silent, with one warning, when it cannot open
};

class Audio {
public:
    // Chooses the device. With Speakers, deviceName picks an output (nullptr: the default).
    static void Open(AudioOutput output, const char* deviceName = nullptr);
    // Any device (a loopback one in tests).
    static void UseDevice(std::unique_ptr<AudioDevice> device);
    // The device in use; silent until Open chooses another.
    static AudioDevice& Device();
    static SilentDevice* Silent();  // the device when it is the silent one

    // One frame of audio: clocks advance by unscaled frame time × pitch, finished clips end, and
    // every voice gets its level and place relative to the listener.
    static void Update(float unscaledSeconds);
    static AudioListener* Listener();  // the one heard from; nullptr when none
    static const std::vector<AudioSource*>& Sources();

    // Stops everything, back to a fresh silent device, listener volume 1.
    static void Reset();

private:
    friend class AudioSource;
    friend class AudioListener;
    static void Add(AudioSource* source);
    static void Remove(AudioSource* source);
    static void Add(AudioListener* listener);
    static void Remove(AudioListener* listener);
};

}  // namespace kx
