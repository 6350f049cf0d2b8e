// Fakes of what the shots start and of MODEL#: each call is written down for the test to read.
#pragma once

#include <string>
#include <vector>

#include "gameplay/projectiles/ShotEffects.h"
#include "gameplay/weapons/WeaponsFile.h"

struct ShotRecorder : ShotEffects {
    struct Call {
        std::string what;  // "spawn <name>", "particle <index>", "move <system>", "sound <index>", "explosion"
        gfx::Vector3 at;
        float value = 0.0f;  // noise radius, or the explosion's second value
    };
    int SpawnParticle(const char* effect, const gfx::Vector3& at) override {
        calls.push_back({std::string("spawn ") + effect, at});
        return nextSystem++;
    }
    int StartParticle(int effect, const gfx::Vector3& at) override {
        calls.push_back({"particle " + std::to_string(effect), at});
        return nextSystem++;
    }
    void MoveParticle(int system, const gfx::Vector3& at) override {
        calls.push_back({"move " + std::to_string(system), at});
    }
    void PlaySound(int sound, const gfx::Vector3& at, float noiseRadius) override {
        calls.push_back({"sound " + std::to_string(sound), at, noiseRadius});
    }
    void AddExplosion(const gfx::Vector3& at, float second, float) override {
        calls.push_back({"explosion", at, second});
    }
    std::vector<std::string> What() const {
        std::vector<std::string> names;
        for (const Call& call : calls) names.push_back(call.what);
        return names;
    }

    std::vector<Call> calls;
    int nextSystem = 0;
};

// MODEL# without a device: remembers the names; a name starting "bad" fails; each load has as many
// materials as loads so far, so a replaced model can be told from the first.
struct ModelRecorder : WeaponModelLoader {
    bool Load(const char* file, WeaponModel& model) override {
        files.emplace_back(file);
        if (std::string(file).rfind("bad", 0) == 0) return false;
        model.materialCount = static_cast<DWORD>(files.size());
        return true;
    }
    std::vector<std::string> files;
};
