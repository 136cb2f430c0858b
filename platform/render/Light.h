#pragma once
// The sun and the scene-wide lighting: ambient light, fog and the sky.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"

namespace kx {

enum class LightType { Directional, Point };
KX_ENUM_NAMES(LightType, Directional, Point);

// A directional light shines along its object's forward (+z); a point light from its object's
// position out to range, fading to nothing there (street lamps). Point lights cast no shadows.
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    float shadowStrength = 0.6f;  // 0 no shadow, 1 fully dark
    float shadowBias = 0.1f;      // metres the shadow test is pushed away from the lit surface
    float range = 10.0f;          // metres a point light reaches

    void OnEnable() override;
    void OnDisable() override;
    // The enabled lights, in the order they were enabled; the first directional one is the sun.
    static const std::vector<Light*>& All();
    static Light* Sun();
};
KX_FIELDS(Light, type, color, intensity, shadowStrength, shadowBias, range);

enum class FogMode { Linear, Exponential };
KX_ENUM_NAMES(FogMode, Linear, Exponential);

// Scene-wide settings the renderer reads every frame.
struct RenderSettings {
    Color ambientLight{0.42f, 0.45f, 0.52f, 1.0f};
    bool fog = true;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.70f, 0.78f, 0.88f, 1.0f};
    float fogStart = 150.0f;  // metres (Linear)
    float fogEnd = 700.0f;
    float fogDensity = 0.004f;  // per metre (Exponential)
    // The sky: a texture name ("World/SkyboxDay_Texture", wrapped round the horizon) or, when "",
    // a gradient from the zenith down to the horizon and on to the ground colour below it.
    std::string skyTexture;
    Color skyTop{0.25f, 0.48f, 0.85f, 1.0f};
    Color skyHorizon{0.72f, 0.82f, 0.93f, 1.0f};
    Color skyGround{0.35f, 0.36f, 0.38f, 1.0f};

    static RenderSettings& Current();
    static void Reset();  // back to the defaults above
};
KX_FIELDS(RenderSettings, ambientLight, fog, fogMode, fogColor, fogStart, fogEnd, fogDensity, skyTexture,
          skyTop, skyHorizon, skyGround);

}  // namespace kx
