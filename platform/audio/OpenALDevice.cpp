/*
 * Plays voices through OpenAL with a limited pool of sources. Start gives each voice an id, finds
 * or makes the clip's buffer and takes a source for it; Update pushes new state to that source and
 * Stop returns it to the pool. When the pool is spent, a less important voice loses its source and
 * stays in the map unheard until it is stopped. Open and OpenLoopback fill the same Impl, which
 * owns the device, context, sources and buffers.
 */
#include "platform/audio/OpenALDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"

namespace kx {

struct OpenALDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  // loopback only
    bool radius = false;                             // AL_EXT_SOURCE_RADIUS
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;  // kept so the key stays unique
        ALuint id = 0;
    };
    std::unordered_map<const AudioClip*, Buffer> buffers;
    std::vector<ALuint> sources;  // every source made
    std::vector<ALuint> freeSources;
    struct Voice {
        ALuint source = 0;  // 0: unheard
        int priority = 0;
    };
    std::map<int, Voice> voices;
    int lastId = 0;

    // Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a
    // source; then the context is released and destroyed, and the device closed last. A half-built
    // Impl works too, as a null context or device is skipped.
    ~Impl() {
        if (context) {
            MakeCurrent();
            for (ALuint s : sources) alSourceStop(s);
            if (!sources.empty()) alDeleteSources(ALsizei(sources.size()), sources.data());
            for (auto& [clip, buffer] : buffers) alDeleteBuffers(1, &buffer.id);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // The current context is shared by the whole process, so another device may have replaced ours
    // since the last call.
    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // A null context is reported here, so both open functions pass on the result of
    // alcCreateContext unchecked. The settings below act on the current context, which is why it
    // is made current first.
    bool Setup(std::string& error) {
        if (!context) {
            error = "cannot create an OpenAL context";
            return false;
        }
        alcMakeContextCurrent(context);
        alDistanceModel(AL_NONE);  // our own fall-off curves are applied to the gain
        alDopplerFactor(1.0f);
        radius = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS");
        return true;
    }

    // The first use of a clip uploads it as 16-bit mono; later uses find it by address. A refused
    // clip is stored with id 0, so it is logged once, not tried again, and its voices go unheard.
    // Buffers and the clips they hold stay until the device is destroyed.
    ALuint BufferOf(const std::shared_ptr<const AudioClip>& clip) {
        if (auto it = buffers.find(clip.get()); it != buffers.end()) return it->second.id;
        std::vector<int16_t> pcm(clip->samples.size());
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = int16_t(std::lround(std::clamp(clip->samples[i], -1.0f, 1.0f) * 32767.0f));
        ALuint id = 0;
        alGetError();
        alGenBuffers(1, &id);
        alBufferData(id, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)),
                     ALsizei(clip->sampleRate));
        if (alGetError() != AL_NO_ERROR) {
            Log::Error("[Audio] OpenAL refused the clip " + clip->name);
            if (id) alDeleteBuffers(1, &id);
            id = 0;
        }
        buffers[clip.get()] = Buffer{clip, id};
        return id;
    }

    // A free source, a new one, or the one of a less important voice (which goes unheard).
    ALuint TakeSource(int priority) {
        if (!freeSources.empty()) {
            ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        if (int(sources.size()) < kMaxChannels) {
            ALuint s = 0;
            alGetError();
            alGenSources(1, &s);
            if (alGetError() == AL_NO_ERROR && s) {
                sources.push_back(s);
                return s;
            }
        }
        // A larger number matters less. Only a strictly larger one can lose its source, the
        // largest first and the oldest among equals: with voices at 128, 200 and 256, a newcomer
        // at 128 takes the source of the 256 one, while a newcomer at 256 gets 0.
        Voice* victim = nullptr;
        for (auto& [id, v] : voices)
            if (v.source && v.priority > priority && (!victim || v.priority > victim->priority)) victim = &v;
        if (!victim) return 0;
        ALuint s = victim->source;
        // A playing source does not accept a change of buffer, so it is stopped before the buffer
        // is detached.
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        victim->source = 0;
        return s;
    }

    void Apply(ALuint s, const VoiceState& st) const {
        alSourcef(s, AL_GAIN, std::max(st.gain, 0.0f));
        alSourcef(s, AL_PITCH, std::max(st.pitch, 0.0f));
        alSourcei(s, AL_LOOPING, st.loop ? AL_TRUE : AL_FALSE);
        // Only the direction counts (the fall-off is in the gain): a unit vector, and the spread as
        // a source radius at that distance.
        const float length = glm::length(st.position);
        // At the listener itself there is no direction, and dividing by the length would blow up.
        if (length < 1e-4f) {
            alSource3f(s, AL_POSITION, 0, 0, 0);
            if (radius) alSourcef(s, AL_SOURCE_RADIUS, 0.0f);
        } else {
            const Vec3 d = st.position / length;
            alSource3f(s, AL_POSITION, d.x, d.y, -d.z);
            if (radius) {
                const float spread =
                    std::clamp(st.spreadDegrees, 0.0f, 360.0f) * std::numbers::pi_v<float> / 180.0f;
                const float pi = std::numbers::pi_v<float>;
                // Up to 180 degrees this is the sine of half the angle, so 60 degrees give 0.5 and
                // 180 give 1. Beyond that, 270 degrees give pi / (pi / 2) = 2. At 360 the divisor
                // is held at 1e-6 and the result is capped at 1e6.
                float r = spread <= pi ? std::sin(spread * 0.5f) : pi / std::max(2.0f * pi - spread, 1e-6f);
                alSourcef(s, AL_SOURCE_RADIUS, std::min(r, 1e6f));
            }
        }
        alSource3f(s, AL_VELOCITY, st.velocity.x, st.velocity.y, -st.velocity.z);
    }
};

