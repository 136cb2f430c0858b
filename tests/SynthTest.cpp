/*
 * Renders short JSON recipes through Synth and judges the samples by measurement instead of
 * against stored audio. Level is read as RMS over a window, pitch as the number of sign changes,
 * brightness as the energy of the first difference, and the loop seam as the last-to-first jump.
 * Most expectations compare two windows of one clip or two related clips, so they hold whatever
 * gain normalisation applied. Recipe mistakes are expected as std::runtime_error, with a message
 * that leads to the faulty entry.
 */
#include "platform/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace kx {
namespace {

// The second argument comes back as the clip's name, and the third heads the error messages
// ("test.json: recipe: ..."). Tests below compare against both literals, so changing either one
// here breaks them.
AudioClip Render(const std::string& recipe) {
    return Synth::Render(recipe, "Test", "test.json");
}

// Covers the half-open window from..to, in samples. The caller must keep to above from, or the
// division is 0/0, and to within the clip, as nothing is checked here. A sine of amplitude 1 gives
// about 0.707.
double Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

// Share of the signal's energy in its first difference: a crude high-frequency measure.
double HighFrequencyShare(const std::vector<float>& s) {
    // Both sums grow with the square of the gain, so the ratio ignores loudness and clips of
    // different level can be compared. A constant signal gives 0, and one that flips between +1
    // and -1 gives about 4, because each step of 2 counts as 4 against 1. An all-zero signal would
    // give 0/0.
    double diff = 0, total = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        diff += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
        total += double(s[i]) * s[i];
    }
    return diff / total;
}

// Zero counts as positive, so silence has no crossings and a positive wave that touches zero adds
// none. A plain wave changes sign twice per cycle: 300 Hz over one second gives about 600.
int ZeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

TEST(SynthTest, ClipHasTheRecipeLengthAndRate) {
    AudioClip clip = Render(R"({"length": 0.5, "layers": [{"type": "sine", "freq": 440}]})");
    EXPECT_EQ(clip.name, "Test");
    EXPECT_EQ(clip.sampleRate, Synth::kSampleRate);
    EXPECT_EQ(clip.samples.size(), size_t(Synth::kSampleRate / 2));
    EXPECT_FALSE(clip.loop);
    EXPECT_NEAR(clip.length(), 0.5f, 1e-4f);
}

TEST(SynthTest, SameRecipeSameSamplesOtherSeedOtherNoise) {
    const std::string recipe =
        R"({"length": 0.3, "seed": 5, "layers": [{"type": "noise", "noise": "pink",
            "filter": {"type": "bandpass", "cutoff": 800, "cutoffEnd": 3000}}]})";
    AudioClip a = Render(recipe), b = Render(recipe);
    // Compared sample by sample without tolerance, so state carried from one render into the next
    // would show here.
    EXPECT_EQ(a.samples, b.samples);
    std::string other = recipe;
    // The search text is nine characters long and must match the recipe's spacing exactly. If it
    // were not found, replace would throw std::out_of_range.
    other.replace(other.find("\"seed\": 5"), 9, "\"seed\": 6");
    EXPECT_NE(Render(other).samples, a.samples);
}

TEST(SynthTest, LowPassRemovesHighFrequencies) {
    // The filter text is spliced in after the layer's type, so it must start with a comma, or be
    // empty for raw noise.
    auto noise = [](const std::string& filter) {
        return Render(R"({"length": 0.5, "normalize": false, "layers": [{"type": "noise")" + filter + "}]}")
            .samples;
    };
    double raw = HighFrequencyShare(noise(""));
    double biquad = HighFrequencyShare(noise(R"(, "filter": {"type": "lowpass", "cutoff": 500})"));
    double onePole = HighFrequencyShare(noise(R"(, "filter": {"type": "lowpass1", "cutoff": 500})"));
    double high = HighFrequencyShare(noise(R"(, "filter": {"type": "highpass", "cutoff": 5000})"));
    // The one-pole filter gets the looser bound, 0.3 against 0.1, because a single pole rolls off
    // more gently above the cutoff.
    EXPECT_LT(biquad, raw * 0.1);
    EXPECT_LT(onePole, raw * 0.3);
    EXPECT_GT(high, raw);
}

TEST(SynthTest, NoiseColoursFallOffTowardsHighFrequencies) {
    auto share = [](const char* colour) {
        return HighFrequencyShare(
            Render(std::string(R"({"length": 1, "layers": [{"type": "noise", "noise": ")") + colour + "\"}]}")
                .samples);
    };
    double white = share("white"), pink = share("pink"), brown = share("brown");
    EXPECT_GT(white, pink);
    EXPECT_GT(pink, brown);
}

