// The raw side of the foliage benchmark: the vertex and fragment code of treeEffect.fx,
// grassEffect.fx and floorGrassEffect.fx as plain GLSL, the effects' parameters as plain uniforms.
#pragma once

namespace bench {

// Passes the world-space normal with w set to zero so that the translation in matWorld does not
// move it, and passes clip.w as viewDepth for the fragment stage's fog; the out names uv, normal
// and viewDepth must match kTreeFragment's inputs.
inline constexpr const char* kTreeVertex = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
uniform mat4 matWorldViewProj;
uniform mat4 matWorld;
out vec2 uv;
out vec3 normal;
out float viewDepth;
void main() {
    vec4 position = vec4(inPosition, 1.0);
    vec4 clip = matWorldViewProj * position;
    gl_Position = clip;
    viewDepth = clip.w;
    normal = (matWorld * vec4(inNormal, 0.0)).xyz;
    uv = inTexCoord;
})";

// When leaf exceeds 0.5, texels with alpha under 0.5 are cut and both faces are lit through
// abs(facing)*0.8+0.2; otherwise back faces get only the ambient term. A lightmap whose rgb sum is
// 0.003 or less leaves the light unchanged. Fog example: fogStart 100, fogEnd 300 and viewDepth
// 200 give keep 0.5, an even mix of fog and colour; the 0.001 floor keeps equal fog distances from
// dividing by zero.
inline constexpr const char* kTreeFragment = R"(#version 330 core
uniform float leaf;
uniform float fogStart;
uniform float fogEnd;
uniform vec4 fogColor;
uniform float Exposure;
uniform vec4 sunDirection;
uniform sampler2D Tex0;
uniform sampler2D Tex1;
in vec2 uv;
in vec3 normal;
in float viewDepth;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 image = texture(Tex0, uv);
    if (leaf > 0.5 && image.a < 0.5) discard;
    vec3 n = dot(normal, normal) > 1e-6 ? normalize(normal) : vec3(0.0, 1.0, 0.0);
    float facing = dot(n, normalize(sunDirection.xyz));
    float sun = leaf > 0.5 ? abs(facing) * 0.8 + 0.2 : max(facing, 0.0);
    vec3 light = vec3(0.38, 0.42, 0.4) + vec3(1.0, 0.96, 0.85) * sun * 0.75;
    vec3 lightmap = texture(Tex1, uv).rgb;
    if (dot(lightmap, vec3(1.0)) > 0.003) light *= lightmap * 1.5;
    vec3 colour = vec3(1.0) - exp(-image.rgb * light * Exposure * 0.5);
    float keep = clamp((fogEnd - viewDepth) / max(fogEnd - fogStart, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(fogColor.rgb, colour, keep), 1.0);
})";

// Each quad vertex picks its blade from grass by rounding inPosition.z, clamped to 0..255. It is
// then placed from the blade's xyz base, spread sideways along matWorld's first column and lifted
// by its w size. Example: w 0.4, x -0.5 and y 1 give base - right*0.2 + (0, 0.8, 0). The corner
// goes straight into matWorldViewProj, so the base is taken as already in that matrix's input
// space.
inline constexpr const char* kGrassVertex = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec2 inTexCoord;
uniform mat4 matWorldViewProj;
uniform mat4 matWorld;
uniform mat4 texAdjMat;
uniform vec4 grass[256];
out vec2 uv;
out float root;
out float viewDepth;
out vec4 shadowCoord;
void main() {
    vec4 blade = grass[clamp(int(inPosition.z + 0.5), 0, 255)];
    vec3 base = vec3(blade.x, blade.y, blade.z);
    vec3 right = matWorld[0].xyz;
    vec3 corner = base + right * inPosition.x * blade.w + vec3(0.0, inPosition.y * 2.0 * blade.w, 0.0);
    vec4 clip = matWorldViewProj * vec4(corner, 1.0);
    gl_Position = clip;
    viewDepth = clip.w;
    uv = inTexCoord;
    root = clamp(inPosition.y, 0.0, 1.0);
    shadowCoord = texAdjMat * vec4(corner, 1.0);
})";

