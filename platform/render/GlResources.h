#pragma once
// GPU copies of meshes, textures and render targets, made on first use and dropped when nothing
// drew with them for a few frames (inside platform/render only).
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"

namespace kx {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
    int64_t lastUsed = 0;
};

struct GpuTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    int64_t lastUsed = 0;
};

class GlResources {
public:
    GlResources();
    ~GlResources();
    void BeginFrame() { ++frame_; }
    void EndFrame();  // drops what was not used lately

    // Uploaded again when the mesh's version changed.
    const GpuMesh& Upload(const Mesh& mesh, int indicesPerPrimitive = 3);  // 2: lines
    // Per-instance data for the next instanced draw: 16 floats of model matrix, 4 of colour each.
    void UploadInstances(const std::vector<float>& data);
    // A texture by name, painted from its recipe and mipmapped; a missing or broken recipe is named
    // once in the log and drawn white (0 is returned only for an empty name).
    GLuint Texture(const std::string& name);
    const GpuTarget& Target(const RenderTarget& target);
    const GpuTarget* FindTarget(const RenderTarget& target) const;
    // The colour texture of a render target, for whatever shows it (0 before its first frame).
    GLuint TargetTexture(const RenderTarget& target) const;

private:
    void Fill(GpuMesh& gm, const Mesh& mesh, size_t step);
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<std::string, GLuint> textures_;
    std::unordered_map<const RenderTarget*, GpuTarget> targets_;
    GLuint instanceBuffer_ = 0;
    GLuint white_ = 0;
    int64_t frame_ = 0;
    std::vector<float> scratch_;
};

}  // namespace kx
