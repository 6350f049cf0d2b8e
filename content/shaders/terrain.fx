// Terrain patches: a shared 15 x 15 grid whose vertex k = 15 r + c carries (c, k, r); the height
// and the terrain-wide texture coordinates come from fxHeight[k] (height, u, v, 1). Four layers
// blend by height and slope: Tex0 (A) low ground, Tex2 (B) middle, Tex1 (C) high ground, Tex3 (D)
// steep rock, with normal maps bTex0, bTex2, bTex1 for the first three. Sun from above, projected
// shadows, fog, exposure; through the light volume texture, pass 0 adds the flashlight or muzzle
// flash (lightPos[0]) and pass 1 the first numLights of eight lights (x, y, z, radius).
uniform mat4 matWorldViewProj;
uniform mat4 matWorld;
uniform mat4 texAdjMat;
uniform vec4 fxHeight[225];
uniform float squareSpace = 16;
uniform vec4 lightPos[8];
uniform vec4 eyePos;
uniform int numLights = 0;
uniform float fogStart = 200;
uniform float fogEnd = 560;
uniform vec4 fogColor = { 0.6, 0.65, 0.7, 1 };
uniform float Exposure = 3.0;
uniform vec4 sunDirection = { 0.34, 0.85, 0.45, 0 };  // towards the demo level's SUN#
uniform sampler2D Tex0 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                         AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D Tex1 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                         AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D Tex2 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                         AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D Tex3 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                         AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D bTex0 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                          AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D bTex1 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                          AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D bTex2 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                          AddressU = WRAP; AddressV = WRAP; };
uniform sampler3D volTex { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE;
                           AddressU = CLAMP; AddressV = CLAMP; AddressW = CLAMP; };
uniform sampler2D projTexture { MinFilter = POINT; MagFilter = POINT; MipFilter = NONE;
                                AddressU = CLAMP; AddressV = CLAMP; };
uniform sampler2D depthTexture { MinFilter = POINT; MagFilter = POINT; MipFilter = NONE;
                                 AddressU = CLAMP; AddressV = CLAMP; };

shared {
    vec3 expose(vec3 c) { return vec3(1.0) - exp(-c * Exposure * 0.5); }
    float fogKeep(float distance) {
        return clamp((fogEnd - distance) / max(fogEnd - fogStart, 0.001), 0.0, 1.0);
    }
    // A shadow target's caster: its distance along the light's axis, as shadowmap.fx packs it;
    // 0 where the target is unset, beyond 4096 where it was cleared.
    float casterDistance(vec4 t) { return dot(t.rgb, vec3(1.0, 1.0 / 255.0, 1.0 / 65025.0)) * 4096.0; }
    bool unset(vec3 t) { return dot(t, vec3(1.0)) < 0.003; }
    // 1 lit, lower in shadow: a caster nearer the light than the ground by more than the bias.
    float shadeFrom(sampler2D target, vec2 at, float distance) {
        float caster = casterDistance(texture(target, at));
        return (caster > 0.0 && caster < distance - 2.0) ? 0.5 : 1.0;
    }
    // One point light through the attenuation volume; radius 0 is no light.
    vec3 pointLight(vec4 light, vec3 position, vec3 n) {
        if (light.w <= 0.0) return vec3(0.0);
        vec3 toLight = light.xyz - position;
        float falloff = texture(volTex, toLight / (2.0 * light.w) + 0.5).r;
        return vec3(1.0, 0.9, 0.7) * falloff * max(dot(n, normalize(toLight)), 0.0) * 1.5;
    }
    // The surface of a terrain fragment: layers blended by height and slope, bumped, lit by the
    // sun (shaded where the projected shadow falls) and the lights of the pass, fogged.
    struct Ground {
        vec3 albedo;
        vec3 normal;
        vec3 light;
    };
    Ground ground(vec3 normal, float height, vec2 uv, vec4 shadowCoord) {
        vec3 n = normalize(normal);
        float slope = 1.0 - n.y;
        float low = 1.0 - smoothstep(20.0, 60.0, height);
        float high = smoothstep(80.0, 140.0, height);
        float middle = max(1.0 - low - high, 0.0);
        float rock = smoothstep(0.25, 0.5, slope);
        vec4 weights = vec4(low, high, middle, 0.0) * (1.0 - rock) + vec4(0.0, 0.0, 0.0, rock);
        weights /= max(dot(weights, vec4(1.0)), 0.001);
        Ground g;
        g.albedo = texture(Tex0, uv).rgb * weights.x + texture(Tex1, uv).rgb * weights.y +
                   texture(Tex2, uv).rgb * weights.z + texture(Tex3, uv).rgb * weights.w;
        vec3 map = texture(bTex0, uv).rgb * weights.x + texture(bTex1, uv).rgb * weights.y +
                   texture(bTex2, uv).rgb * weights.z;
        if (!unset(map)) {
            vec3 local = map * 2.0 - 1.0;
            n = normalize(n + vec3(local.x, 0.0, local.y) * 0.5);
        }
        g.normal = n;
        // shadowCoord.w is the ground's distance along the light's axis.
        float shade = 1.0;
        if (shadowCoord.w > 0.0) {
            vec2 at = shadowCoord.xy / shadowCoord.w;
            if (all(greaterThanEqual(at, vec2(0.0))) && all(lessThanEqual(at, vec2(1.0))))
                shade = min(shadeFrom(projTexture, at, shadowCoord.w), shadeFrom(depthTexture, at, shadowCoord.w));
        }
        g.light = vec3(0.38, 0.4, 0.45) +
                  vec3(1.0, 0.96, 0.88) * max(dot(n, normalize(sunDirection.xyz)), 0.0) * 0.8 * shade;
        return g;
    }
    vec4 finish(Ground g, vec3 position) {
        return vec4(mix(fogColor.rgb, expose(g.albedo * g.light), fogKeep(length(position - eyePos.xyz))), 1.0);
    }
}

