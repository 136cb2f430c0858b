#pragma once
// Scrolls its object's texture sideways with game time (water, conveyor belts): it stands still
// while the game is paused.
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/MeshShape.h"
#include "platform/Object.h"

namespace kx {

class ShaderOffsetHandler : public Behaviour {
public:
    float scrollSpeed = -1.0f;  // texture widths per second; negative scrolls left
    Ref<MeshShape> rend;

    void Start() override;
    void Update() override;
};
KX_FIELDS(ShaderOffsetHandler, scrollSpeed);

// Raises its object by a hair on its first frame and removes itself (wakes particle systems that
// sit exactly on a surface).
class ParticleOffset : public Behaviour {
public:
    static constexpr float kLift = 0.0001f;  // metres
    void Update() override;
};

}  // namespace kx
