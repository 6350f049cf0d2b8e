// Floor grass: a 9 x 9 grid (16 units a cell) drawn as stacked shells. grass holds the ground
// height of each of the 81 grid points (r x 9 + c) and a spare value; vHeight (0 to 1) is the
// shell's place in the stack: higher shells stand higher and keep fewer texels, which makes
// tufts. Tex0 is the grass image; shells are darker where a caster in the projected shadow
// target (shadowTex, through texAdjMat) stands nearer the light.
uniform mat4 matWorldViewProj;
uniform mat4 matWorld;
uniform mat4 texAdjMat;
uniform float grass[82];
uniform float vHeight = 0;
uniform float fogStart = 200;
uniform float fogEnd = 560;
uniform vec4 fogColor = { 0.6, 0.65, 0.7, 1 };
uniform float Exposure = 3.0;
uniform sampler2D Tex0 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                         AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D shadowTex { MinFilter = POINT; MagFilter = POINT; MipFilter = NONE;
                              AddressU = CLAMP; AddressV = CLAMP; };

shared {
    // A shadow target's caster: its distance along the light's axis, as shadowmap.fx packs it;
    // 0 where the target is unset, beyond 4096 where it was cleared.
    float casterDistance(vec4 t) { return dot(t.rgb, vec3(1.0, 1.0 / 255.0, 1.0 / 65025.0)) * 4096.0; }
}

vertex ShellVertex {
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
        uv = inTexCoord0.xy * 4.0;
        shadowCoord = texAdjMat * vec4(p, 1.0);
    }
}

fragment ShellColour {
    in vec2 uv;
    in float viewDepth;
    in vec4 shadowCoord;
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
    }
}

technique Shells {
    pass P0 {
        vertex = ShellVertex; fragment = ShellColour;
        ZEnable = TRUE; ZWriteEnable = TRUE; ZFunc = LESSEQUAL; CullMode = NONE;
        AlphaBlendEnable = FALSE;
    }
}