vertex TerrainVertex {
    out vec3 worldPosition;
    out vec3 normal;
    out vec2 detailUv;
    out float height;
    out vec4 shadowCoord;
    float heightAt(int c, int r) { return fxHeight[clamp(r, 0, 14) * 15 + clamp(c, 0, 14)].x; }
    void main() {
        int c = int(inPosition.x + 0.5);
        int k = clamp(int(inPosition.y + 0.5), 0, 224);
        int r = int(inPosition.z + 0.5);
        vec4 local = vec4(inPosition.x * squareSpace, fxHeight[k].x, inPosition.z * squareSpace, 1.0);
        gl_Position = matWorldViewProj * local;
        worldPosition = (matWorld * local).xyz;
        float dx = heightAt(c + 1, r) - heightAt(c - 1, r);
        float dz = heightAt(c, r + 1) - heightAt(c, r - 1);
        normal = normalize(vec3(-dx, 2.0 * squareSpace, -dz));
        detailUv = inTexCoord0.xy * 4.0;
        height = local.y;
        shadowCoord = texAdjMat * local;
    }
}

fragment TerrainSurface {
    in vec3 worldPosition;
    in vec3 normal;
    in vec2 detailUv;
    in float height;
    in vec4 shadowCoord;
    void main() {
        Ground g = ground(normal, height, detailUv, shadowCoord);
        g.light += pointLight(lightPos[0], worldPosition, g.normal);
        fragColor = finish(g, worldPosition);
    }
}

fragment TerrainLights {
    in vec3 worldPosition;
    in vec3 normal;
    in vec2 detailUv;
    in float height;
    in vec4 shadowCoord;
    void main() {
        Ground g = ground(normal, height, detailUv, shadowCoord);
        for (int i = 0; i < min(numLights, 8); ++i) g.light += pointLight(lightPos[i], worldPosition, g.normal);
        fragColor = finish(g, worldPosition);
    }
}

technique Terrain {
    pass P0 {
        vertex = TerrainVertex; fragment = TerrainSurface;
        ZEnable = TRUE; ZWriteEnable = TRUE; ZFunc = LESSEQUAL; CullMode = NONE;
        AlphaBlendEnable = FALSE;
    }
    pass P1 {
        vertex = TerrainVertex; fragment = TerrainLights;
        ZEnable = TRUE; ZWriteEnable = TRUE; ZFunc = LESSEQUAL; CullMode = NONE;
        AlphaBlendEnable = FALSE;
    }
}
