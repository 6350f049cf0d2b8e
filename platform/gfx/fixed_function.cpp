/*
 * Emulates Direct3D fixed-function vertex lighting, texture-stage blending, alpha test and fog
 * with GLSL programs, one per combination of the states that change the shader's code. Apply turns
 * the vertex layout, render states, first two texture stages and bound textures into a string of
 * #defines. That string keys variants_, where Find compiles, links and caches each program with
 * its uniform locations. The transform, material and light setters only store values and raise
 * dirty flags, and Apply uploads only the dirty groups, or all of them after a program switch
 * because uniforms live per program. Create fails unless the plainest variant builds, and Apply
 * falls back to that variant when another fails.
 */
#include "platform/gfx/fixed_function.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace gfx {

namespace {

// Matches the size-8 light arrays in the vertex shader; SendLights drops enabled lights beyond
// this many, keeping the lowest indices.
constexpr int kMaxActiveLights = 8;

// The program is built in variants, one per combination of features and texture-stage settings,
// each compiled with #defines that fix them (Defines below), so a draw runs only the code its
// states need.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec4 inDiffuse;
layout(location = 3) in vec4 inSpecular;
layout(location = 4) in vec4 inTex0;
layout(location = 5) in vec4 inTex1;
layout(location = 6) in vec4 inTex2;
layout(location = 7) in vec4 inTex3;

uniform mat4 worldViewProj;
uniform mat4 worldView;
uniform vec4 viewport;
uniform int vertexFlags;
uniform vec4 ambient;
uniform vec4 materialDiffuse;
uniform vec4 materialAmbient;
uniform vec4 materialSpecular;
uniform vec4 materialEmissive;
uniform float materialPower;
uniform ivec4 materialSources;
uniform bool normalizeNormals;
uniform bool localViewer;
uniform int lightCount;
uniform int lightType[8];
uniform vec4 lightDiffuse[8];
uniform vec4 lightSpecular[8];
uniform vec4 lightAmbient[8];
uniform vec3 lightPosition[8];
uniform vec3 lightDirection[8];
uniform float lightRange[8];
uniform vec3 lightAttenuation[8];
uniform vec3 lightSpot[8];
uniform bool rangeFog;

out vec4 vDiffuse;
#if SPECULAR_USED
out vec4 vSpecular;
#endif
out vec2 vTex0;
#if STAGES >= 2
out vec2 vTex1;
#endif
#if FOG
out float vFogDistance;
#endif

vec4 source(int which, vec4 material) {
    if (which == 1 && (vertexFlags & 2) != 0) return inDiffuse;
    if (which == 2 && (vertexFlags & 4) != 0) return inSpecular;
    return material;
}

void main() {
    vTex0 = S0_COORD.xy;
#if STAGES >= 2
    vTex1 = S1_COORD.xy;
#endif
#if PRETRANSFORMED
    float w = inPosition.w > 0.0 ? 1.0 / inPosition.w : 1.0;
    vec2 ndc = vec2((inPosition.x - viewport.x) / viewport.z * 2.0 - 1.0,
                    1.0 - (inPosition.y - viewport.y) / viewport.w * 2.0);
    gl_Position = vec4(ndc, inPosition.z, 1.0) * w;
    vDiffuse = inDiffuse;
#if SPECULAR_USED
    vSpecular = inSpecular;
#endif
#else
    vec4 position = vec4(inPosition.xyz, 1.0);
    gl_Position = worldViewProj * position;
#if LIGHTING || FOG
    vec3 viewPosition = (worldView * position).xyz;
#endif
#if FOG
    vFogDistance = rangeFog ? length(viewPosition) : abs(viewPosition.z);
#endif
#if LIGHTING
    vec4 mDiffuse = source(materialSources.x, materialDiffuse);
    vec4 mSpecular = source(materialSources.y, materialSpecular);
    vec4 mAmbient = source(materialSources.z, materialAmbient);
    vec4 mEmissive = source(materialSources.w, materialEmissive);
    vec3 normal = (vertexFlags & 1) != 0 ? mat3(worldView) * inNormal : vec3(0.0);
    if (normalizeNormals && dot(normal, normal) > 0.0) normal = normalize(normal);
    vec3 toEye = localViewer ? normalize(-viewPosition) : vec3(0.0, 0.0, -1.0);
    vec3 ambientSum = vec3(0.0);
    vec3 diffuseSum = vec3(0.0);
    vec3 specularSum = vec3(0.0);
    for (int i = 0; i < lightCount; ++i) {
        vec3 toLight = -lightDirection[i];
        float attenuation = 1.0;
        if (lightType[i] != 3) {
            vec3 offset = lightPosition[i] - viewPosition;
            float d = length(offset);
            if (d > lightRange[i]) continue;
            toLight = d > 0.0 ? offset / d : vec3(0.0);
            vec3 a = lightAttenuation[i];
            float denominator = a.x + a.y * d + a.z * d * d;
            attenuation = denominator > 0.0 ? 1.0 / denominator : 1.0;
            if (lightType[i] == 2) {
                float rho = dot(-toLight, lightDirection[i]);
                vec3 s = lightSpot[i];
                if (rho <= s.y) attenuation = 0.0;
                else if (rho < s.x) attenuation *= pow((rho - s.y) / max(s.x - s.y, 1e-6), s.z);
            }
        }
        ambientSum += lightAmbient[i].rgb * attenuation;
        float lambert = max(dot(normal, toLight), 0.0);
        diffuseSum += lightDiffuse[i].rgb * lambert * attenuation;
#if SPECULAR
        if (lambert > 0.0) {
            float facing = max(dot(normal, normalize(toLight + toEye)), 0.0);
            float shine = materialPower > 0.0 ? pow(facing, materialPower) : 1.0;
            specularSum += lightSpecular[i].rgb * shine * attenuation;
        }
#endif
    }
    vec3 lit = mEmissive.rgb + mAmbient.rgb * (ambient.rgb + ambientSum) + mDiffuse.rgb * diffuseSum;
    vDiffuse = vec4(clamp(lit, 0.0, 1.0), mDiffuse.a);
#if SPECULAR_USED
    vSpecular = vec4(clamp(mSpecular.rgb * specularSum, 0.0, 1.0), 0.0);
#endif
#else
    vDiffuse = inDiffuse;
#if SPECULAR_USED
    vSpecular = inSpecular;
#endif
#endif
#endif
}
)";

