// Trees: trunk and leaf materials of the forest models. Tex0 is the material's colour, Tex1 its
// lightmap when the model has one; leaf 1.0 marks the leaf material, cut out by the colour's
// alpha and lit through from behind. Light from above, fog, exposure.
uniform mat4 matWorldViewProj;
uniform mat4 matWorld;
uniform float leaf = 0;
uniform float fogStart = 200;
uniform float fogEnd = 560;
uniform vec4 fogColor = { 0.6, 0.65, 0.7, 1 };
uniform float Exposure = 3.0;
uniform vec4 sunDirection = { 0.3, 0.9, 0.3, 0 };
uniform sampler2D Tex0 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                         AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D Tex1 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                         AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D depthTexture { MinFilter = POINT; MagFilter = POINT; MipFilter = NONE;
                                 AddressU = CLAMP; AddressV = CLAMP; };

vertex TreeVertex {
    out vec2 uv;
    out vec3 normal;
    out float viewDepth;
    void main() {
        vec4 position = vec4(inPosition.xyz, 1.0);
        vec4 clip = matWorldViewProj * position;
        gl_Position = clip;
        viewDepth = clip.w;
        normal = (matWorld * vec4(inNormal, 0.0)).xyz;
        uv = inTexCoord0.xy;
    }
}

fragment TreeColour {
    in vec2 uv;
    in vec3 normal;
    in float viewDepth;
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
    }
}

technique Tree {
    pass P0 {
        vertex = TreeVertex; fragment = TreeColour;
        ZEnable = TRUE; ZWriteEnable = TRUE; ZFunc = LESSEQUAL; CullMode = NONE;
        AlphaBlendEnable = FALSE;
    }
}
