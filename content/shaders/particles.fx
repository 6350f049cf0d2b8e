// Particle batches: quad i of the shared buffer carries its slot i in z; veloc[i] holds the
// particle's start velocity and its start delay (w). The particle moves under velocity, gravity
// and acceleration for its age, faces the camera (matWorld is the camera's own world matrix),
// fades from oColor through fColor1, fColor2 and mfColor3 over lifeTime, and shows Tex0, or
// Tex0 turning into Tex1 when blend is on. Drawn additively without writing depth.
uniform mat4 matWorldViewProj;
uniform mat4 matWorld;
uniform vec4 gravity;
uniform vec4 accel;
uniform vec4 oColor = { 1, 1, 1, 1 };
uniform vec4 fColor1 = { 1, 1, 1, 1 };
uniform vec4 fColor2 = { 1, 1, 1, 1 };
uniform vec4 mfColor3 = { 1, 1, 1, 0 };
uniform float totalTime = 0;
uniform float lifeTime = 1;
uniform float size = 1;
uniform vec4 camPos;
uniform float farClip = 1000;
uniform vec4 veloc[100];
uniform float numParticles = 0;
uniform bool blend = false;
uniform float Exposure = 3.0;
uniform sampler2D Tex0 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                         AddressU = CLAMP; AddressV = CLAMP; };
uniform sampler2D Tex1 { MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR;
                         AddressU = CLAMP; AddressV = CLAMP; };

vertex ParticleVertex {
    out vec2 uv;
    out vec4 colour;
    out float life;
    void main() {
        vec4 particle = veloc[clamp(int(inPosition.z + 0.5), 0, 99)];
        float age = totalTime - particle.w;
        life = age / max(lifeTime, 0.001);
        if (age < 0.0 || life > 1.0) {
            gl_Position = vec4(0.0, 0.0, -2.0, 1.0);  // not born yet, or gone: outside the view
            uv = vec2(0.0);
            colour = vec4(0.0);
            return;
        }
        vec3 centre = particle.xyz * age + 0.5 * (gravity.xyz + accel.xyz) * age * age;
        vec3 right = matWorld[0].xyz;
        vec3 up = matWorld[1].xyz;
        vec3 corner = centre + (right * inPosition.x + up * inPosition.y) * size;
        gl_Position = matWorldViewProj * vec4(corner, 1.0);
        uv = inTexCoord0.xy;
        vec4 fade = life < 0.33 ? mix(oColor, fColor1, life / 0.33)
                  : life < 0.66 ? mix(fColor1, fColor2, (life - 0.33) / 0.33)
                                : mix(fColor2, mfColor3, (life - 0.66) / 0.34);
        colour = fade * inDiffuse;
    }
}

fragment ParticleColour {
    in vec2 uv;
    in vec4 colour;
    in float life;
    void main() {
        vec4 image = blend ? mix(texture(Tex0, uv), texture(Tex1, uv), clamp(life, 0.0, 1.0))
                           : texture(Tex0, uv);
        vec4 c = image * colour;
        if (c.a < 0.01) discard;
        fragColor = vec4(vec3(1.0) - exp(-c.rgb * Exposure * 0.5), c.a);
    }
}

technique Particles {
    pass P0 {
        vertex = ParticleVertex; fragment = ParticleColour;
        ZEnable = TRUE; ZWriteEnable = FALSE; ZFunc = LESSEQUAL; CullMode = NONE;
        AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = ONE;
    }
}
