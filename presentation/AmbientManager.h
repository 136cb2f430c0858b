#pragma once
// The lighting mood by name: one entry of the shared data's "AmbientStyle" sets the sky picture, the
// sun's colour, intensity, direction and shadows, the ambient light and fog, the street lamps, the
// glow of lit windows and the rain. One per level (Scripts::ambient()); the scene's "Ambient" object
// (AmbientScript) hands it the rain and sets the menu's style as the scene loads.
#include <string>
#include <string_view>
#include <vector>

#include "core/DicEntry.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/render/Material.h"

namespace kx {

class GameObject;
class Light;
class ParticleSystem;

class AmbientManager {
public:
    static constexpr std::string_view kSection = "AmbientStyle";
    static constexpr float kShadowBias = 0.15f;  // metres
    // Street lamps: how far each lights, its colour and brightness, the glow of its head.
    static constexpr float kLampRange = 18.0f;
    static constexpr float kLampIntensity = 1.6f;

    std::string ambientStyleString;  // the style in use ("" before the first)
    DictionaryPtr ambientStyle;      // its entry
    std::string skyboxTexture;       // the sky picture's texture name; "" none
    MaterialRef skyboxMaterial;      // what the sky draws with (its texture is skyboxTexture)
    Color sunColor{255 / 255.0f, 249 / 255.0f, 218 / 255.0f, 1.0f};
    float sunIntensity = 0.55f;
    float shadowStrength = 0.5f;
    bool lampsLit = false;
    float windowGlow = 0.0f;
    bool raining = false;

    // Switches to the named style. An unknown name logs a warning and keeps the current style; a
    // style whose sky picture does not exist leaves the sky without one and applies the rest.
    // DataError naming the entry and the key when the entry is malformed.
    void SetAmbientStyle(std::string_view style);

    // The rain the style turns on and off (the owner makes it and keeps it over the camera).
    Ref<ParticleSystem> rain;

private:
    void LightLamps(bool lit);
    std::vector<Ref<Light>> lamps_;  // the lights made on the lamp heads
};

}  // namespace kx