TEST(SynthTest, ExponentialDecayTailIsQuieterThanHead) {
    AudioClip clip = Render(
        R"({"length": 1, "layers": [{"type": "noise", "envelope": {"attack": 0.001, "expDecay": 0.1}}]})");
    const size_t n = clip.samples.size();
    EXPECT_LT(Rms(clip.samples, 3 * n / 4, n), Rms(clip.samples, 0, n / 4) * 0.01);
}

TEST(SynthTest, AdsrHoldsSustainThenReleases) {
    AudioClip clip = Render(R"({"length": 1, "normalize": false, "layers": [{"type": "sine", "freq": 200,
        "envelope": {"attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.2}}]})");
    const auto& s = clip.samples;
    // The clip is ten of these units long: attack in unit 0, decay in unit 1, sustain from 2 to 8
    // and release from 8 to 10. The sustain window from 3 to 7 keeps one unit clear of both
    // neighbours.
    const size_t r = Synth::kSampleRate / 10;                              // 0.1 s
    EXPECT_LT(Rms(s, 0, r / 4), Rms(s, r, 2 * r) * 0.5);                   // attack rises
    // An absolute level can be checked because the recipe turns normalisation off. Half amplitude
    // times 0.707 is about 0.354.
    EXPECT_NEAR(Rms(s, 3 * r, 7 * r), 0.5 / std::sqrt(2.0), 0.02);         // sustain at half level
    EXPECT_LT(Rms(s, 9 * r + r / 2, 10 * r), Rms(s, 3 * r, 7 * r) * 0.3);  // release falls
}

TEST(SynthTest, PitchSweepsChangeTheZeroCrossingRate) {
    for (const char* sweep : {"exp", "linear"}) {
        AudioClip up = Render(std::string(R"({"length": 1, "layers": [{"type": "sine", "freq": 200,
            "freqEnd": 2000, "sweep": ")") +
                              sweep + "\"}]}");
        const size_t n = up.samples.size();
        // A linear sweep from 200 to 2000 Hz averages 650 Hz in the first half and 1550 Hz in the
        // second, so about 650 crossings against 1550. An exponential one lingers at the low end
        // and gives a larger ratio, so a factor of 1.5 suits both.
        EXPECT_GT(ZeroCrossings(up.samples, n / 2, n), ZeroCrossings(up.samples, 0, n / 2) * 1.5) << sweep;
    }
    // No "sweep" key here, so this also covers the default sweep shape, and a falling one.
    AudioClip down = Render(R"({"length": 1, "layers": [{"type": "square", "freq": 1000, "freqEnd": 100}]})");
    const size_t n = down.samples.size();
    EXPECT_LT(ZeroCrossings(down.samples, n / 2, n), ZeroCrossings(down.samples, 0, n / 2));
}

TEST(SynthTest, SteadyOscillatorsRunAtTheirPitch) {
    for (const char* wave : {"sine", "square", "saw", "triangle"}) {
        AudioClip clip =
            Render(std::string(R"({"length": 1, "layers": [{"type": ")") + wave + R"(", "freq": 300}]})");
        // Two crossings per cycle make 600 in one second. The tolerance of 6 crossings allows the
        // pitch to be off by 3 Hz, or 1%.
        EXPECT_NEAR(ZeroCrossings(clip.samples, 0, clip.samples.size()), 600, 6) << wave;
    }
}

TEST(SynthTest, RepeatPlacesBurstsAtTheInterval) {
    AudioClip clip = Render(R"({"length": 0.5, "layers": [{"type": "noise", "length": 0.02,
        "envelope": {"expDecay": 0.005}, "repeat": {"count": 4, "interval": 0.1}}]})");
    // The head window is 10 ms, half of the 20 ms that each burst lasts.
    const size_t tenth = Synth::kSampleRate / 10, burst = Synth::kSampleRate / 100;
    // The half-second clip holds five slots of 0.1 s. The fifth has no burst and shows that the
    // count of 4 is obeyed.
    for (size_t k = 0; k < 5; ++k) {
        double head = Rms(clip.samples, k * tenth, k * tenth + burst);
        // Starts 30 ms into the slot, when the 20 ms burst is over, and runs up to the next slot.
        double gap = Rms(clip.samples, k * tenth + 3 * burst, (k + 1) * tenth);
        if (k < 4) {
            EXPECT_GT(head, 0.1) << k;
            EXPECT_LT(gap, head * 0.05) << k;
        } else {
            EXPECT_LT(head, 0.01) << "only four bursts";
        }
    }
}

