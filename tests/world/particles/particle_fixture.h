// A particle manager on the real device with an engine's logs, name tables and particle effect
// (shaders/ beside the test program is the demo's), reading data files written into data/.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/HashManager.h"
#include "engine/render/Effect.h"
#include "tests/world/device_fixture.h"
#include "world/particles/ParticleSystemManager.h"

class ParticleFixture : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        engine->SetDefaults();
        engine->OpenLogs();
        engine->hashManager = new HashManager();
        ASSERT_TRUE(engine->hashManager->LoadRenderStates());
        ASSERT_TRUE(engine->CreateEffectArray());
        engine->particleEffect = engine->LoadEffect("particles.fx");
        ASSERT_NE(engine->particleEffect, -1);
        std::filesystem::create_directories(program / "data" / unique);
        particles = std::make_unique<ParticleSystemManager>(*engine);
    }
    void TearDown() override {
        particles.reset();  // its buffers and textures go while the device lives
        std::filesystem::remove_all(program / "data" / unique);
        DeviceFixture::TearDown();
    }

    // Writes the data file and loads it; the live systems are made.
    bool Load(const std::string& text) {
        WriteFile("data", "particle.osk", text);
        const bool loaded = particles->LoadData((unique + "/particle.osk").c_str());
        return particles->Init() && loaded;
    }
    std::string Name(const std::string& file) const { return unique + "/" + file; }

    // The error log, emptied.
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        Log* log = engine->GetErrorLog();
        for (log->Next(true); log->Next(false);) lines.emplace_back(log->Current());
        log->Clear();
        return lines;
    }

    // The particle counts of a live system's batches in use, in emitter order.
    std::vector<int> Batches(int live) const {
        std::vector<int> counts;
        const ParticleType* system = particles->GetSystem(live);
        for (int e = 0; system && e < kEmittersPerSystem; ++e)
            if (system->batches.inUse[e]) counts.push_back(system->batches.count[e]);
        return counts;
    }

    std::unique_ptr<ParticleSystemManager> particles;
};
