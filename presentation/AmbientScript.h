#pragma once
// The "Ambient" object of the "Game" scene: it makes the rain, hands it to the level's
// AmbientManager, sets the menu's style as the scene loads and keeps the rain over the camera.
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Object.h"

namespace kx {

class ParticleSystem;

class AmbientScript : public Behaviour {
public:
    static constexpr std::string_view kObjectName = "Ambient";

    std::string startStyle = "Level1";  // the menu's style, set as the scene loads
    float rainHeight = 14.0f;           // metres above the camera the rain starts
    float rainAhead = 10.0f;            // metres ahead of the camera (where the view looks)

    Ref<ParticleSystem> rain;

    void Awake() override;
    void LateUpdate() override;
};
KX_FIELDS(AmbientScript, startStyle, rainHeight, rainAhead);

}  // namespace kx
