// Particle systems at full load: 150 live systems, each with its 50 batches of 99 particles.
// Update: ParticleSystemManager::Update (ages every system and batch by the frame; the effect places
// each particle from its batch's age) against a plain CPU loop that moves each of the 742,500
// particles by its velocity and gravity, as an engine that moved particles itself would. Both sides
// step the same frames of 1/60 s, kUpdateFrames of them per run, so each moves every particle the
// same number of times; the run checks that the batches aged by exactly the time the loop moved. Draw: ParticleSystemManager::Render
// with particles.fx against the fill limit of raw OpenGL on the same target: full-screen quads
// with a one-line fragment shader, the same additive blend and depth test; both count the
// fragments they wrote with an occlusion query and end with glFinish, and the figure is fragments
// per second. Run headless: SDL_VIDEODRIVER=offscreen.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "bench/support/raw_gl_program.h"
#include "engine/render/Frustum.h"
#include "engine/render/GraphicsDevice.h"
#include "platform/os/os.h"
#include "world/particles/ParticleSystemManager.h"

namespace {

constexpr int kSide = 256;
constexpr int kFullQuads = 40;  // raw side: 40 screens of fragments per frame
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kUpdateFrames = 600;  // ten seconds of frames per run, on each side

constexpr const char* kRawVertex = R"(#version 330 core
layout(location = 0) in vec4 inPosition;
void main() { gl_Position = vec4(inPosition.xy, 0.5, 1.0); }
)";

constexpr const char* kRawFragment = R"(#version 330 core
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(0.01, 0.01, 0.01, 1.0); }
)";

// Full batches that never age out nor emit more; every field but the spread left empty, so the
// particles stay near their system and every fragment is written (no alpha discards).
constexpr const char* kFullLoad =
    "BEGIN# EFFECTNAME# full NUMPARTICLES# 4950 LIFETIME# 1e30 TOTALTIME# 0 EMITRATE# 0 SIZE# 0.6\n"
    "VELOCITY# -2 -2 -2 2 2 2 COLOR# 1 1 1 1 COLORFADE01# 1 1 1 1 COLORFADE02# 1 1 1 1\n"
    "COLORFADE03# 1 1 1 1 GRAVITY# 0 -9.8 0 RADIUS# 10 END#\n";

LRESULT WindowProc(os::HWND window, UINT message, WPARAM w, LPARAM l) {
    return os::DefWindowProc(window, message, w, l);
}

struct Scene {
    Scene() {
        engine = std::make_unique<Engine>();
        engine->SetDefaults();
        engine->LogMedia = false;
        engine->screenWidth = engine->screenHeight = kSide;
        os::WNDCLASSEX windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.lpszClassName = "ParticleBench";
        os::RegisterClassEx(&windowClass);
        window = os::CreateWindowEx(0, "ParticleBench", "", os::WS_OVERLAPPEDWINDOW, 0, 0, kSide, kSide, nullptr,
                                    nullptr, nullptr, nullptr);
        if (!window || !GraphicsDevice::Instance()->Create(window, false)) Fail("no device");
        device = GraphicsDevice::Instance()->GetDevice();
        engine->CreateEffectArray();
        engine->particleEffect = engine->LoadEffect("particles.fx");
        if (engine->particleEffect == -1) Fail("no particles.fx in shaders/ beside the program");

        dataName = "particle_bench_" + std::to_string(getpid()) + ".osk";
        const std::filesystem::path data = std::filesystem::path(engine->GetExePath()) / "data";
        std::filesystem::create_directories(data);
        if (std::FILE* file = std::fopen((data / dataName).string().c_str(), "w")) {
            std::fputs(kFullLoad, file);
            std::fclose(file);
        }
        particles = std::make_unique<ParticleSystemManager>(*engine);
        if (!particles->LoadData(dataName.c_str()) || !particles->Init()) Fail("the particle data did not load");
        std::filesystem::remove(data / dataName);
        for (int i = 0; i < kLiveParticleSystems; ++i)
            particles->Spawn(static_cast<float>(i % 15) * 4 - 28, static_cast<float>(i / 15) * 4 - 18, 0, 0);
        particles->Update(0.5f);  // the particles spread from their systems

        const gfx::Vector3 eye(0, 0, -60), at(0, 0, 0), up(0, 1, 0);
        gfx::MatrixLookAtLH(&engine->effectInputs.view, &eye, &at, &up);
        gfx::MatrixPerspectiveFovLH(&engine->effectInputs.projection, 1.0f, 1.0f, 0.1f, 500.0f);
        engine->effectInputs.exposure = 3.0f;
        gfx::Matrix viewProjection;
        gfx::MatrixMultiply(&viewProjection, &engine->effectInputs.view, &engine->effectInputs.projection);
        frustum.Build(viewProjection);

        BuildCpuParticles();
        BuildRaw();
        glGenQueries(1, &query);
    }

