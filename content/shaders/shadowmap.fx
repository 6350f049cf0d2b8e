// Shadow casters drawn into a shadow target: rigid meshes through matWorldViewProj, skinned
// meshes through their bone palette and matViewProj (bone slots come as a D3DCOLOR: normalised,
// bytes 2, 1, 0, 3). The target keeps the caster's distance along the light's view axis (the
// clip w of a perspective projection) over 4096 units, packed into red, green and blue (decode:
// dot(rgb, (1, 1/255, 1/65025)) x 4096); the cleared white reads as farther than anything. Kept
// linear because the projection's depth crowds everything a few hundred units away into its
// last thousandth. Cut-out leaves are dropped where Tex0 is transparent. Pass 0 serves the depth
// target, pass 1 the projected one.
uniform mat4 matWorldViewProj;
uniform mat4 Bones[64];
uniform float numBones = 0;
uniform mat4 matViewProj;
uniform sampler2D Tex0 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                         AddressU = WRAP; AddressV = WRAP; };
uniform float Exposure = 3.0;

vertex CasterVertex {
    out vec2 uv;
    out float lightDistance;
    void main() {
        uv = inTexCoord0.xy;
        vec4 position = vec4(inPosition.xyz, 1.0);
        if (numBones > 0.5) {
            vec4 weights = inBlendWeights;
            weights.w = 1.0 - weights.x - weights.y - weights.z;
            vec4 skinned = vec4(0.0);
            vec4 slots = inBlendIndices.zyxw * 255.001953;
            for (int i = 0; i < 4; ++i)
                skinned += (Bones[clamp(int(slots[i]), 0, 63)] * position) * weights[i];
            gl_Position = matViewProj * vec4(skinned.xyz, 1.0);
        } else {
            gl_Position = matWorldViewProj * position;
        }
        lightDistance = gl_Position.w;
    }
}

fragment CasterDepth {
    in vec2 uv;
    in float lightDistance;
    void main() {
        if (texture(Tex0, uv).a < 0.5) discard;
        float depth = clamp(lightDistance / 4096.0, 0.0, 0.9999);
        vec3 encoded = fract(depth * vec3(1.0, 255.0, 65025.0));
        encoded.rg -= encoded.gb / 255.0;
        fragColor = vec4(encoded, 1.0);
    }
}

technique Caster {
    pass P0 {
        vertex = CasterVertex; fragment = CasterDepth;
        ZEnable = TRUE; ZWriteEnable = TRUE; ZFunc = LESSEQUAL; CullMode = NONE;
        AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE;
    }
    pass P1 {
        vertex = CasterVertex; fragment = CasterDepth;
        ZEnable = TRUE; ZWriteEnable = TRUE; ZFunc = LESSEQUAL; CullMode = NONE;
        AlphaBlendEnable = FALSE; AlphaTestEnable = FALSE;
    }
}
