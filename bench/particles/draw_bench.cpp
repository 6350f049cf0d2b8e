// Particle systems at full load (bench/particles/particle_scene.h), their drawing, side by side in
// one run, once with the spark texture and once with none: ParticleSystemManager::Render with
// particles.fx through the effect and the device, against a raw OpenGL program making the same
// draws: the same quad vertices and indices in buffers of its own, the same vertex and fragment
// code written as plain GLSL, the same texture with the same filtering, blend and depth states; per
// system in view (the same frustum test) the same uniforms by glUniform*, per batch its particles
// (glUniform4fv) and age, then one glDrawElements. A frame of either side is: clear, the draws
// inside an occlusion query, glFinish, the query's result, timed by the wall clock and by the CPU
// time of all threads. Before the rounds the draws and written fragments of both sides are counted
// and their pictures read back, which must be the same. Rounds alternate their order; median and
// minimum are quoted with their ratios.
// usage: bench_particles_draw [ROUNDS]   (in its program folder; headless: SDL_VIDEODRIVER=offscreen)
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/particles/particle_scene.h"
#include "bench/support/raw_gl_program.h"
#include "bench/support/read_back.h"
#include "bench/support/saved_gl_state.h"
#include "bench/support/side_by_side.h"

namespace {

constexpr const char* kRawVertex = R"(#version 330 core
layout(location = 0) in vec4 inPosition;
layout(location = 2) in vec4 inDiffuse;
layout(location = 4) in vec4 inTexCoord0;
uniform mat4 matWorldViewProj;
uniform mat4 matWorld;
uniform vec4 gravity;
uniform vec4 accel;
uniform vec4 oColor;
uniform vec4 fColor1;
uniform vec4 fColor2;
uniform vec4 mfColor3;
uniform float totalTime;
uniform float lifeTime;
uniform float size;
uniform vec4 veloc[100];
out vec2 uv;
out vec4 colour;
out float life;
void main() {
    vec4 particle = veloc[clamp(int(inPosition.z + 0.5), 0, 99)];
    float age = totalTime - particle.w;
    life = age / max(lifeTime, 0.001);
    if (age < 0.0 || life > 1.0) {
        gl_Position = vec4(0.0, 0.0, -2.0, 1.0);
        uv = vec2(0.0);
        colour = vec4(0.0);
        return;
    }
    vec3 centre = particle.xyz * age + 0.5 * (gravity.xyz + accel.xyz) * age * age;
    vec3 corner = centre + (matWorld[0].xyz * inPosition.x + matWorld[1].xyz * inPosition.y) * size;
    gl_Position = matWorldViewProj * vec4(corner, 1.0);
    uv = inTexCoord0.xy;
    vec4 fade = life < 0.33 ? mix(oColor, fColor1, life / 0.33)
              : life < 0.66 ? mix(fColor1, fColor2, (life - 0.33) / 0.33)
                            : mix(fColor2, mfColor3, (life - 0.66) / 0.34);
    colour = fade * inDiffuse;
})";

constexpr const char* kRawFragment = R"(#version 330 core
uniform bool blend;
uniform float Exposure;
uniform sampler2D Tex0;
uniform sampler2D Tex1;
in vec2 uv;
in vec4 colour;
in float life;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 image = blend ? mix(texture(Tex0, uv), texture(Tex1, uv), clamp(life, 0.0, 1.0)) : texture(Tex0, uv);
    vec4 c = image * colour;
    if (c.a < 0.01) discard;
    fragColor = vec4(vec3(1.0) - exp(-c.rgb * Exposure * 0.5), c.a);
})";

struct Counted {
    GLuint fragments = 0;
    uint64_t draws = 0;
};

