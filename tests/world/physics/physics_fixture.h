// Physical objects on the real device: an engine's model array loads box models written into
// models/, physics files go into data/, and each manager steps its own simulator.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/HashManager.h"
#include "tests/world/device_fixture.h"
#include "tests/world/physics/box_model.h"
#include "world/physics/PhysicsManager.h"

class PhysicsFixture : public DeviceFixture {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        DeviceFixture::SetUp();
        engine->SetDefaults();
        engine->OpenLogs();
        engine->hashManager = new HashManager();
        ASSERT_TRUE(engine->CreateLevelManagers());
        std::filesystem::create_directories(program / "data" / unique);
        WriteFile("models", "box.x", BoxModel(1.0f));  // a 2 x 2 x 2 box about its centre
        level.gravity = gfx::Vector3(0.0f, -10.0f, 0.0f);
        level.playerPosition = gfx::Vector3(-500.0f, 0.0f, 0.0f);
        level.playerRadius = 2.0f;
    }
    void TearDown() override {
        std::filesystem::remove_all(program / "data" / unique);
        DeviceFixture::TearDown();
    }

    // A manager that has loaded the physics file text (its own step clock).
    std::unique_ptr<PhysicsManager> Load(const std::string& text, bool* loaded = nullptr) {
        WriteFile("data", "physics.osk", text);
        auto manager = std::make_unique<PhysicsManager>(*engine, clocks.emplace_back(), nullptr, nullptr);
        const bool result = manager->LoadObjects((unique + "/physics.osk").c_str(), level);
        if (loaded) *loaded = result;
        return manager;
    }
    std::string Object(float mass, float x, float y, float z, const std::string& model = "box.x") const {
        return "OBJECT# " + unique + "/" + model + " " + std::to_string(mass) + " " + std::to_string(x) + " " +
               std::to_string(y) + " " + std::to_string(z) + " 0 NULL NULL\n";
    }

    static void RunFrames(PhysicsManager& manager, int frames) {
        for (int i = 0; i < frames; ++i) manager.Step(kFrame, kFrame);
    }
    static gfx::Vector3 Position(const PhysicsManager& manager, int i) {
        const gfx::Matrix& world = manager.GetObject(i)->world;
        return gfx::Vector3(world._41, world._42, world._43);
    }
    static gfx::Vector3 Velocity(const PhysicsManager& manager, int i) {
        const physics::V3 v = manager.GetObject(i)->body->GetVelocity();
        return gfx::Vector3(v.x, v.y, v.z);
    }

    // The error log, emptied.
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        Log* log = engine->GetErrorLog();
        for (log->Next(true); log->Next(false);) lines.emplace_back(log->Current());
        log->Clear();
        return lines;
    }

    PhysicsFrame level;
    std::deque<PhysicsStepClock> clocks;  // a manager keeps its clock's address
};