// Arguments decode as Direct3D texture arguments: the low four bits pick diffuse (0), texel (2),
// texture factor (3) or specular (4), and anything else gives the current colour; 16 complements
// and 32 replicates alpha. combine follows the texture-operation numbers, unknown ones returning
// the first argument, and an alpha operation of 1 keeps the incoming alpha. Alpha is rounded to
// 0..255 before the test, e.g. 0.5 becomes 128. Linear fog with start 10 and end 50 at distance 30
// gives f = 0.5, an even mix with the fog colour.
constexpr const char* kFragmentShader = R"(
in vec4 vDiffuse;
#if SPECULAR_USED
in vec4 vSpecular;
#else
const vec4 vSpecular = vec4(0.0);
#endif
in vec2 vTex0;
#if STAGES >= 2
in vec2 vTex1;
#endif
#if FOG
in float vFogDistance;
#endif

uniform sampler2D texture0;
uniform sampler2D texture1;
uniform vec4 textureFactor;
uniform int alphaFunc;
uniform float alphaRef;
uniform int fogMode;
uniform vec3 fogColor;
uniform vec3 fogParams;

out vec4 fragColor;

vec4 argument(int a, vec4 current, vec4 texel) {
    int which = a & 15;
    vec4 v = current;
    if (which == 0) v = vDiffuse;
    else if (which == 2) v = texel;
    else if (which == 3) v = textureFactor;
    else if (which == 4) v = vSpecular;
    if ((a & 16) != 0) v = 1.0 - v;
    if ((a & 32) != 0) v = vec4(v.a);
    return v;
}

