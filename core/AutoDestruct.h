#pragma once
#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

// Destroys its object time seconds (scaled) after it starts; a time of 0 means 2 s.
class AutoDestruct : public Behaviour {
public:
    static constexpr float kDefaultTime = 2.0f;
    float time = 0.0f;  // seconds
    void Start() override;
};
KX_FIELDS(AutoDestruct, time);

}  // namespace kx