// The raw side: its program and where its uniforms are, its quad buffers, its sampler.
class RawParticles {
public:
    RawParticles() {
        program_ = bench::LinkRawProgram(kRawVertex, kRawFragment);
        for (int i = 0; i < kUniformCount; ++i) locations_[i] = glGetUniformLocation(program_, kUniformNames[i]);
        GLint previousProgram = 0, previousArray = 0, previousBuffer = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
        glUseProgram(program_);
        glUniform1i(locations_[kTex0], 0);
        glUniform1i(locations_[kTex1], 1);
        glUseProgram(static_cast<GLuint>(previousProgram));

        // Quad i: the corners (-1, 1), (1, 1), (-1, -1), (1, -1) at z = i, opaque white.
        struct Vertex {
            float x, y, z;
            uint32_t colour;
            float u, v;
        };
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        for (int i = 0; i < kParticleBatchSlots; ++i) {
            const float z = static_cast<float>(i);
            vertices.insert(vertices.end(), {{-1, 1, z, 0xFFFFFFFF, 0, 0}, {1, 1, z, 0xFFFFFFFF, 1, 0},
                                             {-1, -1, z, 0xFFFFFFFF, 0, 1}, {1, -1, z, 0xFFFFFFFF, 1, 1}});
            for (const int k : {0, 1, 2, 3, 2, 1}) indices.push_back(static_cast<uint16_t>(4 * i + k));
        }
        glGenVertexArrays(1, &array_);
        glBindVertexArray(array_);
        glGenBuffers(2, buffers_);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(12));
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(16));
        for (const GLuint location : {0u, 2u, 4u}) glEnableVertexAttribArray(location);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(static_cast<GLuint>(previousArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));

        // particles.fx's samplers: linear filtering with mipmaps, clamped.
        glGenSamplers(1, &sampler_);
        glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // The batches of every system in view, with the particle pass's states; the device's own
    // bindings and states are put back after.
    uint64_t Draw(const ParticleSystemManager& particles, const Frustum& frustum, const EffectInputs& scene) {
        bench::SavedGlState saved;
        glUseProgram(program_);
        glBindVertexArray(array_);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glBindSampler(0, sampler_);
        glBindSampler(1, sampler_);
        glActiveTexture(GL_TEXTURE0);
        gfx::Matrix cameraWorld;
        gfx::MatrixInverse(&cameraWorld, nullptr, &scene.view);
        glUniformMatrix4fv(locations_[kWorld], 1, GL_FALSE, &cameraWorld._11);
        glUniform1f(locations_[kExposure], scene.exposure);
        uint64_t draws = 0;
        for (int live = 0; live < kLiveParticleSystems; ++live) {
            const ParticleType& system = *particles.GetSystem(live);
            if (!system.active ||
                !frustum.SphereInFrustum(system.position.x, system.position.y, system.position.z, system.radius))
                continue;
            BindTextures(particles, system);
            glUniform4f(locations_[kGravity], system.gravity.x, system.gravity.y, system.gravity.z, 0.0f);
            glUniform4f(locations_[kAccel], system.acceleration.x, system.acceleration.y, system.acceleration.z, 0.0f);
            glUniform4fv(locations_[kColour], 1, &system.colour.r);
            glUniform4fv(locations_[kFade1], 1, &system.fade1.r);
            glUniform4fv(locations_[kFade2], 1, &system.fade2.r);
            glUniform4fv(locations_[kFade3], 1, &system.fade3.r);
            glUniform1f(locations_[kLifeTime], system.lifetime);
            glUniform1f(locations_[kSize], system.size);
            glUniform1i(locations_[kBlend], system.blendTwo ? 1 : 0);
            gfx::Matrix place, placeView, worldViewProjection;
            gfx::MatrixTranslation(&place, system.position.x, system.position.y, system.position.z);
            gfx::MatrixMultiply(&placeView, &place, &scene.view);
            gfx::MatrixMultiply(&worldViewProjection, &placeView, &scene.projection);
            glUniformMatrix4fv(locations_[kWorldViewProj], 1, GL_FALSE, &worldViewProjection._11);
            const ParticleBatches& batches = system.batches;
            for (int e = 0; e < kEmittersPerSystem; ++e) {
                if (!batches.inUse[e] || batches.count[e] <= 0) continue;
                glUniform4fv(locations_[kVelocities], batches.count[e], &batches.particles[e][0].x);
                glUniform1f(locations_[kTotalTime], batches.age[e]);
                glDrawElements(GL_TRIANGLES, 6 * batches.count[e], GL_UNSIGNED_SHORT, nullptr);
                ++draws;
            }
        }
        return draws;
    }