TEST(SynthTest, DistortionAndCrushKeepThePeakAndAddEdges) {
    auto share = [](const std::string& extra) {
        return HighFrequencyShare(
            Render(R"({"length": 0.5, "layers": [{"type": "sine", "freq": 100)" + extra + "}]}").samples);
    };
    double clean = share("");
    // Drive steepens the flanks of the sine and crushing turns it into steps, and both raise the
    // first difference. The share ignores gain, so the doubling must come from the changed shape
    // and not from a louder clip.
    EXPECT_GT(share(R"(, "drive": 8)"), clean * 2);
    EXPECT_GT(share(R"(, "crush": {"bits": 3, "hold": 8})"), clean * 2);
}

TEST(SynthTest, TremoloModulatesTheLevel) {
    AudioClip clip = Render(R"({"length": 1, "layers": [{"type": "sine", "freq": 400,
        "tremolo": {"rate": 4, "depth": 1}}]})");
    // At 4 Hz the level dips a quarter of a cycle after the start (1/16 s) and swells at 3/16 s.
    const size_t w = Synth::kSampleRate / 100;
    const size_t trough = Synth::kSampleRate / 16, peak = 3 * Synth::kSampleRate / 16;
    // Each window spans 20 ms, which is eight whole cycles of the 400 Hz tone, so the RMS follows
    // the tremolo and not the phase of the tone.
    EXPECT_GT(Rms(clip.samples, peak - w, peak + w), Rms(clip.samples, trough - w, trough + w) * 5);
}

// The jump between the last and the first sample against the usual jump between neighbours.
double SeamRatio(const AudioClip& clip) {
    // A result near 1 means that the seam is a step like any other, and a large one is heard as a
    // click. The clip needs at least two samples that are not all equal, or the average step is
    // undefined or zero.
    const auto& s = clip.samples;
    double usual = 0;
    for (size_t i = 1; i < s.size(); ++i) usual += std::fabs(s[i] - s[i - 1]);
    usual /= double(s.size() - 1);
    return std::fabs(s.front() - s.back()) / usual;
}

TEST(SynthTest, LoopsJoinWithoutAClick) {
    // 97 Hz does not fit 0.37 s in whole cycles, and filtered noise never matches itself: both need
    // the loop treatment to join.
    const std::string layers =
        R"("layers": [{"type": "saw", "freq": 97, "vibrato": {"rate": 3.3, "semitones": 0.5}},
        {"type": "noise", "noise": "brown", "gain": 0.5, "filter": {"type": "lowpass", "cutoff": 400}}])";
    AudioClip loop = Render(R"({"length": 0.37, "loop": true, )" + layers + "}");
    EXPECT_TRUE(loop.loop);
    // The loop treatment must not change the length. Rounding is needed because 0.37 times the
    // rate may land just below a whole number in floating point, and plain truncation would then
    // lose a sample.
    EXPECT_EQ(loop.samples.size(), size_t(std::lround(0.37 * Synth::kSampleRate)));
    EXPECT_LT(SeamRatio(loop), 3.0);
    // Cutting a longer rendering at the same length, with no loop treatment, clicks (and shows that the
    // check above can fail).
    AudioClip once = Render(R"({"length": 0.5, )" + layers + "}");
    once.samples.resize(loop.samples.size());
    EXPECT_GT(SeamRatio(once), 3.0);
}

TEST(SynthTest, NormalizesToThePeak) {
    // A gain of 3 would peak near 3 on its own. There is no "normalize" key, so this also shows
    // that normalisation is on by default.
    AudioClip clip =
        Render(R"({"length": 0.2, "peak": 0.5, "layers": [{"type": "sine", "freq": 100, "gain": 3}]})");
    float peak = 0;
    for (float s : clip.samples) peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, 0.5f, 1e-5f);
}

// Two bars of four beats at 120 bpm last 4 s. The kick pattern covers four beats and is repeated
// to fill the eight. Each bass step lasts two beats: A2 starts on beat 0, "-" holds it through
// beat 3, "." rests on 4 and 5, and C3 starts on 6.
constexpr const char* kTune = R"({"music": {"tempo": 120, "beatsPerBar": 4, "bars": 2},
    "instruments": {
        "bass": {"layers": [{"type": "triangle", "envelope": {"attack": 0.005, "release": 0.05}}]},
        "kick": {"layers": [{"type": "sine", "freq": 150, "freqEnd": 50, "length": 0.25,
                             "envelope": {"expDecay": 0.06}}]}},
    "tracks": [
        {"instrument": "kick", "step": 1, "notes": "x . x ."},
        {"instrument": "bass", "gain": 0.5, "step": 2, "notes": "A2 - . C3"}]})";

