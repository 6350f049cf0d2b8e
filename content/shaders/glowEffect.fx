// Full-screen glow. Glow one holds the scene without foliage and particles, glow two the whole
// scene. Pass 0 keeps the bright parts of glow one that nothing was drawn over, blurred, into
// glow three; pass 1 adds a blurred copy of its texture onto the target.
uniform mat4 matWorldViewProj;
uniform sampler2D Tex0 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE;
                         AddressU = CLAMP; AddressV = CLAMP; };
uniform sampler2D Tex1 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE;
                         AddressU = CLAMP; AddressV = CLAMP; };

vertex ScreenVertex {
    out vec2 uv;
    void main() {
        uv = inTexCoord0.xy;
        gl_Position = fxScreenToClip(inPosition);
    }
}

fragment BrightPass {
    in vec2 uv;
    vec3 bright(vec2 at) {
        vec3 open = texture(Tex0, at).rgb;
        vec3 covered = texture(Tex1, at).rgb;
        float keep = 1.0 - clamp(length(covered - open) * 4.0, 0.0, 1.0);
        return max(open - 0.6, 0.0) * 2.5 * keep;
    }
    void main() {
        vec2 step = 1.0 / vec2(textureSize(Tex0, 0));
        vec3 sum = vec3(0.0);
        for (int y = -2; y <= 2; ++y)
            for (int x = -2; x <= 2; ++x) sum += bright(uv + vec2(x, y) * step);
        fragColor = vec4(sum / 25.0, 1.0);
    }
}

fragment AddGlow {
    in vec2 uv;
    void main() {
        vec2 step = 1.0 / vec2(textureSize(Tex0, 0));
        vec3 sum = vec3(0.0);
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) sum += texture(Tex0, uv + vec2(x, y) * step).rgb;
        fragColor = vec4(sum / 9.0, 1.0);
    }
}

technique Glow {
    pass Bright {
        vertex = ScreenVertex; fragment = BrightPass;
        ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; AlphaBlendEnable = FALSE;
        AlphaTestEnable = FALSE;
    }
    pass Add {
        vertex = ScreenVertex; fragment = AddGlow;
        ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; AlphaTestEnable = FALSE;
        AlphaBlendEnable = TRUE; SrcBlend = ONE; DestBlend = ONE;
    }
}
