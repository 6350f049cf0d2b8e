// Toon outline over the whole screen: where the camera distance that the depth pass left in
// depthTexture (linear, as shadowmap.fx packs it) jumps between neighbouring texels by more than
// edgeThreshold of itself, a dark line is blended over the scene.
uniform mat4 matWorldViewProj;
uniform sampler2D depthTexture { MinFilter = POINT; MagFilter = POINT; MipFilter = NONE;
                                 AddressU = CLAMP; AddressV = CLAMP; };
uniform sampler2D ColorMap;
uniform vec4 lineColour = { 0.05, 0.05, 0.08, 1 };
uniform float edgeThreshold = 0.05;

shared {
    float decodeDepth(vec4 t) { return dot(t.rgb, vec3(1.0, 1.0 / 255.0, 1.0 / 65025.0)); }
}

vertex ScreenVertex {
    out vec2 uv;
    void main() {
        uv = inTexCoord0.xy;
        gl_Position = fxScreenToClip(inPosition);
    }
}

fragment Outline {
    in vec2 uv;
    void main() {
        vec2 step = 1.0 / vec2(textureSize(depthTexture, 0));
        float here = decodeDepth(texture(depthTexture, uv));
        float jump = 0.0;
        jump = max(jump, abs(here - decodeDepth(texture(depthTexture, uv + vec2(step.x, 0.0)))));
        jump = max(jump, abs(here - decodeDepth(texture(depthTexture, uv - vec2(step.x, 0.0)))));
        jump = max(jump, abs(here - decodeDepth(texture(depthTexture, uv + vec2(0.0, step.y)))));
        jump = max(jump, abs(here - decodeDepth(texture(depthTexture, uv - vec2(0.0, step.y)))));
        fragColor = vec4(lineColour.rgb, jump > edgeThreshold * here ? lineColour.a : 0.0);
    }
}

technique Toon {
    pass P0 {
        vertex = ScreenVertex; fragment = Outline;
        ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; AlphaTestEnable = FALSE;
        AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA;
    }
}