TEST(SynthTest, SequencerLaysNotesOnTheBeat) {
    AudioClip clip = Render(kTune);
    // The tune has no "loop" key: a sequenced recipe loops without being asked, unlike the plain
    // one in the first test.
    EXPECT_TRUE(clip.loop);
    EXPECT_EQ(clip.samples.size(), size_t(4 * Synth::kSampleRate));  // 8 beats at 120 bpm
    // Kicks on beats 0, 2, 4, 6; the bass rests from beat 4 to 6, so beat 5 is silent.
    const size_t beat = Synth::kSampleRate / 2, w = Synth::kSampleRate / 50;
    for (size_t b : {0u, 2u, 4u, 6u}) EXPECT_GT(Rms(clip.samples, b * beat, b * beat + w), 0.1) << b;
    // The kick of beat 4 lasts 0.25 s, half a beat, so it has ended by the time beat 5 starts.
    EXPECT_LT(Rms(clip.samples, 5 * beat, 5 * beat + w), 0.01);
    // Between the kicks of beats 0 and 2 only the bass sounds: A2, 110 Hz, 110 crossings in half a second.
    EXPECT_NEAR(ZeroCrossings(clip.samples, beat, 2 * beat), 110, 12);
    EXPECT_LT(SeamRatio(clip), 3.0);
}

TEST(SynthTest, RecipeErrorsNameTheFileTheEntryAndTheKey) {
    struct Case {
        // The message is looked up as a substring, so some cases leave out the leading file name.
        // Entries count from zero: layers[1] is the second layer.
        const char* recipe;
        const char* message;
    };
    // The misspelt keys "lenght" and "atack" are the input under test. Correcting them would
    // remove the expected error.
    const Case cases[] = {
        {"{", "test.json: not valid JSON"},
        {R"({"layers": [{"type": "sine", "freq": 1}]})", "test.json: recipe: key 'length': missing"},
        {R"({"length": 1})", "test.json: recipe: key 'layers': missing or empty"},
        {R"({"length": 1, "layers": [{"type": "sine", "freq": 1}], "lenght": 2})",
         "key 'lenght': unknown key"},
        {R"({"length": 1, "layers": [{"type": "sine", "freq": 1}, {"type": "sin", "freq": 1}]})",
         "test.json: layers[1]: key 'type': unknown value \"sin\""},
        {R"({"length": 1, "layers": [{"type": "sine"}]})", "layers[0]: key 'freq': missing"},
        {R"({"length": 1, "layers": [{"type": "sine", "freq": "high"}]})",
         "layers[0]: key 'freq': expected a number"},
        {R"({"length": -1, "layers": [{"type": "sine", "freq": 1}]})", "recipe: key 'length': out of range"},
        {R"({"length": 1, "layers": [{"type": "noise", "filter": {"type": "lowpass"}}]})",
         "layers[0].filter: key 'cutoff': missing"},
        {R"({"length": 1, "layers": [{"type": "noise", "envelope": {"atack": 1}}]})",
         "layers[0].envelope: key 'atack': unknown key"},
        {R"({"length": 1, "layers": [{"type": "noise", "gain": 0}]})", "recipe: renders silence"},
        {R"({"music": {"tempo": 100}, "instruments": {"a": {"layers": [{"type": "sine"}]}},
             "tracks": [{"instrument": "b", "notes": "C4"}]})",
         "tracks[0]: key 'instrument': no instrument named \"b\""},
        {R"({"music": {"tempo": 100}, "instruments": {"a": {"layers": [{"type": "sine"}]}},
             "tracks": [{"instrument": "a", "notes": "C4 H2"}]})",
         "tracks[0]: key 'notes': \"H2\" is not a note"},
    };
    for (const Case& c : cases) {
        try {
            Render(c.recipe);
            // ADD_FAILURE records the miss and lets the loop go on to the remaining recipes.
            ADD_FAILURE() << "no error for " << c.recipe;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(SynthTest, MissingFileIsNamed) {
    try {
        Synth::RenderFile("/nonexistent/Select.json", "Select_SFX");
        // FAIL returns from the test instead of throwing, so the handler below cannot hide it.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/Select.json"), std::string::npos);
    }
}

}  // namespace
}  // namespace kx
