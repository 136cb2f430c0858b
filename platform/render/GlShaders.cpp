/*
 * Holds the GLSL text for the scene, depth, sky and overlay passes as strings and turns a vertex
 * and fragment pair into a linked program. The scene and depth sources carry no version line and
 * rely on a prelude, while the sky and overlay sources bring their own. Both ways of building end
 * in the same path: compile each stage, link, then hand back a program the caller must delete, or
 * throw with the driver's log. Building needs a current GL context.
 */
#include "platform/render/GlShaders.h"

#include <stdexcept>
#include <vector>

namespace kx::gl {

// The scene's sources take their features as #defines (ScenePrograms): a software rasteriser runs
// both sides of every branch, so a feature a draw does not use must not be in its program.
const char* const kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec2 aUvAxes;
layout(location = 4) in vec4 aColor;
layout(location = 5) in mat4 iModel;
layout(location = 9) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec2 uUvScale;
uniform vec2 uUvOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLight;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    mat3 m = mat3(iModel);
#ifdef LIT
    vNormal = transpose(inverse(m)) * aNormal;
#else
    vNormal = aNormal;
#endif
    vec2 uv = aUv;
#ifdef WORLD_UV
    // The length of a model column is the object's size in metres along that local axis.
    int au = int(aUvAxes.x + 0.5);
    int av = int(aUvAxes.y + 0.5);
    uv *= vec2(length(m[au]), length(m[av]));
#endif
    vUv = uv * uUvScale + uUvOffset;
    vColor = aColor * iColor;
#ifdef SHADOWED
    vLight = uLightViewProj * world;
#else
    vLight = vec4(0.0);
#endif
    gl_Position = uViewProj * world;
}
)";

// GLOW reads texel, so it needs TEXTURED as well, and SHADOWED and POINT_LIT change the colour
// only together with LIT. uPointCount must not exceed 12, the size of the arrays. At half its
// range a point light keeps 0.5 * 0.5 = 0.25 of its strength. With all four shadow taps blocked
// and a strength of 0.6, 0.4 of the sunlight remains. Linear fog from 150 to 700 leaves half of
// the surface colour at 425 metres. The glow picks texels whose red and green reach 0.6 and exceed
// blue by 0.15.
const char* const kSceneFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLight;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec3 uEmission;
uniform vec3 uSunDirection;  // the way the light travels
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, density
uniform vec3 uEye;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform vec3 uTextureGlow;
uniform int uPointCount;
uniform vec4 uPointPositionRange[12];
uniform vec3 uPointColor[12];
out vec4 fragColor;
#ifdef POINT_LIT
// Point lights: a smooth fall-off that reaches zero at the light's range.
vec3 PointLighting(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPositionRange[i].xyz - vWorld;
        float dist = length(d);
        float k = clamp(1.0 - dist / uPointPositionRange[i].w, 0.0, 1.0);
        sum += uPointColor[i] * (k * k) * max(dot(n, d / max(dist, 0.001)), 0.0);
    }
    return sum;
}
#endif
#ifdef SHADOWED
float Shadow(vec3 n) {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - max(dot(n, -uSunDirection), 0.0);
    p.z -= uShadowBias * (1.0 + 4.0 * slope);
    float lit = 0.0;
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    for (int x = -1; x <= 1; x += 2)
        for (int y = -1; y <= 1; y += 2) lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel * 0.75, p.z));
    return mix(1.0, lit * 0.25, uShadowStrength);
}
#endif
void main() {
    vec4 base = uColor * vColor;
#ifdef TEXTURED
    vec4 texel = texture(uTexture, vUv);
    base *= texel;
#endif
    vec3 c = base.rgb;
#ifdef LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, -uSunDirection), 0.0);
#ifdef SHADOWED
    diffuse *= Shadow(n);
#endif
    vec3 light = uAmbient + uSunColor * diffuse;
#ifdef POINT_LIT
    light += PointLighting(n);
#endif
    c = base.rgb * light;
#endif
    c += uEmission;
#ifdef GLOW
    float warm = step(0.6, min(texel.r, texel.g)) * step(texel.b, min(texel.r, texel.g) - 0.15);
    c += texel.rgb * uTextureGlow * warm;
#endif
#if defined(FOG_LINEAR) || defined(FOG_EXP)
    float d = length(vWorld - uEye);
#ifdef FOG_LINEAR
    float f = clamp((uFog.y - d) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
#else
    float f = exp(-uFog.z * d);
#endif
    c = mix(uFogColor, c, f);
#endif
    fragColor = vec4(c, base.a);
}
)";

