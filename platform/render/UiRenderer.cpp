/*
 * Draws the canvases over the window's framebuffer with one shader and one vertex buffer. Draw
 * takes each canvas through layout, mesh building and upload, then issues one draw call per
 * non-empty batch. TextureOf turns a batch's texture into a GL name, uploading sheets, glyphs and
 * recipe textures when first needed and stamping sheets and recipes with the frame count. Drop
 * uses those stamps at the end of Draw to delete what has gone unused. Creating, drawing and
 * destroying all make GL calls, so each needs the context current.
 */
#include "platform/render/UiRenderer.h"

#include <epoxy/gl.h>

#include <unordered_map>

#include "platform/Log.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextureSynth.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/UiMesh.h"
#include "platform/ui/UiTree.h"

namespace kx {

namespace {

// Maps canvas units to clip space: on a 1280 x 720 canvas the point (640, 180) becomes (0, -0.5).
// The three locations must match the attribute setup in Impl's constructor.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;  // canvas units from the bottom left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uCanvas;  // the canvas's size in canvas units
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uCanvas * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

constexpr int kKeepFrames = 120;  // sheets and recipe textures unused this long are dropped

// An id of 0 means not uploaded yet, which is what a fresh map entry holds.
struct CachedTexture {
    GLuint id = 0;
    int64_t lastUsed = 0;
};

// Makes a new texture when into is 0, otherwise refills that one, whose size may change. Leaves
// the texture bound.
GLuint Upload(const Image& img, GLuint into = 0) {
    GLuint t = into;
    if (!t) glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.pixels.data());
    // GL's default minifying filter expects mipmaps; without them or this setting the texture
    // would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering at a border from blending in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

}  // namespace

struct UiRenderer::Impl {
    GLuint program = gl::BuildProgram("interface", kUiVertex, kUiFragment);
    // Members initialise in declaration order, so program must stay above the two lookups that use
    // it.
    GLint canvasSize = glGetUniformLocation(program, "uCanvas");
    GLint textureUnit = glGetUniformLocation(program, "uTexture");
    GLuint vao = 0, vbo = 0, white = 0, glyphs = 0;
    uint64_t glyphVersion = 0;
    std::unordered_map<const SpriteSheet*, CachedTexture> sheets;
    std::unordered_map<std::string, CachedTexture> named;
    int64_t frame = 0;
    UiMesh mesh;

    Impl() {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        // The vertex array records the buffer bound at each glVertexAttribPointer call, so the
        // buffer has to be bound before them.
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const auto stride = GLsizei(sizeof(UiVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(UiVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(UiVertex, color)));
        glBindVertexArray(0);
        // A single white texel lets untextured batches use the same shader: multiplying by it
        // leaves the vertex colour as it is.
        Image one;
        one.width = one.height = 1;
        one.pixels = {255, 255, 255, 255};
        white = Upload(one);
    }
    ~Impl() {
        glDeleteProgram(program);
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteTextures(1, &white);
        if (glyphs) glDeleteTextures(1, &glyphs);
        for (auto& [k, t] : sheets) glDeleteTextures(1, &t.id);
        for (auto& [k, t] : named) glDeleteTextures(1, &t.id);
    }

    GLuint TextureOf(const UiTexture& tex, Renderer& renderer) {
        switch (tex.kind) {
            case UiTexture::Kind::White:
                return white;
            case UiTexture::Kind::Sheet: {
                CachedTexture& c = sheets[tex.sheet];
                if (!c.id) c.id = Upload(tex.sheet->atlas);
                c.lastUsed = frame;
                return c.id;
            }
            case UiTexture::Kind::Glyphs:
                // Any change of the atlas version uploads the whole picture again, into the same
                // texture name once there is one.
                if (!glyphs || glyphVersion != GlyphAtlas::version()) {
                    glyphs = Upload(GlyphAtlas::picture(), glyphs);
                    glyphVersion = GlyphAtlas::version();
                }
                return glyphs;
            case UiTexture::Kind::Target: {
                const GLuint t = tex.target ? GLuint(renderer.TargetTexture(*tex.target)) : 0;
                // A missing target, or one without a texture, draws as plain vertex colour.
                return t ? t : white;
            }
            case UiTexture::Kind::Named: {
                CachedTexture& c = named[tex.name];
                if (!c.id) {
                    Image img;
                    try {
                        img = TextureSynth::RenderFile(Materials::DataFolder() / "Textures" /
                                                       (tex.name + ".json"));
                    } catch (const std::exception& e) {
                        Log::Error(std::string("[UiRenderer] ") + e.what());
                        img.width = img.height = 1;
                        img.pixels = {255, 255, 255, 255};
                    }
                    c.id = Upload(img);
                }
                c.lastUsed = frame;
                return c.id;
            }
        }
        return white;
    }

    // With a limit of 120, a texture last used in frame 10 survives frame 130 and is deleted in
    // frame 131.
    template <class Map>
    void Drop(Map& map) {
        for (auto it = map.begin(); it != map.end();)
            if (frame - it->second.lastUsed > kKeepFrames) {
                glDeleteTextures(1, &it->second.id);
                it = map.erase(it);
            } else {
                ++it;
            }
    }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
// Defaulted here because unique_ptr needs the complete Impl to delete it.
UiRenderer::~UiRenderer() = default;

void UiRenderer::Draw(Renderer& renderer, int width, int height) {
    Impl& d = *impl_;
    ++d.frame;
    drawCalls_ = 0;
    const std::vector<Canvas*> canvases = Canvas::All();
    if (canvases.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // Draw order alone decides what lies on top, and triangles show whichever way they wind.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that translucent pixels keep an opaque framebuffer opaque: 0.5
    // over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(d.program);
    glUniform1i(d.textureUnit, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(d.vao);
    // The array buffer binding is not part of the vertex array's state, and glBufferData below
    // needs it.
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    for (Canvas* canvas : canvases) {
        // The scale factor and the canvas's rect can depend on the screen size, so it is set
        // before layout.
        canvas->SetScreenSize({float(width), float(height)});
        UiTree::UpdateLayouts(*canvas);
        d.mesh.Clear();
        UiTree::Build(*canvas, d.mesh);
        if (d.mesh.vertices.empty()) continue;
        const UiRect r = canvas->rect();
        glUniform2f(d.canvasSize, r.width, r.height);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.mesh.vertices.size() * sizeof(UiVertex)),
                     d.mesh.vertices.data(), GL_STREAM_DRAW);
        const float s = canvas->scaleFactor();
        for (const UiBatch& b : d.mesh.batches) {
            if (b.count == 0) continue;
            if (b.clipped) {
                glEnable(GL_SCISSOR_TEST);
                // Scissor boxes are in window pixels. At scale 1.5 a clip with x 11 and width 33
                // starts at 16 (16.5 cut off) and is 50 wide (49.5 rounded).
                glScissor(GLint(b.clip.x * s), GLint(b.clip.y * s), GLsizei(b.clip.width * s + 0.5f),
                          GLsizei(b.clip.height * s + 0.5f));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, d.TextureOf(b.texture, renderer));
            glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
            ++drawCalls_;
        }
    }
    // A scissor left on by the last batch would also limit later clears and draws.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Runs after the drawing, when textures used this frame already carry its number.
    d.Drop(d.sheets);
    d.Drop(d.named);
}

}  // namespace kx