vec4 combine(int op, vec4 a0, vec4 a1, vec4 a2, vec4 current, vec4 texel) {
    switch (op) {
    case 2: return a1;
    case 3: return a2;
    case 4: return a1 * a2;
    case 5: return a1 * a2 * 2.0;
    case 6: return a1 * a2 * 4.0;
    case 7: return a1 + a2;
    case 8: return a1 + a2 - 0.5;
    case 9: return (a1 + a2 - 0.5) * 2.0;
    case 10: return a1 - a2;
    case 11: return a1 + a2 - a1 * a2;
    case 12: return mix(a2, a1, vDiffuse.a);
    case 13: return mix(a2, a1, texel.a);
    case 14: return mix(a2, a1, textureFactor.a);
    case 15: return a1 + a2 * (1.0 - texel.a);
    case 16: return mix(a2, a1, current.a);
    case 18: return vec4(a1.rgb + a1.a * a2.rgb, a1.a);
    case 19: return vec4(a1.rgb * a2.rgb + a1.a, a1.a);
    case 20: return vec4((1.0 - a1.a) * a2.rgb + a1.rgb, a1.a);
    case 21: return vec4((1.0 - a1.rgb) * a2.rgb + a1.a, a1.a);
    case 24: return vec4(4.0 * dot(a1.rgb - 0.5, a2.rgb - 0.5));
    case 25: return a0 + a1 * a2;
    case 26: return mix(a2, a1, a0);
    default: return a1;
    }
}

// One texture stage: its colour and alpha operations on the current colour.
vec4 stage(ivec4 c, ivec4 a, vec4 current, vec4 texel) {
    vec4 color = combine(c.x, argument(c.w, current, texel), argument(c.y, current, texel),
                         argument(c.z, current, texel), current, texel);
    float alpha = current.a;
    if (a.x != 1)
        alpha = combine(a.x, argument(a.w, current, texel), argument(a.y, current, texel),
                        argument(a.z, current, texel), current, texel).a;
    return clamp(vec4(color.rgb, alpha), 0.0, 1.0);
}

bool passes(int func, float value, float reference) {
    switch (func) {
    case 1: return false;
    case 2: return value < reference;
    case 3: return value == reference;
    case 4: return value <= reference;
    case 5: return value > reference;
    case 6: return value != reference;
    case 7: return value >= reference;
    default: return true;
    }
}

void main() {
    vec4 current = vDiffuse;
#if STAGES >= 1
    current = stage(S0_COLOR, S0_ALPHA, current, S0_TEXEL);
#endif
#if STAGES >= 2
    current = stage(S1_COLOR, S1_ALPHA, current, S1_TEXEL);
#endif
#if SPECULAR
    current.rgb = min(current.rgb + vSpecular.rgb, vec3(1.0));
#endif
#if ALPHA_TEST
    if (!passes(alphaFunc, floor(current.a * 255.0 + 0.5), alphaRef)) discard;
#endif
#if FOG
    float d = vFogDistance;
    float f = 1.0;
    if (fogMode == 3) f = (fogParams.y - d) / max(fogParams.y - fogParams.x, 1e-6);
    else if (fogMode == 1) f = exp(-fogParams.z * d);
    else if (fogMode == 2) f = exp(-(fogParams.z * d) * (fogParams.z * d));
    current.rgb = mix(fogColor, current.rgb, clamp(f, 0.0, 1.0));
#endif
    fragColor = current;
}
)";

