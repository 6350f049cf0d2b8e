// Pawns: skinned meshes through the bone palette (numBones > 0) or rigid meshes through their
// world matrix; colour map with normal map, cloth colour where the style map marks cloth, sun
// light with shadows from the light's view, ground bounce, flashlight or muzzle flash (lightPos,
// radius in w), fog and exposure. Bone slots come as a D3DCOLOR (normalised, bytes 2, 1, 0, 3).
uniform mat4 matWorldViewProj;
uniform mat4 matWorld;
uniform mat4 matInvTransWorld;
uniform mat4 worldViewMatrix;
uniform mat4 projMatrix;
uniform mat4 inViewMat;
uniform mat4 Bones[64];
uniform float numBones = 0;
uniform mat4 matViewProj;
uniform mat4 matLightViewProj;
uniform mat4 texAdjMat;
uniform vec4 sunDir = { 30, 200, 40, 1 };
uniform vec4 eyePos;
uniform vec4 lightPos;
uniform vec4 clothColor = { 0.5, 0.5, 0.5, 1 };
uniform float fogStart = 200;
uniform float fogEnd = 560;
uniform vec4 fogColor = { 0.6, 0.65, 0.7, 1 };
uniform float Exposure = 3.0;
uniform sampler2D ColorMap { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                             AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D BumpMap { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                            AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D StyleMap { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                             AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D Tex0 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                         AddressU = WRAP; AddressV = WRAP; };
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
}

vertex PawnVertex {
    out vec3 worldPosition;
    out vec3 normal;
    out vec3 tangent;
    out vec2 uv;
    out vec4 lightClip;
    void main() {
        vec4 position = vec4(inPosition.xyz, 1.0);
        if (numBones > 0.5) {
            vec4 weights = inBlendWeights;
            weights.w = 1.0 - weights.x - weights.y - weights.z;
            vec4 skinned = vec4(0.0);
            vec3 skinnedNormal = vec3(0.0);
            vec3 skinnedTangent = vec3(0.0);
            vec4 slots = inBlendIndices.zyxw * 255.001953;
            for (int i = 0; i < 4; ++i) {
                mat4 bone = Bones[clamp(int(slots[i]), 0, 63)];
                skinned += (bone * position) * weights[i];
                skinnedNormal += (bone * vec4(inNormal, 0.0)).xyz * weights[i];
                skinnedTangent += (bone * vec4(inTangent, 0.0)).xyz * weights[i];
            }
            worldPosition = skinned.xyz;
            normal = skinnedNormal;
            tangent = skinnedTangent;
            gl_Position = matViewProj * vec4(worldPosition, 1.0);
        } else {
            worldPosition = (matWorld * position).xyz;
            normal = (matInvTransWorld * vec4(inNormal, 0.0)).xyz;
            tangent = (matWorld * vec4(inTangent, 0.0)).xyz;
            gl_Position = matWorldViewProj * position;
        }
        uv = inTexCoord0.xy;
        lightClip = matLightViewProj * vec4(worldPosition, 1.0);
    }
}

fragment LitPawn {
    in vec3 worldPosition;
    in vec3 normal;
    in vec3 tangent;
    in vec2 uv;
    in vec4 lightClip;

    // 1 lit, lower in shadow: a caster nearer the light than this point by more than the bias.
    float shadowFrom(sampler2D target, vec2 at, float distance) {
        float caster = casterDistance(texture(target, at));
        return (caster > 0.0 && caster < distance - 2.0) ? 0.5 : 1.0;
    }

    float sunShadow() {
        if (lightClip.w <= 0.0) return 1.0;
        vec3 ndc = lightClip.xyz / lightClip.w;
        vec2 at = ndc.xy * vec2(0.5, -0.5) + 0.5;
        if (any(lessThan(at, vec2(0.0))) || any(greaterThan(at, vec2(1.0)))) return 1.0;
        return min(shadowFrom(depthTexture, at, lightClip.w), shadowFrom(projTexture, at, lightClip.w));
    }

    void main() {
        vec4 albedo = texture(ColorMap, uv);
        vec3 cloth = texture(StyleMap, uv).rgb;
        if (!unset(cloth)) albedo.rgb = mix(albedo.rgb, albedo.rgb * clothColor.rgb * 2.0, cloth.r);
        vec3 n = normalize(normal);
        vec3 bump = texture(BumpMap, uv).rgb;
        if (!unset(bump) && dot(tangent, tangent) > 1e-6) {
            vec3 t = normalize(tangent - n * dot(n, tangent));
            vec3 local = bump * 2.0 - 1.0;
            n = normalize(t * local.x + cross(n, t) * local.y + n * local.z);
        }
        vec3 toSun = normalize(sunDir.xyz);
        vec3 eye = inViewMat[3].xyz;
        vec3 toEye = normalize(eye - worldPosition);
        float sun = max(dot(n, toSun), 0.0) * sunShadow();
        vec3 ground = texture(Tex0, worldPosition.xz / 256.0).rgb;
        vec3 light = mix(ground * 0.5 + 0.1, vec3(0.42, 0.45, 0.5), n.y * 0.5 + 0.5) +
                     vec3(1.0, 0.96, 0.88) * sun * 0.8;
        if (lightPos.w > 0.0) {
            vec3 toLight = lightPos.xyz - worldPosition;
            float falloff = clamp(1.0 - length(toLight) / lightPos.w, 0.0, 1.0);
            light += vec3(1.0, 0.9, 0.7) * falloff * max(dot(n, normalize(toLight)), 0.0) * 1.5;
        }
        float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.15;
        vec3 colour = expose(albedo.rgb * light + vec3(rim));
        colour = mix(fogColor.rgb, colour, fogKeep(length(worldPosition - eyePos.xyz)));
        fragColor = vec4(colour, 1.0);  // alpha 1: pawns do not glow
    }
}

technique Skinned {
    pass P0 {
        vertex = PawnVertex; fragment = LitPawn;
        ZEnable = TRUE; ZWriteEnable = TRUE; ZFunc = LESSEQUAL; CullMode = CCW;
        AlphaBlendEnable = FALSE;
    }
}