private:
    enum Uniform {
        kWorldViewProj, kWorld, kGravity, kAccel, kColour, kFade1, kFade2, kFade3, kTotalTime, kLifeTime,
        kSize, kVelocities, kBlend, kExposure, kTex0, kTex1, kUniformCount
    };
    static constexpr const char* kUniformNames[kUniformCount] = {
        "matWorldViewProj", "matWorld", "gravity", "accel", "oColor", "fColor1", "fColor2", "mfColor3",
        "totalTime", "lifeTime", "size", "veloc", "blend", "Exposure", "Tex0", "Tex1"};

    static GLuint TextureName(const ParticleSystemManager& particles, int index) {
        gfx::Texture* texture = particles.GetTexture(index);
        return texture ? texture->GlName() : 0;
    }

    // A plain particle shows texture 0; a blending one texture 0 turning into texture 1.
    static void BindTextures(const ParticleSystemManager& particles, const ParticleType& system) {
        glBindTexture(GL_TEXTURE_2D, TextureName(particles, system.textures[0]));
        if (!system.blendTwo) return;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, TextureName(particles, system.textures[1]));
        glActiveTexture(GL_TEXTURE0);
    }

    GLuint program_ = 0, array_ = 0, buffers_[2] = {}, sampler_ = 0;
    GLint locations_[kUniformCount] = {};
};

class Bench : public bench::ParticleScene {
public:
    Bench() { glGenQueries(1, &query_); }

    // One frame of either side, until the query's result.
    Counted Frame(bool ours) {
        Counted counted;
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        glBeginQuery(GL_SAMPLES_PASSED, query_);
        if (ours) {
            device->ResetDrawCounts();
            particles->Render(frustum);
            counted.draws = device->GetDrawCounts().draws;
        } else {
            counted.draws = raw_.Draw(*particles, frustum, engine->effectInputs);
        }
        glEndQuery(GL_SAMPLES_PASSED);
        device->EndScene();
        glFinish();
        glGetQueryObjectuiv(query_, GL_QUERY_RESULT, &counted.fragments);
        return counted;
    }

    std::vector<uint8_t> Picture() { return bench::ReadPicture(bench::kParticleTargetSide, bench::kParticleTargetSide); }

private:
    RawParticles raw_;
    GLuint query_ = 0;
};

// The two sides on one load: the same draws, fragments and picture, then the timed rounds.
bool Compare(Bench& scene, Bench::Definition definition, const char* name, int rounds) {
    scene.Fill(definition);
    const Counted ours = scene.Frame(true);
    const std::vector<uint8_t> ourPicture = scene.Picture();
    const Counted peer = scene.Frame(false);
    const int difference = bench::LargestDifference(ourPicture, scene.Picture());
    const bool same = ours.draws == peer.draws && ours.fragments == peer.fragments && difference <= 1;
    std::printf("%s: draws %llu, raw %llu; fragments %u, raw %u; pictures differ by at most %d (%s)\n", name,
                static_cast<unsigned long long>(ours.draws), static_cast<unsigned long long>(peer.draws),
                ours.fragments, peer.fragments, difference, same ? "the same" : "DIFFER");
    bench::Samples oursWall, peerWall, oursCpu, peerCpu;
    bench::Interleave(
        rounds, [&] { return bench::SecondsAndCpu([&] { scene.Frame(true); }, &oursCpu); },
        [&] { return bench::SecondsAndCpu([&] { scene.Frame(false); }, &peerCpu); }, &oursWall, &peerWall);
    const double perDraw = 1e6 / static_cast<double>(std::max<uint64_t>(ours.draws, 1));
    bench::Report("frame, wall clock", "ms", 1e3, oursWall, peerWall);
    bench::Report("per draw, wall clock", "us", perDraw, oursWall, peerWall);
    bench::Report("frame, CPU of all threads", "ms", 1e3, oursCpu, peerCpu);
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    Bench scene;
    std::printf("particles: 150 systems x 50 batches of 99 on %d x %d, %d rounds\n", bench::kParticleTargetSide,
                bench::kParticleTargetSide, rounds);
    const bool spark = Compare(scene, Bench::kSpark, "spark texture", rounds);
    const bool plain = Compare(scene, Bench::kPlain, "no texture", rounds);
    return spark && plain ? 0 : 2;
}
