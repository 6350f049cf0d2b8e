// The particle benchmarks' scene: 150 live systems, each with 50 full batches of 99 particles
// (742,500 particles), spread for half a second, on a 256 x 256 target seen from 60 in front of
// the systems' grid, through the engine's device and particles.fx. The batches never age out nor
// emit more. Two definitions differ only in their texture: kSpark shows the demo's spark texture
// (its clear corners discarded), kPlain none (the effect samples no texture: every fragment of
// a quad is written, dark). Run in a program folder of the demo's content (spark.bmp,
// particles.fx); headless: SDL_VIDEODRIVER=offscreen.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Engine.h"
#include "engine/render/Frustum.h"
#include "engine/render/GraphicsDevice.h"
#include "platform/os/os.h"
#include "world/particles/ParticleSystemManager.h"

namespace bench {

constexpr int kParticleTargetSide = 256;

// Full batches; the particles stay near their system.
constexpr const char* kFullParticleLoad =
    "BEGIN# EFFECTNAME# spark TEXTURENAME# spark.bmp NUMPARTICLES# 4950 LIFETIME# 1e30 TOTALTIME# 0\n"
    "EMITRATE# 0 SIZE# 0.6 VELOCITY# -2 -2 -2 2 2 2 COLOR# 1 1 1 1 COLORFADE01# 1 1 1 1\n"
    "COLORFADE02# 1 1 1 1 COLORFADE03# 1 1 1 1 GRAVITY# 0 -9.8 0 RADIUS# 10 END#\n"
    "BEGIN# EFFECTNAME# plain NUMPARTICLES# 4950 LIFETIME# 1e30 TOTALTIME# 0\n"
    "EMITRATE# 0 SIZE# 0.6 VELOCITY# -2 -2 -2 2 2 2 COLOR# 1 1 1 1 COLORFADE01# 1 1 1 1\n"
    "COLORFADE02# 1 1 1 1 COLORFADE03# 1 1 1 1 GRAVITY# 0 -9.8 0 RADIUS# 10 END#\n";

class ParticleScene {
public:
    ParticleScene() {
        engine = std::make_unique<Engine>();
        engine->SetDefaults();
        engine->LogMedia = false;
        engine->screenWidth = engine->screenHeight = kParticleTargetSide;
        os::WNDCLASSEX windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = [](os::HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            return os::DefWindowProc(w, m, wp, lp);
        };
        windowClass.lpszClassName = "ParticleBench";
        os::RegisterClassEx(&windowClass);
        window = os::CreateWindowEx(0, "ParticleBench", "", os::WS_OVERLAPPEDWINDOW, 0, 0, kParticleTargetSide,
                                    kParticleTargetSide, nullptr, nullptr, nullptr, nullptr);
        if (!window || !GraphicsDevice::Instance()->Create(window, false)) Fail("no device");
        device = GraphicsDevice::Instance()->GetDevice();
        engine->CreateEffectArray();
        engine->particleEffect = engine->LoadEffect("particles.fx");
        if (engine->particleEffect == -1) Fail("no particles.fx in shaders/ beside the program");

        // The data file is written beside the program's own, under a name of this process.
        const std::string dataName = "particle_bench_" + std::to_string(getpid()) + ".osk";
        const std::filesystem::path data = std::filesystem::path(engine->GetExePath()) / "data";
        std::filesystem::create_directories(data);
        if (std::FILE* file = std::fopen((data / dataName).string().c_str(), "w")) {
            std::fputs(kFullParticleLoad, file);
            std::fclose(file);
        }
        particles = std::make_unique<ParticleSystemManager>(*engine);
        const bool loaded = particles->LoadData(dataName.c_str()) && particles->Init();
        std::filesystem::remove(data / dataName);
        if (!loaded) Fail("the particle data did not load");
        Fill(kSpark);

        const gfx::Vector3 eye(0, 0, -60), at(0, 0, 0), up(0, 1, 0);
        gfx::MatrixLookAtLH(&engine->effectInputs.view, &eye, &at, &up);
        gfx::MatrixPerspectiveFovLH(&engine->effectInputs.projection, 1.0f, 1.0f, 0.1f, 500.0f);
        engine->effectInputs.exposure = 3.0f;
        gfx::Matrix viewProjection;
        gfx::MatrixMultiply(&viewProjection, &engine->effectInputs.view, &engine->effectInputs.projection);
        frustum.Build(viewProjection);
    }

    ~ParticleScene() {
        particles.reset();
        engine.reset();
        GraphicsDevice::Instance()->Release();
    }

    enum Definition { kSpark, kPlain };

    // Every live system started with the definition, in a grid of 15 x 10, spread.
    void Fill(Definition definition) {
        particles->Clear();
        for (int i = 0; i < kLiveParticleSystems; ++i)
            if (particles->Spawn(static_cast<float>(i % 15) * 4 - 28, static_cast<float>(i / 15) * 4 - 18, 0,
                                 definition) < 0)
                Fail("a particle system did not start");
        particles->Update(0.5f);
    }

    ParticleScene(const ParticleScene&) = delete;
    ParticleScene& operator=(const ParticleScene&) = delete;

    [[noreturn]] static void Fail(const char* why) {
        std::fprintf(stderr, "%s\n", why);
        std::exit(1);
    }

    std::unique_ptr<Engine> engine;
    os::HWND window = nullptr;
    gfx::Device* device = nullptr;
    std::unique_ptr<ParticleSystemManager> particles;
    Frustum frustum;
};

}  // namespace bench
