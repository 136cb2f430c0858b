#pragma once
// The owner of the level's AmbientManager: the "Ambient" object of the "Game" scene. It applies the
// menu's style as the scene loads and keeps the rain over the camera.
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "presentation/AmbientManager.h"

namespace kx {

class AmbientScript : public Behaviour {
public:
    static constexpr std::string_view kObjectName = "Ambient";

    std::string startStyle = "Level1";  // the menu's style, set as the scene loads
    float rainHeight = 14.0f;           // metres above the camera the rain starts
    float rainAhead = 10.0f;            // metres ahead of the camera (where the view looks)

    AmbientManager ambient;

    void Awake() override;
    void LateUpdate() override;

    // The manager of the loaded scene's "Ambient" object; nullptr when there is none.
    static AmbientManager* Find();
};
KX_FIELDS(AmbientScript, startStyle, rainHeight, rainAhead);

}  // namespace kx
