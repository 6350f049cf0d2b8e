#include "platform/gfx/fixed_function.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace gfx {

namespace {

constexpr int kMaxActiveLights = 8;

constexpr const char* kVertexShader = R"(#version 330 core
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
uniform bool pretransformed;
uniform vec4 viewport;
uniform int vertexFlags;
uniform bool lighting;
uniform vec4 ambient;
uniform vec4 materialDiffuse;
uniform vec4 materialAmbient;
uniform vec4 materialSpecular;
uniform vec4 materialEmissive;
uniform float materialPower;
uniform ivec4 materialSources;
uniform bool normalizeNormals;
uniform bool localViewer;
uniform bool specularEnable;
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
uniform ivec2 stageTexCoord;
uniform bool rangeFog;

out vec4 vDiffuse;
out vec4 vSpecular;
out vec2 vTex0;
out vec2 vTex1;
out float vFogDistance;

vec4 texSet(int set) {
    if (set == 1) return inTex1;
    if (set == 2) return inTex2;
    if (set == 3) return inTex3;
    return inTex0;
}

vec4 source(int which, vec4 material) {
    if (which == 1 && (vertexFlags & 2) != 0) return inDiffuse;
    if (which == 2 && (vertexFlags & 4) != 0) return inSpecular;
    return material;
}

void main() {
    vTex0 = texSet(stageTexCoord.x).xy;
    vTex1 = texSet(stageTexCoord.y).xy;
    if (pretransformed) {
        float w = inPosition.w > 0.0 ? 1.0 / inPosition.w : 1.0;
        vec2 ndc = vec2((inPosition.x - viewport.x) / viewport.z * 2.0 - 1.0,
                        1.0 - (inPosition.y - viewport.y) / viewport.w * 2.0);
        gl_Position = vec4(ndc, inPosition.z, 1.0) * w;
        vDiffuse = inDiffuse;
        vSpecular = inSpecular;
        vFogDistance = 0.0;
        return;
    }
    vec4 position = vec4(inPosition.xyz, 1.0);
    gl_Position = worldViewProj * position;
    vec3 viewPosition = (worldView * position).xyz;
    vFogDistance = rangeFog ? length(viewPosition) : abs(viewPosition.z);
    if (!lighting) {
        vDiffuse = inDiffuse;
        vSpecular = inSpecular;
        return;
    }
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
        if (specularEnable && lambert > 0.0) {
            float facing = max(dot(normal, normalize(toLight + toEye)), 0.0);
            float shine = materialPower > 0.0 ? pow(facing, materialPower) : 1.0;
            specularSum += lightSpecular[i].rgb * shine * attenuation;
        }
    }
    vec3 lit = mEmissive.rgb + mAmbient.rgb * (ambient.rgb + ambientSum) + mDiffuse.rgb * diffuseSum;
    vDiffuse = vec4(clamp(lit, 0.0, 1.0), mDiffuse.a);
    vSpecular = vec4(clamp(mSpecular.rgb * specularSum, 0.0, 1.0), 0.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec4 vDiffuse;
in vec4 vSpecular;
in vec2 vTex0;
in vec2 vTex1;
in float vFogDistance;

uniform sampler2D texture0;
uniform sampler2D texture1;
uniform ivec4 stageColor[2];
uniform ivec4 stageAlpha[2];
uniform ivec2 stageTexture;
uniform vec4 textureFactor;
uniform bool specularEnable;
uniform bool alphaTest;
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
    case 24: return vec4(4.0 * dot(a1.rgb - 0.5, a2.rgb - 0.5));
    case 25: return a0 + a1 * a2;
    case 26: return mix(a2, a1, a0);
    default: return a1;
    }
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
    for (int s = 0; s < 2; ++s) {
        ivec4 c = stageColor[s];
        if (c.x == 1) break;
        vec4 texel = vec4(1.0);
        if (stageTexture[s] != 0) texel = s == 0 ? texture(texture0, vTex0) : texture(texture1, vTex1);
        vec4 color = combine(c.x, argument(c.w, current, texel), argument(c.y, current, texel),
                             argument(c.z, current, texel), current, texel);
        ivec4 a = stageAlpha[s];
        float alpha = current.a;
        if (a.x != 1)
            alpha = combine(a.x, argument(a.w, current, texel), argument(a.y, current, texel),
                            argument(a.z, current, texel), current, texel).a;
        current = clamp(vec4(color.rgb, alpha), 0.0, 1.0);
    }
    if (specularEnable) current.rgb = min(current.rgb + vSpecular.rgb, vec3(1.0));
    if (alphaTest && !passes(alphaFunc, floor(current.a * 255.0 + 0.5), alphaRef)) discard;
    if (fogMode != 0) {
        float d = vFogDistance;
        float f = 1.0;
        if (fogMode == 3) f = (fogParams.y - d) / max(fogParams.y - fogParams.x, 1e-6);
        else if (fogMode == 1) f = exp(-fogParams.z * d);
        else if (fogMode == 2) f = exp(-(fogParams.z * d) * (fogParams.z * d));
        current.rgb = mix(fogColor, current.rgb, clamp(f, 0.0, 1.0));
    }
    fragColor = current;
}
)";