// Depth is written by the rasteriser, so no colour output is needed. Having no version line, this
// source must be built with a prelude.
const char* const kDepthFragment = R"(
void main() {}
)";

// Needs no vertex attributes, just a draw of three vertices: ids 0, 1 and 2 give (-1, -1), (3, -1)
// and (-1, 3). Depth comes out as exactly 1.0, the far plane, so a strict "less" test against a
// depth buffer cleared to 1.0 would reject the sky.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    // One triangle covering the viewport.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Elevation runs from -1 straight down to 1 straight up, so the ground colour is reached at
// -0.125, about 11 degrees below the horizon. The texture is read at level 0 because u jumps from
// 1 to 0 behind the wrap, and automatic mip selection would draw a blurred seam there. The sun's
// disc fades in between about 1.8 and 1.1 degrees from its centre.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;  // without the camera's position
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;  // the way the light travels
uniform vec3 uSunColor;      // 0: no sun disc
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w);
    float toSun = max(dot(dir, -uSunDirection), 0.0);
    float elevation = asin(clamp(dir.y, -1.0, 1.0)) / 1.5707963;
    vec3 c;
    if (elevation < 0.0) {
        c = mix(uHorizon, uGround, clamp(-elevation * 8.0, 0.0, 1.0));
    } else if (uHasTexture == 1) {
        // Wrapped round the horizon: the picture's top row is the zenith, its bottom row the horizon.
        // Round the horizon it wraps; upwards it stops at the end rows (else the horizon row is
        // blended with the zenith's into a line).
        float u = atan(dir.x, dir.z) / 6.2831853 + 0.5;
        float halfRow = 0.5 / float(textureSize(uTexture, 0).y);
        c = textureLod(uTexture, vec2(u, clamp(elevation, halfRow, 1.0 - halfRow)), 0.0).rgb;
    } else {
        c = mix(uHorizon, uTop, pow(elevation, 0.6));
    }
    // The sun where its light comes from: a disc and a glow round it, in its colour.
    if (elevation > -0.02) c += uSunColor * (smoothstep(0.9995, 0.9998, toSun) * 2.0 + pow(toSun, 64.0) * 0.35);
    fragColor = vec4(c, 1.0);
}
)";

// Clip space has y pointing up, hence the flipped y. In an 800 by 600 viewport the pixel (200,
// 150) lands at (-0.5, 0.5).
const char* const kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;  // pixels from the top left
layout(location = 1) in vec4 aColor;
uniform vec2 uViewport;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uViewport.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

// Alpha goes out unchanged, so whether the overlay is see-through depends on the blend state at
// the draw.
const char* const kOverlayFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

namespace {

// Returns a shader the caller must delete, or throws with the stage and the compile log in the
// message.
GLuint Compile(const std::string& name, GLenum type, const char* prelude, const char* source) {
    const GLuint s = glCreateShader(type);
    // GLSL wants the version line ahead of any other code, so the prelude goes first. GL joins the
    // two strings as they are, so a prelude must end its own last line.
    const char* parts[] = {prelude, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length can be 0 when the driver has no log; one zeroed byte still gives the
        // message a terminated string.
        std::vector<char> log(size_t(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        glDeleteShader(s);
        throw std::runtime_error(name + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                                 " shader: " + log.data());
    }
    return s;
}

}  // namespace

// For sources that start with their own version line, such as the sky and overlay ones.
GLuint BuildProgram(const std::string& name, const char* vertex, const char* fragment) {
    return BuildProgram(name, "", vertex, fragment);
}

// Both stages get the same prelude, so a feature's #define switches the vertex outputs and the
// fragment code that uses them together.
GLuint BuildProgram(const std::string& name, const std::string& prelude, const char* vertex,
                    const char* fragment) {
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, prelude.c_str(), vertex);
    const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, prelude.c_str(), fragment);
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it when the program it is attached to
    // goes away. The program is thus the one object left to manage.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(size_t(std::max(len, 1)));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        // The log has to be read before this, since the program's name is invalid afterwards. This
        // also releases the two marked shaders.
        glDeleteProgram(p);
        throw std::runtime_error(name + " program: " + log.data());
    }
    return p;
}

}  // namespace kx::gl
