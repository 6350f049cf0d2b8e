// Water tiles: gentle waves from wTime, the water and caustic textures drifting in opposite
// directions, the sky's cube map as reflection at grazing angles; fog. Waves and texture
// coordinates run on across the 8 x 8 tiles: a tile's place in the grid comes from gridCount
// (column and row in twelfths, the alternating sign, the tile scale; tiles stand 64 tile-scale
// units apart), so neighbouring tiles agree where they meet. The water mesh reaches a little past
// its tile, and the surface is opaque, so the overlap closes any crack between tiles without a
// seam. The water is drawn before the terrain and writes depth, so the ground below the surface
// stays hidden.
// It leaves the frame's alpha, the glow mark, as it was.
uniform mat4 matWorldViewProj;
uniform float wTime = 0;
uniform vec4 gridCount = { 0, 0, 1, 1 };
uniform vec4 eyePos;
uniform float fogStart = 200;
uniform float fogEnd = 560;
uniform vec4 fogColor = { 0.6, 0.65, 0.7, 1 };
uniform sampler2D waterTex { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                             AddressU = WRAP; AddressV = WRAP; };
uniform sampler2D causticTex { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                               AddressU = WRAP; AddressV = WRAP; };
uniform samplerCube envTex { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; };

vertex WaterVertex {
    out vec2 uv;
    out vec3 waveNormal;
    out float viewDepth;
    void main() {
        vec2 tile = floor(gridCount.xy * 12.0 + 0.5) * 64.0 * gridCount.w;
        vec3 p = inPosition.xyz;
        vec2 across = vec2(p.x + tile.x, p.z - tile.y);
        float phase = wTime + (across.x + across.y) * 0.05;
        p.y += sin(phase) * 0.3;
        waveNormal = normalize(vec3(-cos(phase) * 0.05, 1.0, -cos(phase) * 0.05));
        uv = vec2(across.x, -across.y) / 64.0;
        vec4 clip = matWorldViewProj * vec4(p, 1.0);
        viewDepth = clip.w;
        gl_Position = clip;
    }
}

fragment WaterSurface {
    in vec2 uv;
    in vec3 waveNormal;
    in float viewDepth;
    void main() {
        float drift = wTime * 0.02;
        vec3 water = texture(waterTex, uv + vec2(drift, drift * 0.5)).rgb;
        vec3 caustic = texture(causticTex, uv * 1.7 - vec2(drift * 0.7, drift)).rgb;
        vec3 sky = texture(envTex, reflect(vec3(0.0, -0.6, 0.8), waveNormal)).rgb;
        // A quarter of the haze's colour stands for the pale sky the surface used to be blended over.
        vec3 colour = mix(water * 0.7 + caustic * 0.25 + sky * 0.3, fogColor.rgb, 0.25);
        float keep = clamp((fogEnd - viewDepth) / max(fogEnd - fogStart, 0.001), 0.0, 1.0);
        fragColor = vec4(mix(fogColor.rgb, colour, keep), 1.0);
    }
}

technique Water {
    pass P0 {
        vertex = WaterVertex; fragment = WaterSurface;
        ZEnable = TRUE; ZWriteEnable = TRUE; ZFunc = LESSEQUAL; CullMode = NONE;
        AlphaBlendEnable = FALSE;
        ColorWriteEnable = 7;
    }
}