// The define block is passed as the first source string so its #version line opens the shader. On
// a failed compile the log, cut to 2048 bytes, goes to stderr, the shader is deleted and 0 is
// returned.
GLuint Compile(GLenum kind, const char* defines, const char* text) {
    GLuint shader = glCreateShader(kind);
    const char* parts[2] = {defines, text};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        std::fprintf(stderr, "fixed-function shader: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

using Rows = std::array<float, 16>;

// Row-vector product: a point goes through a first, then b.
Rows Multiply(const Rows& a, const Rows& b) {
    // Entry (r, c) dots row r of a with column c of b over row-major arrays, giving the world,
    // view, projection order SendTransforms relies on.
    Rows out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = a[r * 4 + 0] * b[0 * 4 + c] + a[r * 4 + 1] * b[1 * 4 + c] +
                             a[r * 4 + 2] * b[2 * 4 + c] + a[r * 4 + 3] * b[3 * 4 + c];
    return out;
}

// Indices 0, 5, 10 and 15 are the diagonal of a row-major 4x4.
Rows Identity() {
    Rows m{};
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    return m;
}

// Row vector (x, y, z, w) times the matrix, keeping the first three columns: w = 1 adds the
// translation row at 12..14 for points, and w = 0 drops it for directions.
void Transform(const Rows& m, const Vector& v, float w, float out[3]) {
    for (int c = 0; c < 3; ++c) out[c] = v.x * m[c] + v.y * m[4 + c] + v.z * m[8 + c] + w * m[12 + c];
}

// Unpacks ARGB bytes into RGBA floats: 0xFF8040C0 gives red 128/255, green 64/255, blue 192/255
// and alpha 1.
void Color(const DWORD color, float out[4]) {
    out[0] = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(color & 0xFF) / 255.0f;
    out[3] = static_cast<float>(color >> 24) / 255.0f;
}

// Fog start, end and density are stored in DWORD states as float bit patterns; memcpy reinterprets
// them, e.g. 0x3F800000 gives 1.0.
float AsFloat(DWORD bits) {
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// The #defines of the variant that the states ask for; they are the variant's key too.
std::string Defines(const VertexLayout& layout, const DWORD* rs,
                    const std::array<std::array<DWORD, 33>, 8>& stages, uint32_t stageTextures) {
    const bool pretransformed = layout.pretransformed;
    bool fog = false;
    if (!pretransformed && rs[D3DRS_FOGENABLE]) {
        // Fog follows the table mode, else the vertex mode; screen-space vertices have none.
        const DWORD mode = rs[D3DRS_FOGTABLEMODE] ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
        // Only the EXP through LINEAR modes turn fog on; NONE or any other number leaves FOG at 0
        // even with fog enabled.
        fog = mode >= D3DFOG_EXP && mode <= D3DFOG_LINEAR;
    }
    // Counts leading stages up to the first disabled one, capped at two. If stage 0 is disabled,
    // STAGES is 0 and the output is the vertex diffuse colour; stages from 2 up are never applied.
    unsigned active = 0;
    while (active < 2 && stages[active][D3DTSS_COLOROP] != D3DTOP_DISABLE) ++active;
    // The specular colour is passed on only when something reads it.
    bool specularUsed = rs[D3DRS_SPECULARENABLE] != 0;
    // An active stage whose argument source (low four bits) is specular also forces the specular
    // varying, even with SPECULARENABLE off.
    for (unsigned s = 0; s < active; ++s)
        for (DWORD arg : {D3DTSS_COLORARG0, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAARG0,
                          D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2})
            if ((stages[s][arg] & 15) == D3DTA_SPECULAR) specularUsed = true;
    char text[768];
    int length = std::snprintf(
        text, sizeof(text),
        "#version 330 core\n#define PRETRANSFORMED %d\n#define LIGHTING %d\n#define SPECULAR %d\n"
        "#define FOG %d\n#define ALPHA_TEST %d\n#define STAGES %u\n#define SPECULAR_USED %d\n",
        pretransformed ? 1 : 0, (!pretransformed && rs[D3DRS_LIGHTING]) ? 1 : 0,
        rs[D3DRS_SPECULARENABLE] ? 1 : 0, fog ? 1 : 0, rs[D3DRS_ALPHATESTENABLE] ? 1 : 0, active,
        specularUsed ? 1 : 0);
    // Both stages are always written because the vertex shader reads S0_COORD in every variant;
    // the fragment shader reads the S1 macros only when STAGES is at least 2.
    for (unsigned s = 0; s < 2; ++s) {
        const auto& st = stages[s];
        const bool used = s < active;
        // Only the low 16 bits of TEXCOORDINDEX pick a set, capped at 3 because the inputs stop at
        // inTex3; 0x00010005 gives 5, then 3.
        const unsigned set = std::min<DWORD>(st[D3DTSS_TEXCOORDINDEX] & 0xFFFF, 3);
        // An unused stage is all zeros, so its settings make no variants of their own.
        auto field = [&](DWORD state, DWORD mask) { return used ? st[state] & mask : 0u; };
        // Operation and arguments are masked to their fields, so any number a script sets
        // gives a valid define.
        length += std::snprintf(
            text + length, sizeof(text) - static_cast<size_t>(length),
            "#define S%u_COORD inTex%u\n#define S%u_TEXEL %s\n"
            "#define S%u_COLOR ivec4(%u, %u, %u, %u)\n#define S%u_ALPHA ivec4(%u, %u, %u, %u)\n",
            s, used ? set : 0, s,
            (used && (stageTextures & (1u << s))) ? (s == 0 ? "texture(texture0, vTex0)" : "texture(texture1, vTex1)")
                                                  : "vec4(1.0)",
            s, field(D3DTSS_COLOROP, 0x1F), field(D3DTSS_COLORARG1, 0x3F),
            field(D3DTSS_COLORARG2, 0x3F), field(D3DTSS_COLORARG0, 0x3F), s,
            field(D3DTSS_ALPHAOP, 0x1F), field(D3DTSS_ALPHAARG1, 0x3F),
            field(D3DTSS_ALPHAARG2, 0x3F), field(D3DTSS_ALPHAARG0, 0x3F));
    }
    // snprintf reports the length it wanted, so the string is capped at the buffer size less its
    // terminator.
    return std::string(text, static_cast<size_t>(std::min<int>(length, sizeof(text) - 1)));
}

// Both stages compile from the same key, so their varyings and #if blocks agree. The shaders are
// flagged for deletion after linking while the program keeps them. Any failure returns 0.
GLuint Link(const std::string& key) {
    const char* defines = key.c_str();
    GLuint vertex = Compile(GL_VERTEX_SHADER, defines, kVertexShader);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, defines, kFragmentShader);
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        std::fprintf(stderr, "fixed-function program: %s\n", log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace

// World, view, projection, extra world and texture matrices all start as identity. A null return
// means the GL context cannot build even the simplest variant.
std::unique_ptr<FixedFunction> FixedFunction::Create() {
    std::unique_ptr<FixedFunction> ff(new FixedFunction);
    ff->world_ = ff->view_ = ff->projection_ = Identity();
    for (auto& m : ff->extraWorlds_) m = Identity();
    for (auto& m : ff->textureTransforms_) m = Identity();
    // Every state combination compiles from the same text; the plainest one proves it does.
    if (!ff->Find(ff->PlainKey())) return nullptr;
    return ff;
}

// Keys that failed to link are kept with program 0, which glDeleteProgram ignores.
FixedFunction::~FixedFunction() {
    for (auto& entry : variants_) glDeleteProgram(entry.second.program);
}

// All render states are zero, every stage is disabled and no textures are bound: no lighting, fog
// or alpha test, and STAGES 0.
std::string FixedFunction::PlainKey() {
    std::array<DWORD, kRenderStateSlots> states{};
    std::array<std::array<DWORD, 33>, 8> stages{};
    for (auto& stage : stages) stage[D3DTSS_COLOROP] = D3DTOP_DISABLE;
    return Defines(VertexLayout{}, states.data(), stages, 0);
}

// A key that failed once stays in the map with program 0 and returns null at once, so a bad
// combination is not recompiled on every draw.
FixedFunction::Variant* FixedFunction::Find(const std::string& key) {
    auto found = variants_.find(key);
    if (found != variants_.end()) return found->second.program ? &found->second : nullptr;
    Variant& v = variants_[key];
    v.program = Link(key);
    if (!v.program) return nullptr;
    // Uniforms compiled out of a variant get location -1, and GL ignores uploads to -1, so the
    // Send methods can write every field.
    auto at = [&](const char* name) { return glGetUniformLocation(v.program, name); };
    Locations& l = v.at;
    l.worldViewProj = at("worldViewProj");
    l.worldView = at("worldView");
    l.viewport = at("viewport");
    l.vertexFlags = at("vertexFlags");
    l.ambient = at("ambient");
    l.materialDiffuse = at("materialDiffuse");
    l.materialAmbient = at("materialAmbient");
    l.materialSpecular = at("materialSpecular");
    l.materialEmissive = at("materialEmissive");
    l.materialPower = at("materialPower");
    l.materialSources = at("materialSources");
    l.normalizeNormals = at("normalizeNormals");
    l.localViewer = at("localViewer");
    l.lightCount = at("lightCount");
    l.lightType = at("lightType");
    l.lightDiffuse = at("lightDiffuse");
    l.lightSpecular = at("lightSpecular");
    l.lightAmbient = at("lightAmbient");
    l.lightPosition = at("lightPosition");
    l.lightDirection = at("lightDirection");
    l.lightRange = at("lightRange");
    l.lightAttenuation = at("lightAttenuation");
    l.lightSpot = at("lightSpot");
    l.textureFactor = at("textureFactor");
    l.alphaFunc = at("alphaFunc");
    l.alphaRef = at("alphaRef");
    l.fogMode = at("fogMode");
    l.fogColor = at("fogColor");
    l.fogParams = at("fogParams");
    l.rangeFog = at("rangeFog");
    // Sampler uniforms need the program bound; texture0 reads unit 0 and texture1 reads unit 1.
    glUseProgram(v.program);
    glUniform1i(at("texture0"), 0);
    glUniform1i(at("texture1"), 1);
    current_ = false;  // the caller makes its variant current again
    return &v;
}

// Unknown transform kinds return false and change nothing. Extra world and texture matrices are
// stored and can be read back, but only world, view and projection reach the shader, in
// SendTransforms.
bool FixedFunction::SetTransform(D3DTRANSFORMSTATETYPE state, const float* matrix) {
    Rows* target = nullptr;
    if (state == D3DTS_VIEW) target = &view_;
    else if (state == D3DTS_PROJECTION) target = &projection_;
    else if (state == D3DTS_WORLD) target = &world_;
    else if (state >= D3DTS_WORLD1 && state <= D3DTS_WORLD3) target = &extraWorlds_[state - D3DTS_WORLD1];
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        target = &textureTransforms_[state - D3DTS_TEXTURE0];
    if (!target) return false;
    // The 16 floats are copied in the caller's row-major order, which is how Multiply and
    // Transform read them.
    std::memcpy(target->data(), matrix, sizeof(float) * 16);
    transformsDirty_ = true;
    if (state == D3DTS_VIEW) lightsDirty_ = true;  // lights are sent in view space
    return true;
}

bool FixedFunction::GetTransform(D3DTRANSFORMSTATETYPE state, float* matrix) const {
    const Rows* source = nullptr;
    if (state == D3DTS_VIEW) source = &view_;
    else if (state == D3DTS_PROJECTION) source = &projection_;
    else if (state == D3DTS_WORLD) source = &world_;
    else if (state >= D3DTS_WORLD1 && state <= D3DTS_WORLD3) source = &extraWorlds_[state - D3DTS_WORLD1];
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        source = &textureTransforms_[state - D3DTS_TEXTURE0];
    if (!source) return false;
    std::memcpy(matrix, source->data(), sizeof(float) * 16);
    return true;
}

// The material is uploaded by SendLights, so it raises the lights flag.
void FixedFunction::SetMaterial(const Material& material) {
    material_ = material;
    lightsDirty_ = true;
}

// An index past the end grows the list, and the slots in between stay unset. Setting a light keeps
// its current enable flag.
bool FixedFunction::SetLight(DWORD index, const Light& light) {
    if (index >= lights_.size()) lights_.resize(index + 1);
    lights_[index].light = light;
    lights_[index].set = true;
    lightsDirty_ = true;
    return true;
}

// Slots that were only created by growing the list count as absent.
bool FixedFunction::GetLight(DWORD index, Light* light) const {
    if (index >= lights_.size() || !lights_[index].set) return false;
    *light = lights_[index].light;
    return true;
}

// Grows the list like SetLight, so any index can be enabled.
bool FixedFunction::LightEnable(DWORD index, BOOL enable) {
    if (index >= lights_.size()) lights_.resize(index + 1);
    LightSlot& slot = lights_[index];
    if (!slot.set) {
        // A light enabled before it was set is a white directional light along +z.
        slot.light = Light{};
        slot.light.Type = D3DLIGHT_DIRECTIONAL;
        slot.light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        slot.light.Direction = {0.0f, 0.0f, 1.0f};
        slot.set = true;
    }
    slot.enabled = enable != FALSE;
    lightsDirty_ = true;
    return true;
}

bool FixedFunction::GetLightEnable(DWORD index, BOOL* enable) const {
    if (index >= lights_.size() || !lights_[index].set) return false;
    *enable = lights_[index].enabled ? TRUE : FALSE;
    return true;
}

// Built on the CPU in row-vector order: world, then view, then projection.
void FixedFunction::SendTransforms() {
    const Rows worldView = Multiply(world_, view_);
    const Rows worldViewProj = Multiply(worldView, projection_);
    // Row-major rows uploaded as OpenGL columns: the shader's matrix * vector is vector x matrix.
    glUniformMatrix4fv(active_->at.worldViewProj, 1, GL_FALSE, worldViewProj.data());
    if (active_->at.worldView >= 0)
        glUniformMatrix4fv(active_->at.worldView, 1, GL_FALSE, worldView.data());
}

// Only enabled lights are sent, packed in index order into the first slots, so shader slot i need
// not equal the light's index.
void FixedFunction::SendLights() {
    glUniform4fv(active_->at.materialDiffuse, 1, &material_.Diffuse.r);
    glUniform4fv(active_->at.materialAmbient, 1, &material_.Ambient.r);
    glUniform4fv(active_->at.materialSpecular, 1, &material_.Specular.r);
    glUniform4fv(active_->at.materialEmissive, 1, &material_.Emissive.r);
    glUniform1f(active_->at.materialPower, material_.Power);
    int count = 0;
    GLint types[kMaxActiveLights] = {};
    float diffuse[kMaxActiveLights][4] = {}, specular[kMaxActiveLights][4] = {},
          ambient[kMaxActiveLights][4] = {};
    float position[kMaxActiveLights][3] = {}, direction[kMaxActiveLights][3] = {};
    float range[kMaxActiveLights] = {}, attenuation[kMaxActiveLights][3] = {},
          spot[kMaxActiveLights][3] = {};
    for (const LightSlot& slot : lights_) {
        if (!slot.enabled || count == kMaxActiveLights) continue;
        const Light& l = slot.light;
        types[count] = static_cast<GLint>(l.Type);
        std::memcpy(diffuse[count], &l.Diffuse, sizeof(float) * 4);
        std::memcpy(specular[count], &l.Specular, sizeof(float) * 4);
        std::memcpy(ambient[count], &l.Ambient, sizeof(float) * 4);
        // The shader lights in view space, so positions and directions go through view_; this is
        // why SetTransform marks lights dirty when the view changes.
        Transform(view_, l.Position, 1.0f, position[count]);
        Transform(view_, l.Direction, 0.0f, direction[count]);
        float* d = direction[count];
        // The direction is renormalised after the view transform; a zero direction stays zero.
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (length > 0.0f)
            for (int c = 0; c < 3; ++c) d[c] /= length;
        range[count] = l.Range;
        attenuation[count][0] = l.Attenuation0;
        attenuation[count][1] = l.Attenuation1;
        attenuation[count][2] = l.Attenuation2;
        // Theta and Phi are full cone angles, so their halves are used: a Theta of 1.0 radian
        // gives cos 0.5 = 0.878, the cosine at or above which the shader gives full light.
        spot[count][0] = std::cos(l.Theta * 0.5f);
        spot[count][1] = std::cos(l.Phi * 0.5f);
        spot[count][2] = l.Falloff;
        ++count;
    }
    glUniform1i(active_->at.lightCount, count);
    // With no lights only the count is sent; the arrays keep older values that the shader loop
    // never reads.
    if (count == 0) return;
    glUniform1iv(active_->at.lightType, count, types);
    glUniform4fv(active_->at.lightDiffuse, count, &diffuse[0][0]);
    glUniform4fv(active_->at.lightSpecular, count, &specular[0][0]);
    glUniform4fv(active_->at.lightAmbient, count, &ambient[0][0]);
    glUniform3fv(active_->at.lightPosition, count, &position[0][0]);
    glUniform3fv(active_->at.lightDirection, count, &direction[0][0]);
    glUniform1fv(active_->at.lightRange, count, range);
    glUniform3fv(active_->at.lightAttenuation, count, &attenuation[0][0]);
    glUniform3fv(active_->at.lightSpot, count, &spot[0][0]);
}

// Uploads every uniform that depends on render states, whichever ones the variant uses.
void FixedFunction::SendStates(const DWORD* rs) {
    float color[4];
    Color(rs[D3DRS_AMBIENT], color);
    glUniform4fv(active_->at.ambient, 1, color);
    const bool colorVertex = rs[D3DRS_COLORVERTEX] != 0;
    // With COLORVERTEX off every source is 0, so the material colour is used; 1 takes the vertex
    // diffuse and 2 the vertex specular, when the layout has them.
    auto source = [&](DWORD state) { return colorVertex ? static_cast<GLint>(rs[state]) : 0; };
    glUniform4i(active_->at.materialSources, source(D3DRS_DIFFUSEMATERIALSOURCE),
                source(D3DRS_SPECULARMATERIALSOURCE), source(D3DRS_AMBIENTMATERIALSOURCE),
                source(D3DRS_EMISSIVEMATERIALSOURCE));
    glUniform1i(active_->at.normalizeNormals, rs[D3DRS_NORMALIZENORMALS] ? 1 : 0);
    glUniform1i(active_->at.localViewer, rs[D3DRS_LOCALVIEWER] ? 1 : 0);
    Color(rs[D3DRS_TEXTUREFACTOR], color);
    glUniform4fv(active_->at.textureFactor, 1, color);
    glUniform1i(active_->at.alphaFunc, static_cast<GLint>(rs[D3DRS_ALPHAFUNC]));
    // ALPHAREF is an 8-bit reference, matched by the shader rounding alpha to 0..255.
    glUniform1f(active_->at.alphaRef, static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF));
    Color(rs[D3DRS_FOGCOLOR], color);
    glUniform3fv(active_->at.fogColor, 1, color);
    glUniform3f(active_->at.fogParams, AsFloat(rs[D3DRS_FOGSTART]), AsFloat(rs[D3DRS_FOGEND]),
                AsFloat(rs[D3DRS_FOGDENSITY]));
    glUniform1i(active_->at.rangeFog, rs[D3DRS_RANGEFOGENABLE] ? 1 : 0);
    // The same choice as in Defines: the table mode when it is non-zero, else the vertex mode.
    glUniform1i(active_->at.fogMode, static_cast<GLint>(
        rs[D3DRS_FOGTABLEMODE] ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE]));
}

void FixedFunction::Apply(const VertexLayout& layout, const DWORD* renderStates,
                          const std::array<std::array<DWORD, 33>, 8>& stageStates,
                          uint32_t stageTextures, const Viewport& viewport) {
    // Bits: 1 normal, 2 diffuse, 4 specular, 8 pretransformed. Bit 8 only takes part in change
    // detection, since the shader gets it as a define.
    const int layoutFlags = (layout.hasNormal ? 1 : 0) | (layout.hasDiffuse ? 2 : 0) |
                            (layout.hasSpecular ? 4 : 0) | (layout.pretransformed ? 8 : 0);
    // The key is rebuilt only when something that feeds it may have changed, so unchanged draws
    // skip the string work.
    if (statesDirty_ || layoutFlags != lastLayoutFlags_ || stageTextures != lastStageTextures_ ||
        !active_) {
        std::string key = Defines(layout, renderStates, stageStates, stageTextures);
        // A rebuilt key can still name the active program, e.g. when a changed state is not part
        // of the key; then only the dirty groups are sent below.
        if (key != activeKey_ || !active_) {
            Variant* variant = Find(key);
            if (!variant) {
                // A variant that fails falls back to the plain one; if even that fails, Apply
                // returns with active_ unchanged.
                key = PlainKey();
                variant = Find(key);
            }
            if (!variant) return;
            // Uniforms belong to each program: the new one gets everything.
            active_ = variant;
            activeKey_ = std::move(key);
            current_ = false;
            transformsDirty_ = lightsDirty_ = statesDirty_ = viewportDirty_ = true;
            // -1 never equals a real set of flags, so vertexFlags is sent to the new program
            // below.
            lastLayoutFlags_ = -1;
        }
        lastStageTextures_ = stageTextures;
    }
    // Find binds each newly linked program and clears current_, so the active program is bound
    // again here.
    if (!current_) {
        glUseProgram(active_->program);
        current_ = true;
    }
    const Locations& at = active_->at;
    if (layoutFlags != lastLayoutFlags_) {
        glUniform1i(at.vertexFlags, layoutFlags & 7);
        lastLayoutFlags_ = layoutFlags;
    }
    if (statesDirty_) {
        SendStates(renderStates);
        statesDirty_ = false;
    }
    if (transformsDirty_) {
        SendTransforms();
        transformsDirty_ = false;
    }
    if (lightsDirty_) {
        // Variants without lighting have no lightCount, so the upload is skipped but the flag is
        // still cleared; switching to a lighting variant raises it again.
        if (active_->at.lightCount >= 0) SendLights();
        lightsDirty_ = false;
    }
    if (viewportDirty_) {
        // The viewport lets the vertex shader map pretransformed screen coordinates to clip space.
        glUniform4f(at.viewport, static_cast<float>(viewport.X), static_cast<float>(viewport.Y),
                    static_cast<float>(viewport.Width), static_cast<float>(viewport.Height));
        viewportDirty_ = false;
    }
}

}  // namespace gfx