// Shadows are tested only for points in front of the shadow projection whose projected xy lies
// inside 0..1. casterDistance rebuilds a depth from three channels weighted 1, 1/255 and 1/65025,
// scaled by 4096. A zero reading counts as no caster, and a caster must be more than 2 units
// nearer than this point to shade it to 0.55. root darkens blades from 0.45 at y 0 to full at y 1.
inline constexpr const char* kGrassFragment = R"(#version 330 core
uniform float fogStart;
uniform float fogEnd;
uniform vec4 fogColor;
uniform float Exposure;
uniform sampler2D Tex0;
uniform sampler2D shadowTex;
in vec2 uv;
in float root;
in float viewDepth;
in vec4 shadowCoord;
layout(location = 0) out vec4 fragColor;
float casterDistance(vec4 t) { return dot(t.rgb, vec3(1.0, 1.0 / 255.0, 1.0 / 65025.0)) * 4096.0; }
void main() {
    vec4 image = texture(Tex0, uv);
    if (image.a < 0.5) discard;
    float shade = 1.0;
    if (shadowCoord.w > 0.0) {
        vec2 at = shadowCoord.xy / shadowCoord.w;
        if (all(greaterThanEqual(at, vec2(0.0))) && all(lessThanEqual(at, vec2(1.0)))) {
            float caster = casterDistance(texture(shadowTex, at));
            if (caster > 0.0 && caster < shadowCoord.w - 2.0) shade = 0.55;
        }
    }
    vec3 colour = image.rgb * mix(0.45, 1.0, root) * shade;
    colour = vec3(1.0) - exp(-colour * Exposure * 0.5);
    float keep = clamp((fogEnd - viewDepth) / max(fogEnd - fogStart, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(fogColor.rgb, colour, keep), 1.0);
})";

// Ground height comes from a 9 by 9 grid in grass, with a spacing of 16 units; only the first 81
// entries are indexed. Example: x 33 and z 47 give c 2 and r 3, so the height is grass[29].
// vHeight*2 raises each layer above the ground, and uv repeats the texture four times.
inline constexpr const char* kFloorVertex = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec2 inTexCoord;
uniform mat4 matWorldViewProj;
uniform mat4 texAdjMat;
uniform float grass[82];
uniform float vHeight;
out vec2 uv;
out float viewDepth;
out vec4 shadowCoord;
void main() {
    int c = clamp(int(inPosition.x / 16.0 + 0.5), 0, 8);
    int r = clamp(int(inPosition.z / 16.0 + 0.5), 0, 8);
    vec3 p = vec3(inPosition.x, grass[r * 9 + c] + vHeight * 2.0, inPosition.z);
    vec4 clip = matWorldViewProj * vec4(p, 1.0);
    gl_Position = clip;
    viewDepth = clip.w;
    uv = inTexCoord * 4.0;
    shadowCoord = texAdjMat * vec4(p, 1.0);
})";

// With vHeight above zero, a pixel is dropped where the texture is transparent or where its
// 1/32-uv cell's pseudo-random value falls below vHeight, so higher layers keep fewer tufts. A
// vHeight of 0 draws solid ground. Brightness rises from 0.5 to 1.1 with vHeight.
inline constexpr const char* kFloorFragment = R"(#version 330 core
uniform float vHeight;
uniform float fogStart;
uniform float fogEnd;
uniform vec4 fogColor;
uniform float Exposure;
uniform sampler2D Tex0;
uniform sampler2D shadowTex;
in vec2 uv;
in float viewDepth;
in vec4 shadowCoord;
layout(location = 0) out vec4 fragColor;
float casterDistance(vec4 t) { return dot(t.rgb, vec3(1.0, 1.0 / 255.0, 1.0 / 65025.0)) * 4096.0; }
void main() {
    vec4 image = texture(Tex0, uv);
    float tuft = fract(sin(dot(floor(uv * 32.0), vec2(12.9898, 78.233))) * 43758.5453);
    if (vHeight > 0.0 && (image.a < 0.5 || tuft < vHeight)) discard;
    float shade = 1.0;
    if (shadowCoord.w > 0.0) {
        vec2 at = shadowCoord.xy / shadowCoord.w;
        if (all(greaterThanEqual(at, vec2(0.0))) && all(lessThanEqual(at, vec2(1.0)))) {
            float caster = casterDistance(texture(shadowTex, at));
            if (caster > 0.0 && caster < shadowCoord.w - 2.0) shade = 0.55;
        }
    }
    vec3 colour = image.rgb * mix(0.5, 1.1, vHeight) * shade;
    colour = vec3(1.0) - exp(-colour * Exposure * 0.5);
    float keep = clamp((fogEnd - viewDepth) / max(fogEnd - fogStart, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(fogColor.rgb, colour, keep), 1.0);
})";

}  // namespace bench
