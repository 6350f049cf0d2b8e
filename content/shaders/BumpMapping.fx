// World objects: colour map with a normal map and an optional lightmap, lit by the sun, the sky
// and the ground, and by the flashlight or muzzle flash (lightPos, radius in w, falling off
// through the light volume texture); shadows from the depth or projected shadow target; fog and
// exposure. A material's own light (emissive) adds to the light and marks its pixels as glowing in
// the frame's alpha (1 not glowing). Meshes carry position, normal, texture coordinates and
// tangent.
uniform mat4 matWorldViewProj;
uniform mat4 matWorld;
uniform vec4 sunDir = { 30, 200, 40, 1 };
uniform vec4 vecEye = { 0, 0, 1, 1 };
uniform mat4 worldViewMatrix;
uniform mat4 projMatrix;
uniform mat4 invWorldTranspose;
uniform mat4 matWorldLightViewProj;
uniform mat4 texAdjMat;
uniform vec4 eyePos;
uniform vec4 lightPos;
uniform float fogStart = 200;
uniform float fogEnd = 560;
uniform vec4 fogColor = { 0.6, 0.65, 0.7, 1 };
uniform float Exposure = 3.0;
uniform vec4 emissive = { 0, 0, 0, 0 };
uniform sampler2D ColorMap { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                             AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D BumpMap { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                            AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D StyleMap { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                             AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D Tex0 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                         AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D depthTexture { MinFilter = POINT; MagFilter = POINT; MipFilter = NONE;
                                 AddressU = CLAMP; AddressV = CLAMP; };
uniform sampler2D projTexture { MinFilter = POINT; MagFilter = POINT; MipFilter = NONE;
                                AddressU = CLAMP; AddressV = CLAMP; };
uniform samplerCube skyTex { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; };
uniform sampler3D volTex { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE;
                           AddressU = CLAMP; AddressV = CLAMP; AddressW = CLAMP; };

shared {
    vec3 expose(vec3 c) { return vec3(1.0) - exp(-c * Exposure * 0.5); }
    float fogKeep(float distance) {
        return clamp((fogEnd - distance) / max(fogEnd - fogStart, 0.001), 0.0, 1.0);
    }
    // A shadow target's caster: its distance along the light's axis, as shadowmap.fx packs it;
    // 0 where the target is unset, beyond 4096 where it was cleared.
    float casterDistance(vec4 t) { return dot(t.rgb, vec3(1.0, 1.0 / 255.0, 1.0 / 65025.0)) * 4096.0; }
    // An unset texture reads black: such a lightmap lights fully, such a normal map is flat.
    bool unset(vec3 t) { return dot(t, vec3(1.0)) < 0.003; }
}

vertex ObjectVertex {
    out vec3 worldPosition;
    out vec3 normal;
    out vec3 tangent;
    out vec2 uv;
    out vec4 shadowCoord;
    out vec4 lightClip;
    void main() {
        vec4 position = vec4(inPosition.xyz, 1.0);
        gl_Position = matWorldViewProj * position;
        worldPosition = (matWorld * position).xyz;
        normal = normalize((invWorldTranspose * vec4(inNormal, 0.0)).xyz);
        tangent = (matWorld * vec4(inTangent, 0.0)).xyz;
        uv = inTexCoord0.xy;
        shadowCoord = texAdjMat * position;
        lightClip = matWorldLightViewProj * position;
    }
}

fragment LitObject {
    in vec3 worldPosition;
    in vec3 normal;
    in vec3 tangent;
    in vec2 uv;
    in vec4 shadowCoord;
    in vec4 lightClip;

    vec3 surfaceNormal() {
        vec3 n = normalize(normal);
        vec3 bump = texture(BumpMap, uv).rgb;
        if (unset(bump) || dot(tangent, tangent) < 1e-6) return n;
        vec3 t = normalize(tangent - n * dot(n, tangent));
        vec3 b = cross(n, t);
        vec3 local = bump * 2.0 - 1.0;
        return normalize(t * local.x + b * local.y + n * local.z);
    }

    // 1 lit, lower in shadow: a caster in the target nearer the light than this point (its
    // distance is the light clip's w) by more than a bias that keeps lit faces off themselves.
    float shadowFrom(sampler2D target, vec2 at, float distance) {
        float caster = casterDistance(texture(target, at));
        return (caster > 0.0 && caster < distance - 2.0) ? 0.45 : 1.0;
    }

    float sunShadow() {
        if (shadowCoord.w <= 0.0 || lightClip.w <= 0.0) return 1.0;
        vec2 at = shadowCoord.xy / shadowCoord.w;
        if (any(lessThan(at, vec2(0.0))) || any(greaterThan(at, vec2(1.0)))) return 1.0;
        return min(shadowFrom(depthTexture, at, lightClip.w), shadowFrom(projTexture, at, lightClip.w));
    }

    void main() {
        vec4 albedo = texture(ColorMap, uv);
        vec3 n = surfaceNormal();
        vec3 toSun = normalize(sunDir.xyz);
        vec3 toEye = normalize(eyePos.xyz - worldPosition);
        float sun = max(dot(n, toSun), 0.0) * sunShadow();
        vec3 ground = texture(Tex0, worldPosition.xz / 256.0).rgb;
        vec3 ambient = mix(ground * 0.5 + 0.1, vec3(0.42, 0.45, 0.5), n.y * 0.5 + 0.5);
        vec3 light = ambient + vec3(1.0, 0.96, 0.88) * sun * 0.8;
        vec3 lightmap = texture(StyleMap, uv).rgb;
        if (!unset(lightmap)) light *= lightmap * 1.5;
        if (lightPos.w > 0.0) {
            vec3 toLight = lightPos.xyz - worldPosition;
            float falloff = texture(volTex, toLight / (2.0 * lightPos.w) + 0.5).r;
            light += vec3(1.0, 0.9, 0.7) * falloff * max(dot(n, normalize(toLight)), 0.0) * 1.5;
        }
        vec3 sky = texture(skyTex, reflect(-toEye, n)).rgb;
        float shine = pow(max(dot(reflect(-toSun, n), toEye), 0.0), 24.0) * 0.3 * sun;
        vec3 colour = albedo.rgb * (light + emissive.rgb) + sky * 0.08 + vec3(shine);
        float keep = fogKeep(length(worldPosition - eyePos.xyz));
        colour = mix(fogColor.rgb, expose(colour), keep);
        // The frame's alpha marks the glow: 1 less the material's own light, faded by the fog.
        float glow = clamp(max(emissive.r, max(emissive.g, emissive.b)), 0.0, 1.0) * keep;
        fragColor = vec4(colour, 1.0 - glow);
    }
}

technique Lit {
    pass P0 {
        vertex = ObjectVertex; fragment = LitObject;
        ZEnable = TRUE; ZWriteEnable = TRUE; ZFunc = LESSEQUAL; CullMode = CCW;
        AlphaBlendEnable = FALSE; AlphaTestEnable = TRUE; AlphaRef = 0x80; AlphaFunc = GREATEREQUAL;
    }
}
