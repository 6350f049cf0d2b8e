// Grass blades: quad corners (x -1..1, y 0..1) carry the blade's slot in z; grass[slot] holds
// the blade's offset from the patch centre (x, z), its height above ground (y) and its scale (w).
// Blades turn to face the camera (matWorld is the camera's own world matrix), darken at the
// root and where a caster in the projected shadow target stands nearer the light, each point of
// the blade on its own (a shadow's edge crosses a blade); cut out by the texture's alpha.
uniform mat4 matWorldViewProj;
uniform mat4 matWorld;
uniform mat4 texAdjMat;
uniform vec4 grass[256];
uniform float fogStart = 200;
uniform float fogEnd = 560;
uniform vec4 fogColor = { 0.6, 0.65, 0.7, 1 };
uniform float Exposure = 3.0;
uniform sampler2D Tex0 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                         AddressU = CLAMP; AddressV = CLAMP; };
uniform sampler2D shadowTex { MinFilter = POINT; MagFilter = POINT; MipFilter = NONE;
                              AddressU = CLAMP; AddressV = CLAMP; };

shared {
    // A shadow target's caster: its distance along the light's axis, as shadowmap.fx packs it;
    // 0 where the target is unset, beyond 4096 where it was cleared.
    float casterDistance(vec4 t) { return dot(t.rgb, vec3(1.0, 1.0 / 255.0, 1.0 / 65025.0)) * 4096.0; }
}

vertex BladeVertex {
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
        uv = inTexCoord0.xy;
        root = clamp(inPosition.y, 0.0, 1.0);
        shadowCoord = texAdjMat * vec4(corner, 1.0);
    }
}

fragment BladeColour {
    in vec2 uv;
    in float root;
    in float viewDepth;
    in vec4 shadowCoord;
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
    }
}

technique Blades {
    pass P0 {
        vertex = BladeVertex; fragment = BladeColour;
        ZEnable = TRUE; ZWriteEnable = TRUE; ZFunc = LESSEQUAL; CullMode = NONE;
        AlphaBlendEnable = FALSE;
    }
}