GLuint Compile(GLenum kind, const char* text) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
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
    Rows out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = a[r * 4 + 0] * b[0 * 4 + c] + a[r * 4 + 1] * b[1 * 4 + c] +
                             a[r * 4 + 2] * b[2 * 4 + c] + a[r * 4 + 3] * b[3 * 4 + c];
    return out;
}

Rows Identity() {
    Rows m{};
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    return m;
}

void Transform(const Rows& m, const Vector& v, float w, float out[3]) {
    for (int c = 0; c < 3; ++c) out[c] = v.x * m[c] + v.y * m[4 + c] + v.z * m[8 + c] + w * m[12 + c];
}

void Color(const DWORD color, float out[4]) {
    out[0] = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(color & 0xFF) / 255.0f;
    out[3] = static_cast<float>(color >> 24) / 255.0f;
}

float AsFloat(DWORD bits) {
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

}  // namespace

std::unique_ptr<FixedFunction> FixedFunction::Create() {
    GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return nullptr;
    }
    std::unique_ptr<FixedFunction> ff(new FixedFunction);
    ff->program_ = glCreateProgram();
    glAttachShader(ff->program_, vertex);
    glAttachShader(ff->program_, fragment);
    glLinkProgram(ff->program_);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(ff->program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(ff->program_, sizeof(log), nullptr, log);
        std::fprintf(stderr, "fixed-function program: %s\n", log);
        return nullptr;
    }
    ff->world_ = ff->view_ = ff->projection_ = Identity();
    for (auto& m : ff->extraWorlds_) m = Identity();
    for (auto& m : ff->textureTransforms_) m = Identity();

    Locations& at = ff->at_;
    const FixedFunction& f = *ff;
    at.worldViewProj = f.Location("worldViewProj");
    at.worldView = f.Location("worldView");
    at.pretransformed = f.Location("pretransformed");
    at.viewport = f.Location("viewport");
    at.vertexFlags = f.Location("vertexFlags");
    at.lighting = f.Location("lighting");
    at.ambient = f.Location("ambient");
    at.materialDiffuse = f.Location("materialDiffuse");
    at.materialAmbient = f.Location("materialAmbient");
    at.materialSpecular = f.Location("materialSpecular");
    at.materialEmissive = f.Location("materialEmissive");
    at.materialPower = f.Location("materialPower");
    at.materialSources = f.Location("materialSources");
    at.normalizeNormals = f.Location("normalizeNormals");
    at.localViewer = f.Location("localViewer");
    at.specularEnable = f.Location("specularEnable");
    at.lightCount = f.Location("lightCount");
    at.lightType = f.Location("lightType");
    at.lightDiffuse = f.Location("lightDiffuse");
    at.lightSpecular = f.Location("lightSpecular");
    at.lightAmbient = f.Location("lightAmbient");
    at.lightPosition = f.Location("lightPosition");
    at.lightDirection = f.Location("lightDirection");
    at.lightRange = f.Location("lightRange");
    at.lightAttenuation = f.Location("lightAttenuation");
    at.lightSpot = f.Location("lightSpot");
    at.stageColor = f.Location("stageColor");
    at.stageAlpha = f.Location("stageAlpha");
    at.stageTexCoord = f.Location("stageTexCoord");
    at.stageTexture = f.Location("stageTexture");
    at.textureFactor = f.Location("textureFactor");
    at.alphaTest = f.Location("alphaTest");
    at.alphaFunc = f.Location("alphaFunc");
    at.alphaRef = f.Location("alphaRef");
    at.fogMode = f.Location("fogMode");
    at.fogColor = f.Location("fogColor");
    at.fogParams = f.Location("fogParams");
    at.rangeFog = f.Location("rangeFog");
    glUseProgram(ff->program_);
    glUniform1i(f.Location("texture0"), 0);
    glUniform1i(f.Location("texture1"), 1);
    ff->current_ = true;
    return ff;
}

FixedFunction::~FixedFunction() {
    if (program_) glDeleteProgram(program_);
}

GLint FixedFunction::Location(const char* name) const {
    return glGetUniformLocation(program_, name);
}

