/*
 * Turns a JSON sound recipe into the samples of a clip. Render parses the text and, depending on
 * whether it has a music entry, either lays layers straight into a buffer (RenderLayers) or
 * sequences notes on instruments built of layers (RenderMusic). Both read layers into LayerSpec
 * and render them through RenderLayer and RenderInstance, which add to the buffer they are given.
 * The result is then normalized and checked to be finite. Noise seeds are derived from the
 * recipe's seed, the layer's position and own seed, and the repeat number, not from any global
 * state.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "platform/RecipeReader.h"
#include "platform/audio/SynthDsp.h"

namespace kx {
namespace {

using dsp::FilterType;
using dsp::NoiseColor;
using dsp::Wave;

constexpr float kRate = float(Synth::kSampleRate);
constexpr float kMaxSeconds = 120.0f;
// Every layer instance fades in and out over this long at least, so no layer edge clicks.
constexpr float kEdgeFade = 0.003f;
// Loops render this much past their end and fold it over the start as a cross-fade.
constexpr float kLoopCrossFade = 0.08f;

struct EnvelopeSpec {
    enum Kind { None, Adsr, Exp } kind = None;
    float attack = 0, decay = 0, sustain = 1, release = 0, tau = 1;
};

struct FilterSpec {
    FilterType type = FilterType::None;
    float cutoff = 1000, cutoffEnd = -1, q = 0.707f;
};

// One layer as read from a recipe, with times in seconds and pitches in Hz. The defaults leave the
// effects off: drive 0, bits 0, hold 1, tremoloDepth 0 and vibratoSemitones 0. Negative values of
// freqEnd, sweepTime and length mean not given.
struct LayerSpec {
    Wave wave = Wave::Sine;
    NoiseColor color = NoiseColor::White;
    float freq = 0, freqEnd = -1;  // freqEnd < 0: no sweep
    bool expSweep = true;
    float sweepTime = -1;  // < 0: over the whole layer
    float ratio = 1;       // instrument layers: multiple of the played note
    float pulseWidth = 0.5f;
    std::vector<float> harmonics;  // amplitudes of partials 2, 3, ... (sine only)
    float start = 0, length = -1, gain = 1;
    EnvelopeSpec envelope;
    FilterSpec filter;
    float drive = 0;
    int bits = 0, hold = 1;
    float tremoloRate = 0, tremoloDepth = 0;
    float vibratoRate = 0, vibratoSemitones = 0;
    int repeatCount = 1;
    float repeatInterval = 0, repeatGain = 1, repeatPitch = 1;
    uint64_t seed = 0;
};

// Derives a new seed from a seed and a number, so that noise layers and repeats within one recipe
// do not all start from the same seed.
uint64_t Mix(uint64_t a, uint64_t b) {
    return dsp::Rng(a * 0x100000001B3ull ^ (b + 0x9E37ull)).Next();
}

EnvelopeSpec ReadEnvelope(RecipeObject o) {
    EnvelopeSpec e;
    e.attack = o.Number("attack", 0.0f, 0, 30);
    if (o.Has("expDecay")) {
        e.kind = EnvelopeSpec::Exp;
        e.tau = o.RequiredNumber("expDecay", 0.0005f, 60);
    } else {
        e.kind = EnvelopeSpec::Adsr;
        e.decay = o.Number("decay", 0.0f, 0, 30);
        // A decay without a sustain falls to silence, while neither holds full level: decay 0.2
        // alone reaches 0 at 0.2 s, and an empty envelope stays at 1.
        e.sustain = o.Number("sustain", e.decay > 0 ? 0.0f : 1.0f, 0, 1);
        e.release = o.Number("release", 0.0f, 0, 30);
    }
    o.Finish();
    return e;
}

FilterSpec ReadFilter(RecipeObject o) {
    FilterSpec f;
    f.type = o.Choice<FilterType>("type", FilterType::LowPass,
                                  {{"lowpass", FilterType::LowPass},
                                   {"highpass", FilterType::HighPass},
                                   {"bandpass", FilterType::BandPass},
                                   {"lowpass1", FilterType::LowPass1},
                                   {"highpass1", FilterType::HighPass1}});
    f.cutoff = o.RequiredNumber("cutoff", 10, 20000);
    f.cutoffEnd = o.Number("cutoffEnd", -1, 10, 20000);
    f.q = o.Number("q", 0.707f, 0.1f, 30);
    o.Finish();
    return f;
}

// `instrument`: the layer belongs to a music instrument and may take its pitch from the note.
LayerSpec ReadLayer(RecipeObject o, uint64_t seed, bool instrument) {
    LayerSpec l;
    l.wave = o.Choice<Wave>("type", Wave::Sine,
                            {{"sine", Wave::Sine},
                             {"square", Wave::Square},
                             {"saw", Wave::Saw},
                             {"triangle", Wave::Triangle},
                             {"noise", Wave::Noise}});
    // Choice fills in sine for a missing type, so its absence has to be asked for separately.
    if (!o.Has("type")) o.Fail("type", "missing");
    if (l.wave == Wave::Noise) {
        l.color = o.Choice<NoiseColor>(
            "noise", NoiseColor::White,
            {{"white", NoiseColor::White}, {"pink", NoiseColor::Pink}, {"brown", NoiseColor::Brown}});
    } else {
        // In an instrument, 0 means the layer has no pitch of its own and needs named notes, as
        // RenderMusic refuses an x for it. Outside music a tonal layer must give its frequency.
        l.freq = instrument ? o.Number("freq", 0, 1, 20000) : o.RequiredNumber("freq", 1, 20000);
        l.freqEnd = o.Number("freqEnd", -1, 1, 20000);
        l.expSweep = o.Choice<bool>("sweep", true, {{"exp", true}, {"linear", false}});
        l.sweepTime = o.Number("sweepTime", -1, 0.001f, kMaxSeconds);
        l.pulseWidth = o.Number("pulseWidth", 0.5f, 0.05f, 0.95f);
        if (o.Has("harmonics")) l.harmonics = o.Numbers("harmonics", 1, 16, -1, 1);
        if (instrument) l.ratio = o.Number("ratio", 1, 0.01f, 32);
        if (o.Has("vibrato")) {
            RecipeObject v = o.Object("vibrato");
            l.vibratoRate = v.RequiredNumber("rate", 0.01f, 100);
            l.vibratoSemitones = v.RequiredNumber("semitones", 0, 24);
            v.Finish();
        }
    }
    l.start = o.Number("start", 0, 0, kMaxSeconds);
    l.length = o.Number("length", -1, 0.001f, kMaxSeconds);
    l.gain = o.Number("gain", 1, 0, 8);
    if (o.Has("envelope")) l.envelope = ReadEnvelope(o.Object("envelope"));
    if (o.Has("filter")) l.filter = ReadFilter(o.Object("filter"));
    l.drive = o.Number("drive", 0, 0, 100);
    if (o.Has("crush")) {
        RecipeObject c = o.Object("crush");
        l.bits = c.Int("bits", 0, 1, 16);
        l.hold = c.Int("hold", 1, 1, 64);
        c.Finish();
    }
    if (o.Has("tremolo")) {
        RecipeObject t = o.Object("tremolo");
        l.tremoloRate = t.RequiredNumber("rate", 0.01f, 200);
        l.tremoloDepth = t.RequiredNumber("depth", 0, 1);
        t.Finish();
    }
    if (o.Has("repeat")) {
        RecipeObject r = o.Object("repeat");
        l.repeatCount = r.Int("count", 1, 1, 1000);
        l.repeatInterval = r.RequiredNumber("interval", 0.001f, kMaxSeconds);
        l.repeatGain = r.Number("gainStep", 1, 0, 2);
        l.repeatPitch = r.Number("pitchStep", 1, 0.25f, 4);
        r.Finish();
    }
    l.seed = Mix(seed, uint64_t(o.Int("seed", 0, 0, 1 << 30)));
    o.Finish();
    return l;
}

// Both t and length are seconds within the layer. With attack 0.1, decay 0.2 and sustain 0.5, t =
// 0.2 gives 1 - 0.5 * 0.1 / 0.2 = 0.75. A zero attack or decay does not divide, since its branch
// is then not taken.
float EnvelopeAt(const EnvelopeSpec& e, float t, float length) {
    float level = 1;
    switch (e.kind) {
        case EnvelopeSpec::None:
            return 1;
        case EnvelopeSpec::Exp:
            return t < e.attack ? t / e.attack : std::exp(-(t - e.attack) / e.tau);
        case EnvelopeSpec::Adsr:
            if (t < e.attack)
                level = t / e.attack;
            else if (t < e.attack + e.decay)
                level = 1 - (1 - e.sustain) * (t - e.attack) / e.decay;
            else
                level = e.sustain;
            // The release counts back from the end and does not lengthen the layer: with length 1
            // and release 0.2, the level at t = 0.9 is halved. It multiplies the level, so a note
            // too short to reach its sustain still fades to silence.
            if (e.release > 0) level *= std::clamp((length - t) / e.release, 0.0f, 1.0f);
            return level;
    }
    return level;
}

// Adds the layer's samples (already scaled by gain) to `out` from `offset`; `wrap` folds what passes
// the end back to the start (music loops, whose notes ring over the seam).
void RenderInstance(const LayerSpec& l, float freq, float freqEnd, float seconds, uint64_t seed, float gain,
                    std::vector<float>& out, long offset, bool wrap, bool edgeFades) {
    const long n = std::max(1L, long(std::lround(seconds * kRate)));
    const long size = long(out.size());
    dsp::Noise noise(l.color, seed);
    dsp::Filter filter(l.filter.type, Synth::kSampleRate);
    const float cutoffEnd = l.filter.cutoffEnd > 0 ? l.filter.cutoffEnd : l.filter.cutoff;
    const bool sweepCutoff = cutoffEnd != l.filter.cutoff;
    filter.SetCutoff(l.filter.cutoff, l.filter.q);
    const float sweepTime = l.sweepTime > 0 ? l.sweepTime : seconds;
    const float fadeSamples = kEdgeFade * kRate;
    float phase = 0, held = 0;
    // Sweeps and exponential decays advance by one factor per sample instead of a pow/exp each.
    const long sweepSamples = freqEnd > 0 ? long(sweepTime * kRate) : 0;
    // Exponential sweeps multiply by this, linear ones add it: from 800 to 200 Hz the pitch
    // halfway is 400 when exponential and 500 when linear. The ratio needs freq above zero, which
    // the callers ensure for layers that sweep.
    const float sweepStep = sweepSamples == 0 ? 1.0f
                            : l.expSweep      ? std::pow(freqEnd / freq, 1.0f / float(sweepSamples))
                                              : (freqEnd - freq) / float(sweepSamples);
    float sweptFreq = freq;
    const bool expEnvelope = l.envelope.kind == EnvelopeSpec::Exp;
    const float decayStep = expEnvelope ? std::exp(-1.0f / (l.envelope.tau * kRate)) : 1.0f;
    float decay = 1, vibrato = 1, tremolo = 1;
    // Brings an input of 1 back to 1 after the tanh, so drive changes the shape and not the
    // full-scale level.
    const float driveNorm = l.drive > 0 ? 1.0f / std::tanh(l.drive) : 1.0f;
    // Each sample passes through drive, filter, crush, envelope, tremolo and edge fade, in that
    // order. The filter thus also shapes the overtones the drive adds, and the crush rounds at
    // full level, before the envelope shrinks the sound.
    for (long i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        float x;
        if (l.wave == Wave::Noise) {
            x = noise.Next();
        } else {
            float f = sweptFreq;
            if (i < sweepSamples)
                sweptFreq = l.expSweep ? sweptFreq * sweepStep : sweptFreq + sweepStep;
            else if (freqEnd > 0)
                f = freqEnd;
            // The factor swings around 1 in semitones: a depth of 12 moves between half and twice
            // the pitch.
            if (l.vibratoSemitones > 0) {
                if ((i & 15) == 0)
                    vibrato =
                        std::exp2(l.vibratoSemitones * std::sin(dsp::kTwoPi * l.vibratoRate * t) / 12.0f);
                f *= vibrato;
            }
            const float dt = std::min(f / kRate, 0.5f);
            x = dsp::Oscillator(l.wave, phase, dt, l.pulseWidth);
            for (size_t h = 0; h < l.harmonics.size(); ++h) {
                if (l.harmonics[h] == 0) continue;
                // Partials are whole multiples of the one phase, so they do not jump when it wraps
                // from 1 to 0.
                float ph = phase * float(h + 2);
                x += l.harmonics[h] * std::sin(dsp::kTwoPi * (ph - std::floor(ph)));
            }
            phase += dt;
            phase -= std::floor(phase);
        }
        if (l.drive > 0) x = std::tanh(l.drive * x) * driveNorm;
        if (l.filter.type != FilterType::None) {
            // The cutoff moves by equal ratios and is refreshed every 8 samples: from 200 to 3200
            // Hz it stands at 200 * 16^0.5 = 800 halfway.
            if (sweepCutoff && (i & 7) == 0) {
                float s = std::min(t / seconds, 1.0f);
                filter.SetCutoff(l.filter.cutoff * std::pow(cutoffEnd / l.filter.cutoff, s), l.filter.q);
            }
            x = filter.Process(x);
        }
        // A value is kept for hold samples, which lowers the effective rate, and bits rounds it to
        // steps: 3 bits give 4 steps per unit, so 0.6 becomes round(2.4) / 4 = 0.5.
        if (l.bits > 0 || l.hold > 1) {
            if (i % l.hold == 0) {
                held = x;
                if (l.bits > 0) {
                    float steps = float(1 << (l.bits - 1));
                    held = std::round(x * steps) / steps;
                }
            }
            x = held;
        }
        if (expEnvelope && t >= l.envelope.attack) {
            x *= decay;
            decay *= decayStep;
        } else {
            x *= EnvelopeAt(l.envelope, t, seconds);
        }
        if (l.tremoloDepth > 0) {
            // LFOs are slow next to the sample rate: one value per 16 samples is smooth enough.
            if ((i & 15) == 0)
                tremolo = 1 - l.tremoloDepth * (0.5f + 0.5f * std::sin(dsp::kTwoPi * l.tremoloRate * t));
            x *= tremolo;
        }
        if (edgeFades) {
            float edge = std::min(float(i) + 1, float(n - i)) / fadeSamples;
            if (edge < 1) x *= edge;
        }
        long at = offset + i;
        if (wrap) {
            while (at >= size) at -= size;
            out[size_t(at)] += x * gain;
        } else if (at < size) {
            out[size_t(at)] += x * gain;
        } else {
            break;
        }
    }
}

// Each repeat is placed from k and not from the one before, so rounding does not add up. Gain and
// pitch compound: a gain step of 0.5 gives 1, 0.5, 0.25. Repeats may overlap, since samples are
// added.
void RenderLayer(const LayerSpec& l, float freq, float freqEnd, float seconds, float gain,
                 std::vector<float>& out, long offset, bool wrap, bool edgeFades) {
    float g = gain * l.gain, p = 1;
    for (int k = 0; k < l.repeatCount; ++k) {
        long at = offset + long(std::lround(float(k) * l.repeatInterval * kRate));
        RenderInstance(l, freq * p, freqEnd > 0 ? freqEnd * p : -1, seconds, Mix(l.seed, uint64_t(k)), g, out,
                       at, wrap, edgeFades);
        g *= l.repeatGain;
        p *= l.repeatPitch;
    }
}

// A loop repeats every `seconds`: whole cycles of every steady oscillator and LFO fit in it.
float WholeCycles(float hz, float seconds) {
    // 440.3 Hz over 2 s is 880.6 cycles, rounded to 881, which makes 440.5 Hz. At least one cycle
    // is kept: 0.1 Hz over 2 s would round to none and becomes 0.5 Hz.
    return std::max(1.0f, std::round(hz * seconds)) / seconds;
}

// Scales the clip up or down until its loudest sample meets the target: a peak of 0.45 with the
// default 0.9 doubles everything. Silence is refused, as it would divide by zero. With normalize
// off, peak is not read and silence passes.
void Normalize(RecipeObject& recipe, std::vector<float>& samples) {
    if (!recipe.Bool("normalize", true)) return;
    const float target = recipe.Number("peak", 0.9f, 0.05f, 1.0f);
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    if (peak <= 0) recipe.FailEntry("renders silence");
    for (float& s : samples) s *= target / peak;
}

// A one-shot ends on silence whatever its layers do.
void FadeOutEnd(std::vector<float>& buffer) {
    const size_t fade = std::min(size_t(kEdgeFade * 2 * kRate), buffer.size());
    // Runs backwards from the last sample, which becomes exactly 0. A buffer shorter than the fade
    // is faded whole.
    for (size_t i = 0; i < fade; ++i) buffer[buffer.size() - 1 - i] *= float(i) / float(fade);
}

void RenderLayers(RecipeObject& recipe, AudioClip& clip, uint64_t seed) {
    const float length = recipe.RequiredNumber("length", 0.01f, kMaxSeconds);
    clip.loop = recipe.Bool("loop", false);
    std::vector<LayerSpec> layers;
    // Numbers the layers for their seeds, so inserting a layer changes the noise of those after
    // it.
    uint64_t index = 0;
    for (RecipeObject& o : recipe.Objects("layers"))
        layers.push_back(ReadLayer(o, Mix(seed, index++), false));
    if (layers.empty()) recipe.Fail("layers", "missing or empty");

    const long n = long(std::lround(length * kRate));
    // At most a quarter of the clip: a 0.1 s loop folds 0.025 s, a 1 s loop the full 0.08 s.
    const long fold = clip.loop ? std::min(long(kLoopCrossFade * kRate), n / 4) : 0;
    std::vector<float> buffer(size_t(n + fold), 0.0f);
    for (LayerSpec& l : layers) {
        if (clip.loop) {
            // Steady pitches and LFOs are tuned to whole cycles over the loop, so the cross-fade joins
            // two copies of the same waveform.
            if (l.freqEnd < 0 && l.freq > 0) l.freq = WholeCycles(l.freq, length);
            if (l.tremoloRate > 0) l.tremoloRate = WholeCycles(l.tremoloRate, length);
            if (l.vibratoRate > 0) l.vibratoRate = WholeCycles(l.vibratoRate, length);
        }
        // Without a length of its own a layer lasts to the end of the buffer, fold included, so
        // the cross-fade has something to blend in.
        float seconds = l.length > 0 ? l.length : std::max(length + float(fold) / kRate - l.start, 0.001f);
        // A loop's steady layers run through the seam; only layers that start and stop inside fade.
        bool edges = !clip.loop || l.length > 0 || l.start > 0;
        RenderLayer(l, l.freq, l.freqEnd, seconds, 1.0f, buffer, long(std::lround(l.start * kRate)), false,
                    edges);
    }
    // The first sample is replaced by the one just past the end, which is what would follow the
    // clip's last sample; the clip's own start then takes over as w grows towards 1.
    if (fold > 0) {
        for (long i = 0; i < fold; ++i) {
            float w = float(i) / float(fold);
            buffer[size_t(i)] = buffer[size_t(i)] * w + buffer[size_t(n + i)] * (1 - w);
        }
    }
    buffer.resize(size_t(n));
    if (!clip.loop) FadeOutEnd(buffer);
    clip.samples = std::move(buffer);
}

// ---- the sequencer ----

struct Instrument {
    std::vector<LayerSpec> layers;
};

// "C4", "F#3", "Bb2" → Hz (A4 = 440); 0 when the token is not a note name.
float NoteFrequency(std::string_view token) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') return 0;
    int semitone = kSemitone[token[0] - 'A'];
    size_t i = 1;
    if (token[i] == '#')
        semitone += 1, ++i;
    else if (token[i] == 'b')
        semitone -= 1, ++i;
    // The octave digit must be the last character. The size is tested first, so F# alone does not
    // read past the token.
    if (i + 1 != token.size() || token[i] < '0' || token[i] > '8') return 0;
    // C4 is 12 * 5 + 0 = 60, nine semitones below A4 at 69, which gives 440 * 2^(-9/12), about
    // 261.6 Hz.
    int midi = 12 * (token[i] - '0' + 1) + semitone;
    return 440.0f * std::exp2(float(midi - 69) / 12.0f);
}

float ReleaseOf(const LayerSpec& l) {
    return l.envelope.kind == EnvelopeSpec::Adsr ? l.envelope.release : 0;
}

void RenderMusic(RecipeObject& recipe, AudioClip& clip, uint64_t seed) {
    RecipeObject music = recipe.Object("music");
    const float tempo = music.RequiredNumber("tempo", 20, 400);
    const int beatsPerBar = music.Int("beatsPerBar", 4, 1, 16);
    const int bars = music.Int("bars", 4, 1, 64);
    music.Finish();
    const float beat = 60.0f / tempo;
    // At tempo 120, 4 bars of 4 beats last 16 * 0.5 = 8 s.
    const float length = beat * float(beatsPerBar * bars);
    if (length > kMaxSeconds) recipe.Fail("music", "longer than the longest clip");
    clip.loop = recipe.Bool("loop", true);

    std::map<std::string, Instrument, std::less<>> instruments;
    uint64_t index = 0;
    for (auto& [name, o] : recipe.Members("instruments")) {
        Instrument& inst = instruments[name];
        for (RecipeObject& layer : o.Objects("layers"))
            inst.layers.push_back(ReadLayer(layer, Mix(seed, index++), true));
        if (inst.layers.empty()) o.Fail("layers", "missing or empty");
        o.Finish();
    }

    const long n = long(std::lround(length * kRate));
    std::vector<float> buffer(size_t(n), 0.0f);
    std::vector<RecipeObject> tracks = recipe.Objects("tracks");
    if (tracks.empty()) recipe.Fail("tracks", "missing or empty");
    // Keyed by the layer's address, which holds because the instruments are complete by now, and
    // by pitch and length; the end of a sweep follows from layer and pitch. Track gain and layer
    // start are applied while mixing, so tracks on the same instrument can share entries.
    std::map<std::tuple<const LayerSpec*, float, float>, std::vector<float>> rendered;
    for (RecipeObject& track : tracks) {
        std::string name = track.String("instrument", "");
        auto found = instruments.find(name);
        if (found == instruments.end()) track.Fail("instrument", "no instrument named \"" + name + "\"");
        const float gain = track.Number("gain", 1, 0, 8);
        const float step = track.Number("step", 0.5f, 1.0f / 64, 64) * beat;
        std::string text = track.String("notes", "");
        track.Finish();

        struct Note {
            float freq;  // 0: an unpitched hit at the instrument's own pitch
            long firstStep;
            long steps;
        };
        std::vector<Note> notes;
        std::istringstream words(text);
        std::string token;
        long stepIndex = 0;
        // Tokens other than the bar line take one step each: C4 - - . x is a note of 3 steps, a
        // rest, and a hit at step 4.
        while (words >> token) {
            if (token == "|") continue;  // bar line, for the reader's eye
            if (token == "-") {
                // Only a note that runs right up to this step is lengthened; after a rest the dash
                // is silence.
                if (!notes.empty() && notes.back().firstStep + notes.back().steps == stepIndex)
                    notes.back().steps++;
            } else if (token == "x") {
                notes.push_back({0, stepIndex, 1});
            } else if (token != ".") {
                float f = NoteFrequency(token);
                if (f <= 0) track.Fail("notes", "\"" + token + "\" is not a note, x, - or .");
                notes.push_back({f, stepIndex, 1});
            }
            ++stepIndex;
        }
        if (stepIndex == 0) track.Fail("notes", "empty");
        // The pattern repeats until the piece is full.
        const float patternSeconds = float(stepIndex) * step;
        // Rounds to the nearest count: a 3 s pattern in an 8 s piece runs 3 times, and the check
        // on each note's time drops those that would start at the end or later.
        const int repeats = std::max(1, int(std::lround(length / patternSeconds)));
        for (int r = 0; r < repeats; ++r) {
            for (const Note& note : notes) {
                const float at = float(r) * patternSeconds + float(note.firstStep) * step;
                if (at >= length - 1e-4f) continue;
                const float held = float(note.steps) * step;
                for (const LayerSpec& l : found->second.layers) {
                    float f = note.freq > 0 ? note.freq * l.ratio : l.freq;
                    if (f <= 0 && l.wave != Wave::Noise)
                        track.Fail("notes", "instrument \"" + name + "\" has no pitch of its own for x");
                    // Keeps the interval of the sweep when the layer has its own freq: 200 to 100
                    // Hz played at 440 ends at 220. Without one, freqEnd is used as it stands.
                    float fEnd = l.freqEnd > 0 ? f * l.freqEnd / (l.freq > 0 ? l.freq : f) : -1;
                    // The release is added because EnvelopeAt fades back from the end; the note
                    // then keeps its level through the held steps and rings out after them.
                    float seconds = l.length > 0 ? l.length : held + ReleaseOf(l);
                    // A note played again sounds the same (as on a drum machine): render it once.
                    std::vector<float>& sound = rendered[{&l, f, seconds}];
                    if (sound.empty()) {
                        // Leaves room for the last repeat. The extra sample covers rounding and
                        // keeps the entry from being empty, which is the mark of a sound not
                        // rendered yet.
                        float span = seconds + float(l.repeatCount - 1) * l.repeatInterval;
                        sound.assign(size_t(std::lround(span * kRate)) + 1, 0.0f);
                        RenderLayer(l, f, fEnd, seconds, 1.0f, sound, 0, false, true);
                    }
                    long offset = long(std::lround((at + l.start) * kRate));
                    for (size_t i = 0; i < sound.size(); ++i) {
                        // In a loop, a tail past the end is added to the start, so notes ring over
                        // the seam; a one-shot drops it.
                        long to = offset + long(i);
                        if (clip.loop) {
                            while (to >= n) to -= n;
                        } else if (to >= n) {
                            break;
                        }
                        buffer[size_t(to)] += sound[i] * gain;
                    }
                }
            }
        }
    }
    if (!clip.loop) FadeOutEnd(buffer);
    clip.samples = std::move(buffer);
}

}  // namespace

AudioClip Synth::Render(std::string_view text, std::string name, std::string_view source) {
    nlohmann::json json = RecipeObject::Parse(text, source);
    RecipeObject recipe(json, std::string(source), "recipe");
    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = kSampleRate;
    const uint64_t seed = uint64_t(recipe.Int("seed", 1, 0, 1 << 30));
    if (recipe.Has("music"))
        RenderMusic(recipe, clip, seed);
    else
        RenderLayers(recipe, clip, seed);
    Normalize(recipe, clip.samples);
    // Normalize does not stop a NaN: it compares false with the peak and stays in the samples. An
    // infinite peak scales by 0 and turns infinite samples into NaN, which is caught here as well.
    for (float s : clip.samples)
        if (!std::isfinite(s)) recipe.FailEntry("renders a value that is not a number");
    recipe.Finish();
    return clip;
}

// Throws std::runtime_error when the file cannot be opened. The path is passed on as the source of
// the recipe.
AudioClip Synth::RenderFile(const std::filesystem::path& file, std::string name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot read the sound recipe");
    std::ostringstream text;
    text << in.rdbuf();
    return Render(text.str(), std::move(name), file.string());
}

}  // namespace kx