    ~Scene() {
        particles.reset();
        engine.reset();
        GraphicsDevice::Instance()->Release();
    }

    [[noreturn]] static void Fail(const char* why) {
        std::fprintf(stderr, "%s\n", why);
        std::exit(1);
    }

    // The same particles as the batches hold, for the plain loop.
    void BuildCpuParticles() {
        for (int live = 0; live < kLiveParticleSystems; ++live) {
            const ParticleType& system = *particles->GetSystem(live);
            for (int e = 0; e < kEmittersPerSystem; ++e)
                for (int p = 0; p < system.batches.count[e]; ++p) {
                    const gfx::Vector4& v = system.batches.particles[e][p];
                    positions.push_back(system.position);
                    velocities.emplace_back(v.x, v.y, v.z);
                }
        }
    }

    void BuildRaw() {
        rawProgram = bench::LinkRawProgram(kRawVertex, kRawFragment);
        GLint previousArray = 0, previousBuffer = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
        glGenVertexArrays(1, &rawArray);
        glGenBuffers(1, &rawBuffer);
        glBindVertexArray(rawArray);
        glBindBuffer(GL_ARRAY_BUFFER, rawBuffer);
        const float quad[8] = {-1, -1, -1, 1, 1, -1, 1, 1};
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
        glBindVertexArray(static_cast<GLuint>(previousArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
    }

    void Clear() { device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0); }

    // Fragments written by one frame of the batches.
    GLuint DrawParticles() {
        Clear();
        device->BeginScene();
        glBeginQuery(GL_SAMPLES_PASSED, query);
        particles->Render(frustum);
        glEndQuery(GL_SAMPLES_PASSED);
        device->EndScene();
        glFinish();
        return Samples();
    }

    // Fragments written by the raw full-screen quads, with the particle pass's blend and depth test;
    // the device's own states are put back after.
    GLuint DrawRaw() {
        Clear();
        GLint previousProgram = 0, previousArray = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
        const GLboolean blend = glIsEnabled(GL_BLEND), depthTest = glIsEnabled(GL_DEPTH_TEST);
        GLboolean depthMask = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        GLint source = 0, destination = 0, depthFunction = 0;
        glGetIntegerv(GL_BLEND_SRC_RGB, &source);
        glGetIntegerv(GL_BLEND_DST_RGB, &destination);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);

        glUseProgram(rawProgram);
        glBindVertexArray(rawArray);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        for (int i = 0; i < kFullQuads; ++i) glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glEndQuery(GL_SAMPLES_PASSED);
        glFinish();

        glUseProgram(static_cast<GLuint>(previousProgram));
        glBindVertexArray(static_cast<GLuint>(previousArray));
        (blend ? glEnable : glDisable)(GL_BLEND);
        (depthTest ? glEnable : glDisable)(GL_DEPTH_TEST);
        glDepthMask(depthMask);
        glBlendFunc(static_cast<GLenum>(source), static_cast<GLenum>(destination));
        glDepthFunc(static_cast<GLenum>(depthFunction));
        return Samples();
    }

