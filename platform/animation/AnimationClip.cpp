/*
 * Evaluates keyframed pose tracks and maps playback time to clip time. Prepare has to run after a
 * track's keys are set and before Sample, which relies on the sorted order and on the slerp
 * constants stored in the keys.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace kx {

Vec4 PoseTrack::Sample(float time) const {
    // The negated test also sends a NaN time to the first key, so the scan below starts with a
    // time strictly inside the track.
    if (keys.size() == 1 || !(time > keys.front().time)) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Tracks are short (a handful of keys): a linear scan beats a binary search here.
    size_t i = 1;
    while (keys[i].time < time) ++i;
    const PoseKey& lo = keys[i - 1];
    const PoseKey& hi = keys[i];
    const float span = hi.time - lo.time;
    float f = span > 0.0f ? (time - lo.time) / span : 1.0f;
    if (lo.ease == KeyEase::Smooth) f = f * f * (3.0f - 2.0f * f);
    if (channel != PoseChannel::Rotation || lo.invSinTheta == 0.0f) {
        if (channel != PoseChannel::Rotation) return lo.value + (hi.value - lo.value) * f;
        return glm::normalize(lo.value + (hi.value - lo.value) * f);  // (almost) the same rotation
    }
    const float a = std::sin((1.0f - f) * lo.theta) * lo.invSinTheta;
    const float b = std::sin(f * lo.theta) * lo.invSinTheta;
    return lo.value * a + hi.value * b;
}

void PoseTrack::Prepare() {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const PoseKey& a, const PoseKey& b) { return a.time < b.time; });
    if (channel != PoseChannel::Rotation) return;
    for (size_t i = 0; i < keys.size(); ++i) {
        PoseKey& k = keys[i];
        k.value = glm::normalize(k.value);
        // q and -q are the same rotation; flipping keeps the dot product at or above 0, so theta
        // is at most 90 degrees and the slerp goes the short way.
        if (i > 0 && glm::dot(keys[i - 1].value, k.value) < 0.0f) k.value = -k.value;
    }
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const float c = std::clamp(glm::dot(keys[i].value, keys[i + 1].value), -1.0f, 1.0f);
        keys[i].theta = std::acos(c);
        const float s = std::sin(keys[i].theta);
        // 0 marks keys too close to divide by the sine; Sample blends those linearly and
        // normalizes.
        keys[i].invSinTheta = s > 1e-4f ? 1.0f / s : 0.0f;
    }
}

float AnimationClip::ClipTime(float playbackTime) const {
    if (playbackTime <= 0.0f) return 0.0f;
    if (!loop) return std::min(playbackTime, length);
    // With length 2, a playback time of 5 gives 1 and exactly 2 gives 0.
    return std::fmod(playbackTime, length);
}

}  // namespace kx
