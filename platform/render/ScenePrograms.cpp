/*
 * Picks, builds and feeds the GL programs the scene draws with. BeginView only stores a view's
 * values and raises a serial, so it must come before the first Use of that view. Use then finds or
 * compiles the program for a feature set and uploads the stored values if that program's serial is
 * behind. A program the view does not use costs no uploads.
 */
#include "platform/render/ScenePrograms.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/GlShaders.h"
#include "platform/render/Material.h"

namespace kx {

// Features 65, kLit with kFogLinear, give the version line, then LIT and FOG_LINEAR. GLSL wants
// #version ahead of the defines.
std::string ScenePrelude(uint32_t features) {
    std::string s = "#version 330 core\n";
    const std::pair<uint32_t, const char*> names[] = {
        {kLit, "LIT"},
        {kTextured, "TEXTURED"},
        {kGlow, "GLOW"},
        {kWorldUv, "WORLD_UV"},
        {kShadowed, "SHADOWED"},
        {kPointLit, "POINT_LIT"},
        {kFogLinear, "FOG_LINEAR"},
        {kFogExp, "FOG_EXP"},
    };
    for (const auto& [bit, name] : names)
        if (features & bit) s += std::string("#define ") + name + "\n";
    return s;
}

uint32_t MaterialFeatures(const Material& m) {
    uint32_t f = 0;
    if (!m.unlit) f |= kLit;
    // Glow is asked for only together with a texture, since kGlow needs kTextured.
    if (!m.texture.empty()) {
        f |= kTextured;
        if (m.textureGlow != Vec3(0.0f)) f |= kGlow;
    }
    if (m.uvSpace == UvSpace::World) f |= kWorldUv;
    return f;
}

// A uniform that was compiled out has location -1, which glUniform calls ignore, so Use can set
// the view's values without asking which exist.
SceneUniforms::SceneUniforms(GLuint p) {
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    viewProj = u("uViewProj");
    lightViewProj = u("uLightViewProj");
    uvScale = u("uUvScale");
    uvOffset = u("uUvOffset");
    color = u("uColor");
    emission = u("uEmission");
    sunDir = u("uSunDirection");
    sunColor = u("uSunColor");
    ambient = u("uAmbient");
    fogColor = u("uFogColor");
    fog = u("uFog");
    eye = u("uEye");
    shadowStrength = u("uShadowStrength");
    shadowBias = u("uShadowBias");
    textureGlow = u("uTextureGlow");
    pointCount = u("uPointCount");
    pointPositionRange = u("uPointPositionRange");
    pointColor = u("uPointColor");
}

ScenePrograms::~ScenePrograms() {
    for (auto& [features, program] : programs_) glDeleteProgram(program.id);
}

void ScenePrograms::BeginView(const SceneView& view) {
    view_ = view;
    ++viewSerial_;
}

bool ScenePrograms::Use(uint32_t features) {
    auto it = programs_.find(features);
    if (it == programs_.end()) {
        const GLuint id = gl::BuildProgram("scene (" + std::to_string(features) + ")", ScenePrelude(features),
                                           gl::kSceneVertex, gl::kSceneFragment);
        it = programs_.emplace(features, Program{id, SceneUniforms(id)}).first;
        // glUniform1i writes to the current program, hence glUseProgram first. The program keeps
        // its sampler units, so once is enough. Clearing current_ makes this call report a change.
        glUseProgram(id);
        glUniform1i(glGetUniformLocation(id, "uTexture"), 0);
        glUniform1i(glGetUniformLocation(id, "uShadowMap"), 1);
        current_ = kNone;
    }
    Program& p = it->second;
    const bool changed = current_ != features;
    if (changed) glUseProgram(p.id);
    current_ = features;
    // A new program holds serial 0 and BeginView has raised viewSerial_ to at least 1, so the
    // first use uploads.
    if (p.view != viewSerial_) {
        p.view = viewSerial_;
        const SceneUniforms& u = p.uniforms;
        const SceneView& v = view_;
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(v.viewProj));
        glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(v.lightViewProj));
        glUniform3fv(u.sunDir, 1, glm::value_ptr(v.sunDirection));
        glUniform3fv(u.sunColor, 1, glm::value_ptr(v.sunColor));
        glUniform3fv(u.ambient, 1, glm::value_ptr(v.ambient));
        glUniform3fv(u.fogColor, 1, glm::value_ptr(v.fogColor));
        glUniform3fv(u.fog, 1, glm::value_ptr(v.fog));
        glUniform3fv(u.eye, 1, glm::value_ptr(v.eye));
        glUniform1f(u.shadowStrength, v.shadowStrength);
        glUniform1f(u.shadowBias, v.shadowBias);
        glUniform1i(u.pointCount, v.points.count);
        if (v.points.count > 0) {
            glUniform4fv(u.pointPositionRange, v.points.count, glm::value_ptr(v.points.positionRange[0]));
            glUniform3fv(u.pointColor, v.points.count, glm::value_ptr(v.points.color[0]));
        }
    }
    return changed;
}

}  // namespace kx