namespace {

// The sound libraries print their own lines to stderr while they probe for a device (ALSA prints
// eight when there is no card); the caller's one warning says what happened.
ALCdevice* OpenQuietly(const char* deviceName) {
    // Text already buffered must reach the real stderr before it is redirected.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // If a descriptor cannot be had, the device is still opened, only with the library's lines
    // visible.
    const bool redirected = saved >= 0 && devNull >= 0 && dup2(devNull, STDERR_FILENO) >= 0;
    ALCdevice* device = alcOpenDevice(deviceName);
    if (redirected) {
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
    }
    if (devNull >= 0) close(devNull);
    if (saved >= 0) close(saved);
    return device;
}

}  // namespace

OpenALDevice::OpenALDevice(std::unique_ptr<Impl> impl, std::string name)
    : impl_(std::move(impl)), name_(std::move(name)) {}

OpenALDevice::~OpenALDevice() = default;

std::unique_ptr<OpenALDevice> OpenALDevice::Open(const char* deviceName, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->device = OpenQuietly(deviceName);
    if (!impl->device) {
        error = std::string("cannot open the sound device '") + (deviceName ? deviceName : "default") + "'";
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->Setup(error)) return nullptr;
    const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
    return std::unique_ptr<OpenALDevice>(
        new OpenALDevice(std::move(impl), std::string("OpenAL: ") + (name ? name : "?")));
}

std::unique_ptr<OpenALDevice> OpenALDevice::OpenLoopback(int sampleRate, int channels, std::string& error) {
    if (channels != 2 && channels != 4) {
        error = "loopback devices mix 2 or 4 channels";
        return nullptr;
    }
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback devices";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto impl = std::make_unique<Impl>();
    impl->renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    impl->device = open ? open(nullptr) : nullptr;
    if (!impl->device || !impl->renderSamples) {
        error = "cannot open an OpenAL loopback device";
        return nullptr;
    }
    const ALCint layout = channels == 2 ? ALC_STEREO_SOFT : ALC_QUAD_SOFT;
    // Key and value pairs, ended by 0. HRTF is off so that the mix is plain panning between the
    // channels.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 layout,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    impl->context = alcCreateContext(impl->device, attributes);
    if (!impl->Setup(error)) return nullptr;
    return std::unique_ptr<OpenALDevice>(new OpenALDevice(std::move(impl), "OpenAL: loopback"));
}

int OpenALDevice::Start(std::shared_ptr<const AudioClip> clip, int priority, const VoiceState& state) {
    Impl& m = *impl_;
    m.MakeCurrent();
    // Ids start at 1, which leaves 0 free to mean no voice, as AudioSource uses it.
    const int id = ++m.lastId;
    Impl::Voice voice{0, priority};
    // A missing or empty clip, a refused buffer or a pool with nothing to take leaves the source
    // at 0. The voice still gets an id and counts in voiceCount.
    const ALuint buffer = clip && !clip->samples.empty() ? m.BufferOf(clip) : 0;
    if (buffer) voice.source = m.TakeSource(priority);
    if (voice.source) {
        alSourcei(voice.source, AL_BUFFER, ALint(buffer));
        alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
        m.Apply(voice.source, state);
        alSourcef(voice.source, AL_SEC_OFFSET, std::clamp(state.time, 0.0f, clip->length()));
        alSourcePlay(voice.source);
    }
    m.voices[id] = voice;
    return id;
}

void OpenALDevice::Update(int voice, const VoiceState& state) {
    Impl& m = *impl_;
    auto it = m.voices.find(voice);
    // A voice that lost its source is skipped here and does not get one back.
    if (it == m.voices.end() || !it->second.source) return;
    m.MakeCurrent();
    m.Apply(it->second.source, state);
}

void OpenALDevice::Stop(int voice) {
    Impl& m = *impl_;
    auto it = m.voices.find(voice);
    if (it == m.voices.end()) return;
    if (const ALuint s = it->second.source) {
        m.MakeCurrent();
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        m.freeSources.push_back(s);
    }
    m.voices.erase(it);
}

int OpenALDevice::voiceCount() const {
    return int(impl_->voices.size());
}

int OpenALDevice::channelsInUse() const {
    return int(std::count_if(impl_->voices.begin(), impl_->voices.end(),
                             [](const auto& v) { return v.second.source != 0; }));
}

bool OpenALDevice::Audible(int voice) const {
    auto it = impl_->voices.find(voice);
    return it != impl_->voices.end() && it->second.source != 0;
}

// The caller provides room for frames times the channel count given to OpenLoopback; on other
// devices the memory is left untouched.
void OpenALDevice::Render(float* out, int frames) {
    if (!impl_->renderSamples) return;
    impl_->MakeCurrent();
    impl_->renderSamples(impl_->device, out, frames);
}

}  // namespace kx
