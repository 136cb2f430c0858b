/*
 * Draws the scene with OpenGL, one camera after another, into the window or into a camera's render
 * target. For each camera a RenderList is gathered, the sun's depth map is filled if this camera
 * has it, then come the opaque batches, the sky, the transparent items and the debug lines. The
 * passes share one GL context, one instance buffer path and a record of the last program and
 * material, so code that switches program behind that record must call Forget on the scene
 * programs. Debug lines collect between frames and are dropped at the end of Render; the overlay
 * goes on top of the finished window picture.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Light.h"
#include "platform/render/PointLights.h"
#include "platform/render/RenderList.h"
#include "platform/render/ScenePrograms.h"

namespace kx {

namespace {

// Width and height of the shadow map in texels. The map covers a square of twice the radius found
// by ShadowViewProjection, so a radius of 100 m gives 200 / 1024, about 0.2 m of ground per texel.
constexpr int kShadowSize = 1024;

// The shadow pass's program: depth only.
struct DepthProgram {
    // Must stay declared before viewProj: members are initialised in declaration order, and the
    // uniform lookup needs the finished program.
    GLuint id = gl::BuildProgram("shadow", ScenePrelude(0), gl::kSceneVertex, gl::kDepthFragment);
    GLint viewProj = glGetUniformLocation(id, "uViewProj");
    ~DepthProgram() { glDeleteProgram(id); }
};

}  // namespace

// Owns the GL objects. The programs are built by the member initialisers, before the constructor
// body runs, so a GL context must be current when this is created and again when it is destroyed.
struct Renderer::Impl {
    ScenePrograms scene;
    DepthProgram depth;
    GLuint sky = gl::BuildProgram("sky", gl::kSkyVertex, gl::kSkyFragment);
    GLuint overlay = gl::BuildProgram("overlay", gl::kOverlayVertex, gl::kOverlayFragment);
    GLuint overlayVao = 0, overlayVbo = 0;
    // The view's features (shadows, lamps, fog) and what the current program last drew with.
    uint32_t viewFeatures = 0;
    // Compared by address only, to skip sending the same values twice. It does not own the
    // material and is reset for each view.
    const Material* bound = nullptr;
    uint32_t boundFeatures = 0;
    GLuint emptyVao = 0;
    GlResources resources;
    GLuint shadowFbo = 0, shadowTex = 0;
    RenderList list;
    std::vector<Camera*> cameras;  // of this frame, by depth
    // Scratch for DrawBatch, 20 floats per instance: 16 of the model matrix by columns, then 4 of
    // the colour. Kept as a member so its storage is reused between batches.
    std::vector<float> instances;
    Mesh debugLines;

    Impl() {
        glGenVertexArrays(1, &emptyVao);
        glGenVertexArrays(1, &overlayVao);
        glGenBuffers(1, &overlayVbo);
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        glEnableVertexAttribArray(0);
        // Overlay vertices are 6 floats, 24 bytes apart: two for attribute 0, then four for
        // attribute 1 starting at byte 8. DrawOverlay divides by the same 6, so the two must
        // change together.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(2 * sizeof(float)));
        glBindVertexArray(0);
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling returns the result of a depth comparison instead of the depth: 1 where the
        // reference is at or nearer than the stored value. With linear filtering the results of
        // neighbouring texels can be blended, which softens the shadow's edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        // The framebuffer has a depth attachment and no colour, so colour drawing and reading are
        // switched off. Both settings belong to the bound framebuffer and must be made before it
        // is unbound.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~Impl() {
        glDeleteProgram(sky);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteProgram(overlay);
        glDeleteVertexArrays(1, &overlayVao);
        glDeleteBuffers(1, &overlayVbo);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowTex);
    }

    // The program and values of a material; inShadowMap: the items may be shadowed.
    void SetMaterial(const Material& m, bool inShadowMap) {
        // The material's own features are joined with those of the view that apply to it. In a
        // view with shadows, lamps and linear fog, a lit item inside the shadow map gets all
        // three, a lit one outside it gets lamps and fog, and an unlit one gets fog alone.
        // Dropping the shadow feature spares items the map cannot reach the cost of sampling it.
        uint32_t features = MaterialFeatures(m);
        if (features & kLit)
            features |= viewFeatures & (inShadowMap ? ~0u : ~uint32_t(kShadowed));
        else
            features |= viewFeatures & (kFogLinear | kFogExp);
        const bool newProgram = scene.Use(features);
        // Uniform values belong to a program, so a program switch sends them again even when the
        // material is the same.
        if (!newProgram && &m == bound && features == boundFeatures) return;
        bound = &m;
        boundFeatures = features;
        const SceneUniforms& u = scene.uniforms();
        glUniform4fv(u.color, 1, glm::value_ptr(m.color));
        glUniform2fv(u.uvScale, 1, glm::value_ptr(m.uvScale));
        glUniform2fv(u.uvOffset, 1, glm::value_ptr(m.uvOffset));
        glUniform3fv(u.emission, 1, glm::value_ptr(m.emission));
        glUniform3fv(u.textureGlow, 1, glm::value_ptr(m.textureGlow));
        const GLuint tex = m.texture.empty() ? 0 : resources.Texture(m.texture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        if (m.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
    }

    // Draws items [begin, end) of one mesh in one instanced call.
    void DrawBatch(const DrawItem* begin, const DrawItem* end, RenderStats& stats) {
        // The range must hold at least one item, since the first one supplies the mesh. The items'
        // materials are not looked at here: the caller has already set the program, which lets the
        // shadow pass use the same code.
        const GpuMesh& gm = resources.Upload(*begin->mesh);
        instances.clear();
        for (const DrawItem* it = begin; it != end; ++it) {
            const float* m = glm::value_ptr(it->model);
            instances.insert(instances.end(), m, m + 16);
            instances.insert(instances.end(), &it->color[0], &it->color[0] + 4);
        }
        resources.UploadInstances(instances);
        glBindVertexArray(gm.vao);
        const GLsizei count = GLsizei(end - begin);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        // Both passes count here, so a box of 36 indices drawn as 10 instances adds 120 triangles
        // and one draw call in the shadow pass, and the same again when it is shaded.
        stats.triangles += gm.indexCount / 3 * count;
        stats.itemsDrawn += count;
    }

    // Shadow draws with the depth program DrawCamera has put in use; Shaded picks a program for
    // each batch.
    enum class Pass { Shadow, Shaded };

    // The opaque list in its batches; the shadow pass draws only the casters that reach its map.
    void DrawOpaque(Pass pass, RenderStats& stats) {
        const auto& items = list.opaque;
        for (size_t i = 0; i < items.size();) {
            size_t j = i + 1;
            while (j < items.size() && SameBatch(items[j], items[i])) ++j;
            // Testing the first item is enough, because SameBatch makes the whole run agree on
            // these flags. A caster behind a big box is hidden but inside the map: it is drawn in
            // the shadow pass and skipped in the shaded one.
            if (pass == Pass::Shadow ? !(items[i].castShadows && items[i].inShadowMap) : items[i].hidden) {
                i = j;
                continue;
            }
            if (pass == Pass::Shaded) SetMaterial(*items[i].material, items[i].inShadowMap);
            DrawBatch(&items[i], &items[i] + (j - i), stats);
            i = j;
        }
    }

    // Must run after the opaque pass, with its depth still in place. It changes the program, the
    // texture on unit 0 and face culling, so the caller has to call Forget before the next
    // material is set.
    void DrawSky(const Camera& cam, float aspect) {
        const RenderSettings& rs = RenderSettings::Current();
        Mat4 view = cam.ViewMatrix();
        // The camera's translation is removed, so the inverse matrix gives view directions and the
        // sky stays put however far the camera moves.
        view[3] = Vec4(0, 0, 0, 1);
        const Mat4 inv = glm::inverse(cam.ProjectionMatrix(aspect) * view);
        glUseProgram(sky);
        glUniformMatrix4fv(glGetUniformLocation(sky, "uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
        const GLuint tex = rs.skyTexture.empty() ? 0 : resources.Texture(rs.skyTexture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        glUniform1i(glGetUniformLocation(sky, "uTexture"), 0);
        glUniform1i(glGetUniformLocation(sky, "uHasTexture"), tex ? 1 : 0);
        glUniform3fv(glGetUniformLocation(sky, "uTop"), 1, glm::value_ptr(Vec3(rs.skyTop)));
        glUniform3fv(glGetUniformLocation(sky, "uHorizon"), 1, glm::value_ptr(Vec3(rs.skyHorizon)));
        glUniform3fv(glGetUniformLocation(sky, "uGround"), 1, glm::value_ptr(Vec3(rs.skyGround)));
        const Light* sun = Light::Sun();
        const Vec3 sunDir = sun ? sun->transform()->forward() : Math::Down;
        // Intensity is capped at 1 for the sky only: a sun of intensity 3 shows here in its plain
        // colour, while the scene is lit with three times that. Without a sun the colour is black.
        const Vec3 sunColor = sun ? Vec3(sun->color) * std::min(sun->intensity, 1.0f) : Vec3(0.0f);
        glUniform3fv(glGetUniformLocation(sky, "uSunDirection"), 1, glm::value_ptr(sunDir));
        glUniform3fv(glGetUniformLocation(sky, "uSunColor"), 1, glm::value_ptr(sunColor));
        // Drawn after the opaque scene at the far plane, so only the pixels nothing covers are
        // shaded.
        glEnable(GL_DEPTH_TEST);
        // The cleared depth is 1 and the sky lies at exactly that depth, so a strict less-than
        // test would reject it everywhere.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        // No vertex attributes are read: one triangle of three vertices is drawn from their
        // indices alone. A core profile context still requires a vertex array to be bound.
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
    }

    void DrawCamera(const Camera& cam, int fbWidth, int fbHeight, GLuint fbo, RenderStats& stats,
                    bool withShadows) {
        // The rect holds fractions of the framebuffer, measured from its lower left corner. On
        // 1280 x 720, a rect of (0.5, 0, 0.5, 1) gives a viewport of 640 x 720 at x = 640 and an
        // aspect of about 0.89. Sizes are held to at least 1 pixel so the aspect does not divide
        // by zero.
        const int vx = int(cam.rect.x * float(fbWidth)), vy = int(cam.rect.y * float(fbHeight));
        const int vw = std::max(1, int(cam.rect.z * float(fbWidth))),
                  vh = std::max(1, int(cam.rect.w * float(fbHeight)));
        const float aspect = float(vw) / float(vh);
        const RenderSettings& rs = RenderSettings::Current();
        const Light* sun = Light::Sun();
        const bool castShadows = withShadows && sun && sun->shadowStrength > 0.0f && !cam.orthographic;
        Mat4 lightViewProj(1.0f);
        // Needed before Gather, which tests each item against this matrix to decide what reaches
        // the shadow map and which hidden casters to keep.
        if (castShadows) lightViewProj = ShadowViewProjection(cam, sun->transform()->forward(), aspect);
        list.Gather(cam, aspect, castShadows ? &lightViewProj : nullptr);
        stats.itemsCulled += list.culled;
        stats.itemsOccluded += list.occluded;
        ++stats.cameras;

        if (castShadows) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glViewport(0, 0, kShadowSize, kShadowSize);
            // glClear obeys the scissor rectangle and the depth mask, so both are set first;
            // otherwise part or all of an older map could survive.
            glDisable(GL_SCISSOR_TEST);
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            glUseProgram(depth.id);
            scene.Forget();
            glUniformMatrix4fv(depth.viewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
            glDisable(GL_CULL_FACE);  // thin walls and planes cast from both sides
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes the stored depth away from the sun, more so on steep slopes, so that a
            // surface does not shadow itself through the map's limited resolution.
            glPolygonOffset(2.5f, 8.0f);
            DrawOpaque(Pass::Shadow, stats);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }

        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(vx, vy, vw, vh);
        glScissor(vx, vy, vw, vh);
        // The viewport does not limit glClear but the scissor does: without it a split-screen
        // camera would wipe its neighbour's part of the picture.
        glEnable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        switch (cam.clearFlags) {
            case CameraClear::Skybox:  // the sky follows the opaque scene
                // Colour is left uncleared because the sky later fills the pixels that no opaque
                // item covered.
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClear::SolidColor:
                glClearColor(cam.backgroundColor.x, cam.backgroundColor.y, cam.backgroundColor.z,
                             cam.backgroundColor.w);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClear::Depth:
                // Keeps the colours already there but forgets their depth, so this camera's items
                // are drawn over the earlier picture.
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClear::Nothing:
                break;
        }

        SceneView view;
        view.viewProj = cam.ProjectionMatrix(aspect) * cam.ViewMatrix();
        view.lightViewProj = lightViewProj;
        view.sunDirection = sun ? sun->transform()->forward() : Math::Down;
        view.sunColor = sun ? Vec3(sun->color) * sun->intensity : Vec3(0.0f);
        view.ambient = Vec3(rs.ambientLight);
        view.fogColor = Vec3(rs.fogColor);
        view.fog = Vec3(rs.fogStart, rs.fogEnd, rs.fogDensity);
        view.eye = cam.transform()->position();
        // Beyond the fog's end nothing a lamp lights shows.
        view.points = NearestPointLights(view.eye, rs.fog ? rs.fogEnd : cam.farClipPlane);
        view.shadowStrength = sun ? sun->shadowStrength : 0.0f;
        // The bias is in metres; the shadow map's depth range is kShadowDepth metres.
        view.shadowBias = sun ? sun->shadowBias / kShadowDepth : 0.0f;
        scene.BeginView(view);
        scene.Forget();  // the interface and the sky use their own programs between views
        // SetMaterial reads these bits, so they must be complete before the first shaded batch.
        // With shadows on, no lamp in range and fog off, only kShadowed is set.
        viewFeatures = (castShadows ? kShadowed : 0u) | (view.points.count > 0 ? kPointLit : 0u) |
                       (!rs.fog                         ? 0u
                        : rs.fogMode == FogMode::Linear ? kFogLinear
                                                        : kFogExp);
        // Makes the first material of the view send its values again, so changes made since the
        // last view show. It also drops the address of the local debug line material, which
        // another material could come to share.
        bound = nullptr;
        // Unit 1 is kept for the shadow map; SetMaterial selects unit 0 again before binding a
        // material's texture.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Triangles wound clockwise on screen are the front ones, the reverse of GL's default.
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        DrawOpaque(Pass::Shaded, stats);
        if (cam.clearFlags == CameraClear::Skybox) {
            DrawSky(cam, aspect);
            scene.Forget();
            ++stats.drawCalls;
        }

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent items are tested against the opaque depth but write none, so a near one does
        // not cut out another drawn after it.
        glDepthMask(GL_FALSE);
        for (const DrawItem& item : list.transparent) {
            SetMaterial(*item.material, item.inShadowMap);
            // One item per call, even when neighbours share a mesh and material: blending depends
            // on the back-to-front order of the list.
            DrawBatch(&item, &item + 1, stats);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);

        // Lines appear in each camera that draws to the window and not in render targets. Depth
        // testing is still on, so opaque items in front cover them.
        if (!debugLines.vertices.empty() && fbo == 0) {
            Material lines;
            lines.unlit = true;
            lines.doubleSided = true;
            viewFeatures = 0;  // unlit and unfogged
            SetMaterial(lines, false);
            const GpuMesh& gm = resources.Upload(debugLines, 2);
            // An identity matrix and white, in the 20-float instance layout DrawBatch uses: the
            // vertices are already in world space.
            const float ident[20] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1};
            resources.UploadInstances(std::vector<float>(ident, ident + 20));
            glBindVertexArray(gm.vao);
            glDrawElementsInstanced(GL_LINES, gm.indexCount, GL_UNSIGNED_INT, nullptr, 1);
            ++stats.drawCalls;
        }
        // Left on, the last camera's rectangle would also clip the overlay and the clear of a
        // later frame without cameras.
        glDisable(GL_SCISSOR_TEST);
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the Impl needs its complete type.
Renderer::~Renderer() = default;

void Renderer::DebugLine(const float from[3], const float to[3], const float rgba[4]) {
    Mesh& m = impl_->debugLines;
    const uint32_t base = uint32_t(m.vertices.size());
    for (const float* p : {from, to}) {
        m.vertices.push_back({p[0], p[1], p[2]});
        m.normals.push_back(Math::Up);
        m.colors.push_back({rgba[0], rgba[1], rgba[2], rgba[3]});
    }
    // The index list holds pairs here, not triples, and is drawn as GL_LINES. The second line
    // added starts at base 2 and stores indices 2 and 3.
    m.triangles.push_back(base);
    m.triangles.push_back(base + 1);
}

void Renderer::Render(int width, int height) {
    stats_ = {};
    Impl& d = *impl_;
    // DebugLine appends to the arrays directly, so the mesh is marked once here, before the first
    // camera uploads it.
    d.debugLines.MarkChanged();
    d.resources.BeginFrame();
    bool shadowed = false;
    std::vector<Camera*>& cameras = d.cameras;
    Camera::AllByDepth(cameras);
    if (cameras.empty()) {
        // Nothing looks at the scene: show that plainly rather than last frame's picture.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* cam : cameras) {
        int w = width, h = height;
        GLuint fbo = 0;
        if (cam->targetTexture) {
            const GpuTarget& t = d.resources.Target(*cam->targetTexture);
            fbo = t.fbo;
            w = t.width;
            h = t.height;
        }
        // One shadow map per frame: the first perspective camera drawing into the window.
        const bool withShadows = shadows && !shadowed && fbo == 0 && !cam->orthographic;
        d.DrawCamera(*cam, w, h, fbo, stats_, withShadows);
        shadowed = shadowed || withShadows;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Later index buffer bindings would otherwise be recorded in the vertex array of the last mesh
    // drawn.
    glBindVertexArray(0);
    // Done after the camera loop, so that each window camera has had the lines. A line meant to
    // stay must be added again every frame.
    d.debugLines.Clear();
    d.resources.EndFrame();
}

// Call after Render: it blends over what the window holds, and a camera's clear would wipe an
// overlay drawn earlier.
void Renderer::DrawOverlay(const std::vector<float>& vertices, int width, int height) {
    if (vertices.empty()) return;
    Impl& d = *impl_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(d.overlay);
    glUniform2f(glGetUniformLocation(d.overlay, "uViewport"), float(width), float(height));
    glBindVertexArray(d.overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.overlayVbo);
    // The vertex array refers to this buffer object, so replacing its contents needs no new
    // attribute setup.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size() / 6));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

namespace {

Image ReadFramebuffer(GLuint fbo, int width, int height) {
    Image img;
    img.width = width;
    img.height = height;
    img.pixels.resize(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    // GL rows start at the bottom.
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle: with a height of 5, rows 0 and 4, then 1 and
    // 3, and row 2 stays where it is.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = img.pixels.data() + size_t(y) * row;
        uint8_t* b = img.pixels.data() + size_t(height - 1 - y) * row;
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return img;
}

}  // namespace

// With a double-buffered window this reads the back buffer, whose contents are undefined after a
// swap, so call it before the frame is presented.
Image Renderer::ReadPixels(int width, int height) {
    return ReadFramebuffer(0, width, height);
}

Image Renderer::ReadTarget(const RenderTarget& target) {
    const GpuTarget* t = impl_->resources.FindTarget(target);
    // The size comes from the GPU target itself; when none is found for it, the result is an empty
    // image and nothing is read.
    return t ? ReadFramebuffer(t->fbo, t->width, t->height) : Image{};
}

unsigned Renderer::TargetTexture(const RenderTarget& target) const {
    return impl_->resources.TargetTexture(target);
}

}  // namespace kx
