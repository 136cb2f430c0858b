#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// A synthesised sound: mono PCM, samples in [-1, 1].
struct AudioClip {
    std::string name;
    int sampleRate = 0;
    bool loop = false;  // made to repeat without a seam
    std::vector<float> samples;

    float length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f; }
};

// Renders clips from small JSON recipes of layered generators (oscillators, noise, envelopes, filters,
// distortion, LFOs, repetition) or from a tiny sequencer (tempo, tracks of notes played by instrument
// recipes). The same recipe always gives the same samples: the noise is our own seeded generator.
class Synth {
public:
    // 22050 Hz halves the memory of every clip and is plenty for game effects and short music loops.
    static constexpr int kSampleRate = 22050;

    // `source` names the recipe (its file) in error messages. A malformed recipe throws
    // std::runtime_error "<source>: <entry>: key '<key>': <problem>".
    static AudioClip Render(std::string_view recipe, std::string name, std::string_view source);
    // Reads the recipe file; throws std::runtime_error naming the file when it cannot be read.
    static AudioClip RenderFile(const std::filesystem::path& file, std::string name);
};

}  // namespace kx
