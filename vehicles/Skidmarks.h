#pragma once
// The marks one wheel leaves while the car drifts: a ring of sections, each joined to the one
// before it into a strip of quads, rebuilt into the object's mesh after a frame that added any.
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace kx {

struct markSection {
    Vec3 pos{0.0f};
    Vec3 normal{0.0f};
    Vec4 tangent{0.0f};
    Vec3 posl{0.0f}, posr{0.0f};  // the strip's left and right edge
    float intensity = 0.0f;
    int32_t lastIndex = -1;  // the section it joins, -1 for none
};

class Skidmarks : public Behaviour {
public:
    int32_t maxMarks = 1024;
    float markWidth = 0.5f;      // m
    float groundOffset = 0.02f;  // m above the ground, against flicker
    float minDistance = 0.1f;
    int32_t indexShift = 0;
    int32_t numMarks = 0;  // sections added so far
    std::vector<markSection> skidmarks;
    bool updated = false;

    // The section's index; -1 (and nothing added) for a negative intensity.
    int32_t AddSkidMark(const Vec3& aPos, const Vec3& aNormal, float anIntensity, int32_t aLastIndex);
    // The quads of the sections still in the ring into the object's mesh.
    void Rebuild();
    void LateUpdate() override;
    // The ring slot of section index i.
    const markSection& Section(int32_t i) const { return skidmarks[size_t(i % maxMarks)]; }
};

}  // namespace kx
