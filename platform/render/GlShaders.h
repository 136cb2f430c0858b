#pragma once
// GLSL sources and program building for the renderer (inside platform/render only).
#include <epoxy/gl.h>

#include <string>

namespace kx::gl {

// Vertex layout of every mesh: position, normal, uv, uv axes, colour; then per instance the model
// matrix (four columns) and a colour.
enum Attribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kUvAxes = 3,
    kColor = 4,
    kModel = 5,  // 5 to 8
    kInstanceColor = 9
};

// Without their "#version" line: ScenePrograms puts it and the features' #defines before them.
extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

// Compiles and links; throws std::runtime_error "<name>: <log>" on failure.
GLuint BuildProgram(const std::string& name, const char* vertex, const char* fragment);
// The same with prelude put before both sources (the version line and #defines).
GLuint BuildProgram(const std::string& name, const std::string& prelude, const char* vertex,
                    const char* fragment);

}  // namespace kx::gl
