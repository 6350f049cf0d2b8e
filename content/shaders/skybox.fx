// Sky box: six faces drawn around the camera, each with the face image the sky box puts on
// texture stage 0. The sky sits on the far plane, behind everything drawn after it.
uniform mat4 matWorldViewProj;
uniform sampler2D faceImage { Stage = 0; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE;
                              AddressU = CLAMP; AddressV = CLAMP; };

vertex SkyVertex {
    out vec2 uv;
    void main() {
        uv = inTexCoord0.xy;
        gl_Position = (matWorldViewProj * vec4(inPosition.xyz, 1.0)).xyww;
    }
}

fragment SkyFragment {
    in vec2 uv;
    void main() { fragColor = vec4(texture(faceImage, uv).rgb, 1.0); }
}

technique Sky {
    pass P0 {
        vertex = SkyVertex; fragment = SkyFragment;
        ZEnable = TRUE; ZWriteEnable = FALSE; ZFunc = LESSEQUAL; CullMode = NONE;
        AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE;
    }
}