bool FixedFunction::SetTransform(D3DTRANSFORMSTATETYPE state, const float* matrix) {
    Rows* target = nullptr;
    if (state == D3DTS_VIEW) target = &view_;
    else if (state == D3DTS_PROJECTION) target = &projection_;
    else if (state == D3DTS_WORLD) target = &world_;
    else if (state >= D3DTS_WORLD1 && state <= D3DTS_WORLD3) target = &extraWorlds_[state - D3DTS_WORLD1];
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        target = &textureTransforms_[state - D3DTS_TEXTURE0];
    if (!target) return false;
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

void FixedFunction::SetMaterial(const Material& material) {
    material_ = material;
    lightsDirty_ = true;
}

bool FixedFunction::SetLight(DWORD index, const Light& light) {
    if (index >= lights_.size()) lights_.resize(index + 1);
    lights_[index].light = light;
    lights_[index].set = true;
    lightsDirty_ = true;
    return true;
}

bool FixedFunction::GetLight(DWORD index, Light* light) const {
    if (index >= lights_.size() || !lights_[index].set) return false;
    *light = lights_[index].light;
    return true;
}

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

void FixedFunction::SendTransforms() {
    const Rows worldView = Multiply(world_, view_);
    const Rows worldViewProj = Multiply(worldView, projection_);
    // Row-major rows uploaded as OpenGL columns: the shader's matrix * vector is vector x matrix.
    glUniformMatrix4fv(at_.worldViewProj, 1, GL_FALSE, worldViewProj.data());
    glUniformMatrix4fv(at_.worldView, 1, GL_FALSE, worldView.data());
}

void FixedFunction::SendLights() {
    glUniform4fv(at_.materialDiffuse, 1, &material_.Diffuse.r);
    glUniform4fv(at_.materialAmbient, 1, &material_.Ambient.r);
    glUniform4fv(at_.materialSpecular, 1, &material_.Specular.r);
    glUniform4fv(at_.materialEmissive, 1, &material_.Emissive.r);
    glUniform1f(at_.materialPower, material_.Power);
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
        Transform(view_, l.Position, 1.0f, position[count]);
        Transform(view_, l.Direction, 0.0f, direction[count]);
        float* d = direction[count];
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (length > 0.0f)
            for (int c = 0; c < 3; ++c) d[c] /= length;
        range[count] = l.Range;
        attenuation[count][0] = l.Attenuation0;
        attenuation[count][1] = l.Attenuation1;
        attenuation[count][2] = l.Attenuation2;
        spot[count][0] = std::cos(l.Theta * 0.5f);
        spot[count][1] = std::cos(l.Phi * 0.5f);
        spot[count][2] = l.Falloff;
        ++count;
    }
    glUniform1i(at_.lightCount, count);
    if (count == 0) return;
    glUniform1iv(at_.lightType, count, types);
    glUniform4fv(at_.lightDiffuse, count, &diffuse[0][0]);
    glUniform4fv(at_.lightSpecular, count, &specular[0][0]);
    glUniform4fv(at_.lightAmbient, count, &ambient[0][0]);
    glUniform3fv(at_.lightPosition, count, &position[0][0]);
    glUniform3fv(at_.lightDirection, count, &direction[0][0]);
    glUniform1fv(at_.lightRange, count, range);
    glUniform3fv(at_.lightAttenuation, count, &attenuation[0][0]);
    glUniform3fv(at_.lightSpot, count, &spot[0][0]);
}

