#pragma once
#include <cmath>
#include <cstdint>
#include <numbers>

// The signal blocks the synthesiser is built from: no recipe knowledge, one sample at a time.
namespace kx::dsp {

inline constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Our own generator (SplitMix64): identical streams on every platform and standard library.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float Unit() { return float(Next() >> 40) * (1.0f / 16777216.0f); }  // [0, 1)
    float Signed() { return Unit() * 2.0f - 1.0f; }                      // [-1, 1)

private:
    uint64_t state_;
};

enum class NoiseColor { White, Pink, Brown };

// White noise, or white noise shaped to fall 3 dB (pink) or 6 dB (brown) per octave, all near unit peak.
class Noise {
public:
    Noise(NoiseColor color, uint64_t seed) : color_(color), rng_(seed) {}
    float Next() {
        float w = rng_.Signed();
        switch (color_) {
            case NoiseColor::White:
                return w;
            case NoiseColor::Pink:  // Kellet's three-pole approximation
                b0_ = 0.99765f * b0_ + w * 0.0990460f;
                b1_ = 0.96300f * b1_ + w * 0.2965164f;
                b2_ = 0.57000f * b2_ + w * 1.0526913f;
                return (b0_ + b1_ + b2_ + w * 0.1848f) * 0.25f;
            case NoiseColor::Brown:  // leaky integrator so it never drifts off
                b0_ = (b0_ + 0.02f * w) / 1.02f;
                return b0_ * 3.5f;
        }
        return w;
    }

private:
    NoiseColor color_;
    Rng rng_;
    float b0_ = 0, b1_ = 0, b2_ = 0;
};

enum class FilterType { None, LowPass, HighPass, BandPass, LowPass1, HighPass1 };

// A biquad (RBJ cookbook) or one-pole filter whose cutoff may change every sample.
class Filter {
public:
    Filter(FilterType type, int sampleRate) : type_(type), rate_(float(sampleRate)) {}

    void SetCutoff(float hz, float q) {
        hz = std::fmin(std::fmax(hz, 10.0f), rate_ * 0.45f);
        if (type_ == FilterType::LowPass1 || type_ == FilterType::HighPass1) {
            a_ = std::exp(-kTwoPi * hz / rate_);
            return;
        }
        float w = kTwoPi * hz / rate_, cw = std::cos(w), alpha = std::sin(w) / (2.0f * std::fmax(q, 0.05f));
        float b0 = 0, b1 = 0, b2 = 0;
        switch (type_) {
            case FilterType::LowPass:
                b0 = b2 = (1 - cw) / 2, b1 = 1 - cw;
                break;
            case FilterType::HighPass:
                b0 = b2 = (1 + cw) / 2, b1 = -(1 + cw);
                break;
            case FilterType::BandPass:  // 0 dB peak gain
                b0 = alpha, b1 = 0, b2 = -alpha;
                break;
            default:
                break;
        }
        float a0 = 1 + alpha;
        b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = -2 * cw / a0, a2_ = (1 - alpha) / a0;
    }

    float Process(float x) {
        switch (type_) {
            case FilterType::None:
                return x;
            case FilterType::LowPass1:
                z1_ = x + a_ * (z1_ - x);
                return z1_;
            case FilterType::HighPass1:
                z1_ = x + a_ * (z1_ - x);
                return x - z1_;
            default: {  // transposed direct form II
                float y = b0_ * x + z1_;
                z1_ = b1_ * x - a1_ * y + z2_;
                z2_ = b2_ * x - a2_ * y;
                return y;
            }
        }
    }

private:
    FilterType type_;
    float rate_;
    float a_ = 0;
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// Band-limited step correction for the saw and square edges (polyBLEP), so high notes do not alias.
inline float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// One period of a wave at `phase` in [0, 1); `dt` is the phase step per sample.
inline float Oscillator(Wave wave, float phase, float dt, float pulseWidth) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Saw:
            return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
        case Wave::Square: {
            float v = phase < pulseWidth ? 1.0f : -1.0f;
            float shifted = phase - pulseWidth + (phase < pulseWidth ? 1.0f : 0.0f);
            return v + PolyBlep(phase, dt) - PolyBlep(shifted, dt);
        }
        case Wave::Triangle:
            return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
        case Wave::Noise:
            break;
    }
    return 0.0f;
}

}  // namespace kx::dsp
