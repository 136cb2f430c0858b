#pragma once
// The scene's shader programs, one per set of features a draw needs, built on first use (inside
// platform/render only). A software rasteriser shades both sides of every branch, so a draw that
// needs no texture, shadow, lamp or fog must not pay for them: each feature is compiled in or out.
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/Math.h"
#include "platform/render/PointLights.h"

namespace kx {

struct Material;

enum SceneFeature : uint32_t {
    kLit = 1u << 0,        // sun and ambient light (not unlit)
    kTextured = 1u << 1,   // a texture multiplies the colour
    kGlow = 1u << 2,       // warm bright texels glow (needs kTextured)
    kWorldUv = 1u << 3,    // the texture tiles by the object's size
    kShadowed = 1u << 4,   // the sun's shadow map (needs kLit)
    kPointLit = 1u << 5,   // the view's point lights (needs kLit)
    kFogLinear = 1u << 6,  // one of the two fogs at most
    kFogExp = 1u << 7,
};

// The #defines of a set of features, after the version line: the prelude of both sources.
std::string ScenePrelude(uint32_t features);

// What a material asks of the program; the view adds shadows, lamps and fog.
uint32_t MaterialFeatures(const Material& material);

struct SceneUniforms {
    GLint viewProj, lightViewProj, uvScale, uvOffset, color, emission, sunDir, sunColor, ambient, fogColor,
        fog, eye, shadowStrength, shadowBias, textureGlow, pointCount, pointPositionRange, pointColor;
    explicit SceneUniforms(GLuint program);
};

// The values every program of one camera's view shares.
struct SceneView {
    Mat4 viewProj{1.0f}, lightViewProj{1.0f};
    Vec3 sunDirection{0, -1, 0}, sunColor{0.0f}, ambient{0.0f}, fogColor{0.0f}, fog{0.0f}, eye{0.0f};
    float shadowStrength = 0.0f, shadowBias = 0.0f;  // bias in the shadow map's depth units
    PointLightSet points;
};

class ScenePrograms {
public:
    ScenePrograms() = default;
    ~ScenePrograms();
    ScenePrograms(const ScenePrograms&) = delete;
    ScenePrograms& operator=(const ScenePrograms&) = delete;

    // A new view: each program takes its values when it is next used.
    void BeginView(const SceneView& view);
    // Makes the program of these features current, the view's values set; true when it was not
    // current before (the material's values must be set again). Throws std::runtime_error naming
    // the features on a compile failure.
    bool Use(uint32_t features);
    // Another program was made current behind this one's back.
    void Forget() { current_ = kNone; }
    const SceneUniforms& uniforms() const { return programs_.at(current_).uniforms; }
    size_t built() const { return programs_.size(); }

private:
    static constexpr uint32_t kNone = ~0u;
    struct Program {
        GLuint id;
        SceneUniforms uniforms;
        uint64_t view = 0;  // the view whose values it holds
    };
    std::unordered_map<uint32_t, Program> programs_;
    SceneView view_;
    uint64_t viewSerial_ = 0;
    uint32_t current_ = kNone;
};

}  // namespace kx