void FixedFunction::SendStates(const DWORD* rs,
                               const std::array<std::array<DWORD, 33>, 8>& stages) {
    glUniform1i(at_.lighting, rs[D3DRS_LIGHTING] ? 1 : 0);
    float color[4];
    Color(rs[D3DRS_AMBIENT], color);
    glUniform4fv(at_.ambient, 1, color);
    const bool colorVertex = rs[D3DRS_COLORVERTEX] != 0;
    auto source = [&](DWORD state) { return colorVertex ? static_cast<GLint>(rs[state]) : 0; };
    glUniform4i(at_.materialSources, source(D3DRS_DIFFUSEMATERIALSOURCE),
                source(D3DRS_SPECULARMATERIALSOURCE), source(D3DRS_AMBIENTMATERIALSOURCE),
                source(D3DRS_EMISSIVEMATERIALSOURCE));
    glUniform1i(at_.normalizeNormals, rs[D3DRS_NORMALIZENORMALS] ? 1 : 0);
    glUniform1i(at_.localViewer, rs[D3DRS_LOCALVIEWER] ? 1 : 0);
    glUniform1i(at_.specularEnable, rs[D3DRS_SPECULARENABLE] ? 1 : 0);
    GLint colorOps[8], alphaOps[8];
    for (int s = 0; s < 2; ++s) {
        const auto& st = stages[static_cast<size_t>(s)];
        colorOps[s * 4 + 0] = static_cast<GLint>(st[D3DTSS_COLOROP]);
        colorOps[s * 4 + 1] = static_cast<GLint>(st[D3DTSS_COLORARG1]);
        colorOps[s * 4 + 2] = static_cast<GLint>(st[D3DTSS_COLORARG2]);
        colorOps[s * 4 + 3] = static_cast<GLint>(st[D3DTSS_COLORARG0]);
        alphaOps[s * 4 + 0] = static_cast<GLint>(st[D3DTSS_ALPHAOP]);
        alphaOps[s * 4 + 1] = static_cast<GLint>(st[D3DTSS_ALPHAARG1]);
        alphaOps[s * 4 + 2] = static_cast<GLint>(st[D3DTSS_ALPHAARG2]);
        alphaOps[s * 4 + 3] = static_cast<GLint>(st[D3DTSS_ALPHAARG0]);
    }
    glUniform4iv(at_.stageColor, 2, colorOps);
    glUniform4iv(at_.stageAlpha, 2, alphaOps);
    auto set = [&](int s) {
        return static_cast<GLint>(std::min<DWORD>(stages[static_cast<size_t>(s)][D3DTSS_TEXCOORDINDEX] & 0xFFFF, 3));
    };
    glUniform2i(at_.stageTexCoord, set(0), set(1));
    Color(rs[D3DRS_TEXTUREFACTOR], color);
    glUniform4fv(at_.textureFactor, 1, color);
    glUniform1i(at_.alphaTest, rs[D3DRS_ALPHATESTENABLE] ? 1 : 0);
    glUniform1i(at_.alphaFunc, static_cast<GLint>(rs[D3DRS_ALPHAFUNC]));
    glUniform1f(at_.alphaRef, static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF));
    Color(rs[D3DRS_FOGCOLOR], color);
    glUniform3fv(at_.fogColor, 1, color);
    glUniform3f(at_.fogParams, AsFloat(rs[D3DRS_FOGSTART]), AsFloat(rs[D3DRS_FOGEND]),
                AsFloat(rs[D3DRS_FOGDENSITY]));
    glUniform1i(at_.rangeFog, rs[D3DRS_RANGEFOGENABLE] ? 1 : 0);
}

void FixedFunction::Apply(const VertexLayout& layout, const DWORD* renderStates,
                          const std::array<std::array<DWORD, 33>, 8>& stageStates,
                          uint32_t stageTextures, const Viewport& viewport) {
    if (!current_) {
        glUseProgram(program_);
        current_ = true;
    }
    const int layoutFlags = (layout.hasNormal ? 1 : 0) | (layout.hasDiffuse ? 2 : 0) |
                            (layout.hasSpecular ? 4 : 0) | (layout.pretransformed ? 8 : 0);
    if (statesDirty_ || layoutFlags != lastLayoutFlags_) {
        // Fog follows the table mode, else the vertex mode; screen-space vertices have no fog.
        DWORD fog = 0;
        if (renderStates[D3DRS_FOGENABLE] && !layout.pretransformed)
            fog = renderStates[D3DRS_FOGTABLEMODE] ? renderStates[D3DRS_FOGTABLEMODE]
                                                    : renderStates[D3DRS_FOGVERTEXMODE];
        glUniform1i(at_.fogMode, static_cast<GLint>(fog <= 3 ? fog : 0));
    }
    if (layoutFlags != lastLayoutFlags_) {
        glUniform1i(at_.vertexFlags, layoutFlags & 7);
        glUniform1i(at_.pretransformed, layout.pretransformed ? 1 : 0);
        lastLayoutFlags_ = layoutFlags;
    }
    if (statesDirty_) {
        SendStates(renderStates, stageStates);
        statesDirty_ = false;
    }
    if (transformsDirty_) {
        SendTransforms();
        transformsDirty_ = false;
    }
    if (lightsDirty_) {
        SendLights();
        lightsDirty_ = false;
    }
    if (viewportDirty_) {
        glUniform4f(at_.viewport, static_cast<float>(viewport.X), static_cast<float>(viewport.Y),
                    static_cast<float>(viewport.Width), static_cast<float>(viewport.Height));
        viewportDirty_ = false;
    }
    if (stageTextures != lastStageTextures_) {
        glUniform2i(at_.stageTexture, (stageTextures & 1) ? 1 : 0, (stageTextures & 2) ? 1 : 0);
        lastStageTextures_ = stageTextures;
    }
}

}  // namespace gfx
