#pragma once
// A curve of (time, value) keys, evaluated linearly between keys and held flat before the first and
// after the last.
#include <algorithm>
#include <initializer_list>
#include <vector>

namespace kx {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<CurveKey> keys) : keys_(keys) { Sort(); }

    void AddKey(float time, float value) {
        keys_.push_back({time, value});
        Sort();
    }
    const std::vector<CurveKey>& keys() const { return keys_; }

    // 0 for an empty curve; NaN time reads as the first key.
    float Evaluate(float t) const {
        if (keys_.empty()) return 0.0f;
        if (!(t > keys_.front().time)) return keys_.front().value;
        if (t >= keys_.back().time) return keys_.back().value;
        auto hi = std::upper_bound(keys_.begin(), keys_.end(), t,
                                   [](float x, const CurveKey& k) { return x < k.time; });
        auto lo = hi - 1;
        const float span = hi->time - lo->time;
        const float f = span > 0.0f ? (t - lo->time) / span : 0.0f;
        return lo->value + (hi->value - lo->value) * f;
    }

private:
    void Sort() {
        std::stable_sort(keys_.begin(), keys_.end(),
                         [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    }
    std::vector<CurveKey> keys_;
};

}  // namespace kx
