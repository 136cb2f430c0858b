/*
 * Owns the GL objects behind meshes, textures and camera targets, building each on first use and
 * caching it. Meshes and targets are keyed by address and stamped with frame_ when used, and
 * EndFrame deletes those left idle. Textures are keyed by name and stay until the destructor. One
 * instance buffer, refilled by UploadInstances, feeds the vertex arrays of all meshes. A current
 * GL context is needed from constructor to destructor.
 */
#include "platform/render/GlResources.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Material.h"
#include "platform/render/TextureSynth.h"

namespace kx {

namespace {
// An entry last used in frame 10 is kept through frame 13 and deleted by an EndFrame in frame 14.
constexpr int64_t kKeepFrames = 3;
// The array in Fill and the offsets in Upload both follow this layout; change the three together.
constexpr int kVertexFloats = 14;  // position 3, normal 3, uv 2, uv axes 2, colour 4
}  // namespace

GlResources::GlResources() {
    // Must exist before the first Upload, which ties it into the mesh's vertex array.
    glGenBuffers(1, &instanceBuffer_);
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // The default minifying filter needs mipmaps; with only one level the texture would be
    // incomplete and not show white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlResources::~GlResources() {
    for (auto& [m, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    // Names that failed to load share white_, which is deleted once at the end.
    for (auto& [n, t] : textures_)
        if (t != white_) glDeleteTextures(1, &t);
    for (auto& [r, t] : targets_) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteTextures(1, &white_);
}

void GlResources::EndFrame() {
    // A mesh or target address can be reused by a new one after its owner died: entries are only
    // trusted while something keeps drawing with them.
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteFramebuffers(1, &it->second.fbo);
            glDeleteTextures(1, &it->second.color);
            glDeleteRenderbuffers(1, &it->second.depth);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

// Rewrites both buffers from the mesh, with step indices per primitive. Attribute lists may be
// shorter than the vertex list: the gaps get an up normal, zero uv, (0, 1) axes and white.
void GlResources::Fill(GpuMesh& gm, const Mesh& mesh, size_t step) {
    const size_t n = mesh.vertices.size();
    scratch_.resize(n * kVertexFloats);
    for (size_t i = 0; i < n; ++i) {
        float* v = &scratch_[i * kVertexFloats];
        const Vec3 p = mesh.vertices[i];
        const Vec3 nr = i < mesh.normals.size() ? mesh.normals[i] : Math::Up;
        const Vec2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vec2(0.0f);
        const Vec2 ax = i < mesh.uvAxes.size() ? mesh.uvAxes[i] : Vec2(0, 1);
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color(1.0f);
        const float all[kVertexFloats] = {p.x,  p.y,  p.z,  nr.x, nr.y, nr.z, uv.x,
                                          uv.y, ax.x, ax.y, c.x,  c.y,  c.z,  c.w};
        std::copy(all, all + kVertexFloats, v);
    }
    // Bound first, because the element buffer binding made below is recorded in the vertex array.
    glBindVertexArray(gm.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(float)), scratch_.data(),
                 GL_DYNAMIC_DRAW);
    // Indices past the vertex list would read out of the buffer: they are dropped with the triangle.
    std::vector<uint32_t> idx;
    idx.reserve(mesh.triangles.size());
    // An incomplete primitive at the end is left out: 7 indices with a step of 3 give two
    // triangles.
    for (size_t t = 0; t + step <= mesh.triangles.size(); t += step) {
        bool ok = true;
        for (size_t k = 0; k < step; ++k) ok = ok && mesh.triangles[t + k] < n;
        if (ok)
            idx.insert(idx.end(), mesh.triangles.begin() + long(t), mesh.triangles.begin() + long(t + step));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_DYNAMIC_DRAW);
    // Counts the indices kept, which can be fewer than the mesh lists.
    gm.indexCount = GLsizei(idx.size());
    // Upload refills only when the versions differ, so an edit to the mesh shows only once its
    // version changes.
    gm.version = mesh.version;
}

// The primitive size is used only when filling. A mesh drawn again with another size but the same
// version keeps its old index list.
const GpuMesh& GlResources::Upload(const Mesh& mesh, int indicesPerPrimitive) {
    const size_t step = size_t(indicesPerPrimitive);
    auto [it, fresh] = meshes_.try_emplace(&mesh);
    GpuMesh& gm = it->second;
    if (fresh) {
        glGenVertexArrays(1, &gm.vao);
        glGenBuffers(1, &gm.vbo);
        glGenBuffers(1, &gm.ibo);
        glBindVertexArray(gm.vao);
        // Each attribute pointer records the buffer bound at that moment, so this one must be
        // bound for the vertex attributes and the instance buffer for those after them.
        glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
        const GLsizei stride = kVertexFloats * sizeof(float);
        auto attr = [&](GLuint index, int size, int offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(size_t(offset) * sizeof(float)));
        };
        attr(gl::kPosition, 3, 0);
        attr(gl::kNormal, 3, 3);
        attr(gl::kUv, 2, 6);
        attr(gl::kUvAxes, 2, 8);
        attr(gl::kColor, 4, 10);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // An instance is 20 floats: a 4 x 4 matrix and a colour. An attribute holds at most four
        // floats, so the matrix takes four consecutive locations and the colour starts at byte 64.
        const GLsizei istride = 20 * sizeof(float);
        for (GLuint c = 0; c < 5; ++c) {
            const GLuint index = c < 4 ? gl::kModel + c : gl::kInstanceColor;
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, 4, GL_FLOAT, GL_FALSE, istride,
                                  reinterpret_cast<const void*>(size_t(c) * 4 * sizeof(float)));
            // Advances once per instance instead of once per vertex.
            glVertexAttribDivisor(index, 1);
        }
        Fill(gm, mesh, step);
    } else if (gm.version != mesh.version) {
        Fill(gm, mesh, step);
    }
    gm.lastUsed = frame_;
    return gm;
}

void GlResources::UploadInstances(const std::vector<float>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Orphaning: the driver gives fresh storage instead of waiting for the previous draw.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
}

// Returns the cached texture or builds it from its file; an empty name gives 0, GL's name for no
// texture.
GLuint GlResources::Texture(const std::string& name) {
    if (name.empty()) return 0;
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    const auto file = Materials::DataFolder() / "Textures" / (name + ".json");
    GLuint tex = white_;
    try {
        Image img = TextureSynth::RenderFile(file);
        // Pictures list rows from the top; GL's v runs upwards from the first row, so the bottom row
        // goes first and v = 1 is the top of the picture (upright facades, the sky's zenith).
        const size_t row = size_t(img.width) * 4;
        // An odd height keeps its middle row: of 5 rows, 0 swaps with 4 and 1 with 3.
        for (int y = 0; y < img.height / 2; ++y)
            std::swap_ranges(img.pixels.begin() + long(size_t(y) * row),
                             img.pixels.begin() + long(size_t(y + 1) * row),
                             img.pixels.begin() + long(size_t(img.height - 1 - y) * row));
        // Replaces white_ only after the picture has been made, so an exception while rendering it
        // leaves the fallback in tex.
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img.pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } catch (const std::exception& e) {
        Log::Error(std::string("[Renderer] texture '") + name + "': " + e.what());
    }
    // Failures are cached too: the error is logged once per name and the file is not tried again.
    textures_.emplace(name, tex);
    return tex;
}

const GpuTarget& GlResources::Target(const RenderTarget& target) {
    GpuTarget& t = targets_[&target];
    // The clamped size is what gets stored and compared, so a target of size 0 becomes 1 x 1 and
    // is not rebuilt on each call.
    const int w = std::max(1, target.width), h = std::max(1, target.height);
    // A new entry has no framebuffer yet. A size change rebuilds all three objects, so texture
    // names taken earlier from this target no longer hold.
    if (!t.fbo || t.width != w || t.height != h) {
        if (t.fbo) {
            glDeleteFramebuffers(1, &t.fbo);
            glDeleteTextures(1, &t.color);
            glDeleteRenderbuffers(1, &t.depth);
        }
        t.width = w;
        t.height = h;
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        // Building leaves the default framebuffer bound, and a cached target binds nothing: the
        // caller binds fbo itself.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    t.lastUsed = frame_;
    return t;
}

// Looks up without building or stamping lastUsed, so asking does not keep a target alive. The
// pointer is good only until EndFrame drops the entry.
const GpuTarget* GlResources::FindTarget(const RenderTarget& target) const {
    auto it = targets_.find(&target);
    return it == targets_.end() ? nullptr : &it->second;
}

// Gives 0 for a target that has not been drawn into or has been dropped; like FindTarget, it does
// not renew the entry.
GLuint GlResources::TargetTexture(const RenderTarget& target) const {
    auto it = targets_.find(&target);
    return it == targets_.end() ? 0 : it->second.color;
}

}  // namespace kx
