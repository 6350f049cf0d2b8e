// Menu images: a unit quad scaled, turned and placed by matWorldViewProj (pixels, y down).
// PosScale moves and scales the quad (x, y offset, x, y scale); UVOff picks the part of the
// image (u, v offset, u, v scale). The menu sets blending itself for images drawn with alpha.
uniform mat4 matWorldViewProj;
uniform vec4 PosScale = { 0, 0, 1, 1 };
uniform vec4 UVOff = { 0, 0, 1, 1 };
uniform sampler2D Tex0 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE;
                         AddressU = CLAMP; AddressV = CLAMP; };

vertex MenuVertex {
    out vec2 uv;
    void main() {
        uv = inTexCoord0.xy * UVOff.zw + UVOff.xy;
        vec2 corner = inPosition.xy * PosScale.zw + PosScale.xy;
        gl_Position = matWorldViewProj * vec4(corner, inPosition.z, 1.0);
    }
}

fragment MenuFragment {
    in vec2 uv;
    void main() { fragColor = texture(Tex0, uv); }
}

technique Menu {
    pass P0 { vertex = MenuVertex; fragment = MenuFragment; CullMode = NONE; }
}
