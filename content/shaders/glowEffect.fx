// Full-screen glow. Glow one holds the scene without foliage and particles, glow two the whole
// scene; in both the alpha is 1 less the glow the lit-object effects marked there (a material's
// own light). Pass 0 keeps the glowing colour of glow one where nothing was drawn over it (glow
// two agrees), spread and blurred, in glow three; pass 1 adds a blurred copy of its texture onto
// the target.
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

fragment GlowSource {
    in vec2 uv;
    vec3 glowing(vec2 at) {
        vec4 open = texture(Tex0, at);
        vec4 covered = texture(Tex1, at);
        float keep = 1.0 - clamp(length(covered - open) * 4.0, 0.0, 1.0);
        return open.rgb * (1.0 - open.a) * keep;
    }
    // A round spread: Gaussian weights over 5 x 5 taps three texels apart.
    void main() {
        vec2 step = 3.0 / vec2(textureSize(Tex0, 0));
        vec3 sum = vec3(0.0);
        float weights = 0.0;
        for (int y = -2; y <= 2; ++y)
            for (int x = -2; x <= 2; ++x) {
                float weight = exp(-float(x * x + y * y) / 3.0);
                sum += glowing(uv + vec2(x, y) * step) * weight;
                weights += weight;
            }
        fragColor = vec4(sum * (2.5 / weights), 1.0);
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
    pass Source {
        vertex = ScreenVertex; fragment = GlowSource;
        ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; AlphaBlendEnable = FALSE;
        AlphaTestEnable = FALSE;
    }
    pass Add {
        vertex = ScreenVertex; fragment = AddGlow;
        ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; AlphaTestEnable = FALSE;
        AlphaBlendEnable = TRUE; SrcBlend = ONE; DestBlend = ONE;
    }
}
