// The player's weapon, drawn in front of the camera: colour map (Tex0) and normal map (Tex1),
// sun light, a flash of light when the muzzle flash or flashlight is on (lightPos w), darker when
// the player stands in a shadow; a scope material shows the scope view (Tex0) unlit.
uniform mat4 matWorldViewProj;
uniform mat4 matWorld;
uniform mat4 worldViewMatrix;
uniform mat4 projMatrix;
uniform mat4 texAdjMat;
uniform vec4 vecEye = { 0, 0, 1, 1 };
uniform vec4 sunDir = { 30, 200, 40, 1 };
uniform vec4 lightPos;
uniform bool scope = false;
uniform float Exposure = 3.0;
uniform sampler2D Tex0 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                         AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D Tex1 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                         AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D projTexture { MinFilter = POINT; MagFilter = POINT; MipFilter = NONE;
                                AddressU = CLAMP; AddressV = CLAMP; };
uniform sampler2D depthTexture { MinFilter = POINT; MagFilter = POINT; MipFilter = NONE;
                                 AddressU = CLAMP; AddressV = CLAMP; };

shared {
    vec3 expose(vec3 c) { return vec3(1.0) - exp(-c * Exposure * 0.5); }
    // A shadow target's caster: its distance along the light's axis, as shadowmap.fx packs it;
    // 0 where the target is unset, beyond 4096 where it was cleared.
    float casterDistance(vec4 t) { return dot(t.rgb, vec3(1.0, 1.0 / 255.0, 1.0 / 65025.0)) * 4096.0; }
    bool unset(vec3 t) { return dot(t, vec3(1.0)) < 0.003; }
}

vertex WeaponVertex {
    out vec3 normal;
    out vec3 tangent;
    out vec2 uv;
    out vec4 playerShadow;
    void main() {
        vec4 position = vec4(inPosition.xyz, 1.0);
        gl_Position = matWorldViewProj * position;
        normal = (matWorld * vec4(inNormal, 0.0)).xyz;
        tangent = (matWorld * vec4(inTangent, 0.0)).xyz;
        uv = inTexCoord0.xy;
        playerShadow = texAdjMat * vec4(0.0, 0.0, 0.0, 1.0);
    }
}

fragment LitWeapon {
    in vec3 normal;
    in vec3 tangent;
    in vec2 uv;
    in vec4 playerShadow;

    // 1 lit, lower in shadow: a caster nearer the light than the player by more than a bias.
    float shadowFrom(sampler2D target, vec2 at) {
        float caster = casterDistance(texture(target, at));
        return (caster > 0.0 && caster < playerShadow.w - 2.0) ? 0.6 : 1.0;
    }

    float standingInShadow() {
        if (playerShadow.w <= 0.0) return 1.0;
        vec2 at = playerShadow.xy / playerShadow.w;
        if (any(lessThan(at, vec2(0.0))) || any(greaterThan(at, vec2(1.0)))) return 1.0;
        return min(shadowFrom(projTexture, at), shadowFrom(depthTexture, at));
    }

    void main() {
        vec4 albedo = texture(Tex0, uv);
        if (scope) {
            fragColor = vec4(albedo.rgb, 1.0);
            return;
        }
        vec3 n = normalize(normal);
        vec3 bump = texture(Tex1, uv).rgb;
        if (!unset(bump) && dot(tangent, tangent) > 1e-6) {
            vec3 t = normalize(tangent - n * dot(n, tangent));
            vec3 local = bump * 2.0 - 1.0;
            n = normalize(t * local.x + cross(n, t) * local.y + n * local.z);
        }
        float sun = max(dot(n, normalize(sunDir.xyz)), 0.0) * standingInShadow();
        float shine = pow(max(dot(reflect(-normalize(sunDir.xyz), n), -normalize(vecEye.xyz)), 0.0), 20.0);
        vec3 light = vec3(0.4, 0.42, 0.46) + vec3(1.0, 0.96, 0.88) * sun * 0.7;
        light += vec3(1.0, 0.85, 0.6) * clamp(lightPos.w, 0.0, 1.0) * 0.8;
        fragColor = vec4(expose(albedo.rgb * light + vec3(shine * 0.25 * sun)), 1.0);  // alpha 1: no glow
    }
}

technique Weapon {
    pass P0 {
        vertex = WeaponVertex; fragment = LitWeapon;
        ZEnable = TRUE; ZWriteEnable = TRUE; ZFunc = LESSEQUAL; CullMode = CCW;
        AlphaBlendEnable = FALSE;
    }
}
