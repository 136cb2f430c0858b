#pragma once
// A clip: keyframed local poses of named nodes and events at clip times. Clips are data
// (data/Animation/Clips/<Name>.json, format in data/Animation/README.md) and are shared, read-only,
// by every animator that plays them.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace kx {

enum class KeyEase : uint8_t {
    Linear,  // straight to the next key
    Smooth   // smooth-step to the next key: flat out of this key and into the next
};

// One key of one channel. Rotations are held as quaternions (data writes Euler degrees).
struct PoseKey {
    float time = 0.0f;
    Vec4 value{0.0f};  // position and scale in xyz; rotation as (x, y, z, w)
    KeyEase ease = KeyEase::Linear;
    // Rotation tracks: the angle to the next key's quaternion and 1 / sin of it, so sampling
    // slerps without an acos (PoseTrack::Prepare).
    float theta = 0.0f;
    float invSinTheta = 0.0f;
};

enum class PoseChannel : uint8_t { Position, Rotation, Scale };

struct PoseTrack {
    std::string node;  // a descendant's name; "" is the animated object itself (root motion)
    PoseChannel channel = PoseChannel::Rotation;
    std::vector<PoseKey> keys;  // sorted by time, at least one

    // Held flat before the first and after the last key. Rotations slerp the short way.
    Vec4 Sample(float time) const;
    // After the keys are set: sorts them, puts each rotation in the hemisphere of the one before
    // and fills the slerp constants.
    void Prepare();
};

// A named message sent to the object's behaviours when playback passes `time`.
struct AnimationEvent {
    float time = 0.0f;
    std::string function;
    MessageArg arg;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds, > 0
    bool loop = false;
    std::vector<PoseTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time

    // The clip time of a playback time: wrapped when looping, else held at the end.
    float ClipTime(float playbackTime) const;
};

}  // namespace kx