    GLuint Samples() {
        GLuint samples = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
        return samples;
    }

    std::unique_ptr<Engine> engine;
    os::HWND window = nullptr;
    gfx::Device* device = nullptr;
    std::string dataName;
    std::unique_ptr<ParticleSystemManager> particles;
    Frustum frustum;
    std::vector<gfx::Vector3> positions, velocities;
    GLuint rawProgram = 0, rawArray = 0, rawBuffer = 0, query = 0;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// The time every batch of the systems has aged; -1 when two batches differ.
double BatchAge(const ParticleSystemManager& particles) {
    double age = -1.0;
    for (int live = 0; live < kLiveParticleSystems; ++live) {
        const ParticleBatches& batches = particles.GetSystem(live)->batches;
        for (int e = 0; e < kEmittersPerSystem; ++e) {
            if (!batches.inUse[e]) return -1.0;
            if (age < 0) age = batches.age[e];
            else if (batches.age[e] != static_cast<float>(age)) return -1.0;
        }
    }
    return age;
}

// Each iteration steps every particle once by a frame; the counters say how many particle moves
// each side made, which must be equal.
void BM_UpdateManager(benchmark::State& state) {
    Scene& s = TheScene();
    const double before = BatchAge(*s.particles);
    int64_t frames = 0;
    for (auto _ : state) {
        s.particles->Update(kFrame);
        ++frames;
    }
    const double aged = BatchAge(*s.particles) - before;
    if (before < 0 || std::abs(aged - static_cast<double>(frames) * kFrame) > 1e-3 * static_cast<double>(frames) * kFrame)
        Scene::Fail("the manager's batches did not age by every frame");
    // The draws that follow see the particles as they spread at the start, not scattered far.
    s.particles->Update(static_cast<float>(-aged));
    state.counters["particle_moves"] = static_cast<double>(frames) * static_cast<double>(s.positions.size());
}

void BM_UpdatePlainLoop(benchmark::State& state) {
    Scene& s = TheScene();
    const gfx::Vector3 gravity = s.particles->GetSystem(0)->gravity * kFrame;
    int64_t frames = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < s.positions.size(); ++i) {
            s.positions[i] += s.velocities[i] * kFrame;
            s.velocities[i] += gravity;
        }
        benchmark::DoNotOptimize(s.positions.data());
        benchmark::ClobberMemory();
        ++frames;
    }
    state.counters["particle_moves"] = static_cast<double>(frames) * static_cast<double>(s.positions.size());
}

template <GLuint (Scene::*Draw)()>
void DrawFrames(benchmark::State& state) {
    Scene& s = TheScene();
    double fragments = 0;
    for (auto _ : state) fragments += (s.*Draw)();
    state.counters["fragments_per_second"] = benchmark::Counter(fragments, benchmark::Counter::kIsRate);
    state.counters["fragments_per_frame"] = fragments / static_cast<double>(state.iterations());
}

void BM_DrawManager(benchmark::State& state) { DrawFrames<&Scene::DrawParticles>(state); }
void BM_DrawRawFill(benchmark::State& state) { DrawFrames<&Scene::DrawRaw>(state); }

double Min(const std::vector<double>& v) {
    double least = v.empty() ? 0.0 : v[0];
    for (double x : v) least = x < least ? x : least;
    return least;
}

BENCHMARK(BM_UpdateManager)->Unit(benchmark::kMicrosecond)->Iterations(kUpdateFrames)->ComputeStatistics("min", Min);
BENCHMARK(BM_UpdatePlainLoop)->Unit(benchmark::kMicrosecond)->Iterations(kUpdateFrames)->ComputeStatistics("min", Min);
BENCHMARK(BM_DrawManager)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Min);
BENCHMARK(BM_DrawRawFill)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Min);

}  // namespace

int main(int argc, char** argv) {
    TheScene();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
