// Crates for the benchmarks: a physics file of OBJECT# records written beside the program (data/),
// loaded by the physics manager, and removed.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/core/Services.h"
#include "world/physics/PhysicsManager.h"

namespace bench {

// records: the file's text; throws unless exactly count objects were loaded. The player's box
// stands far off at (-1000, 0, -1000).
inline void LoadCrates(EngineServices& engine, PhysicsManager& physics, const std::string& records, int count) {
    const std::string name = "bench_crates_" + std::to_string(::getpid()) + ".osk";
    const std::filesystem::path folder = std::filesystem::path(engine.GetExePath()) / "data";
    std::filesystem::create_directories(folder);
    if (!(std::ofstream(folder / name) << records)) throw std::runtime_error("cannot write the physics file");
    PhysicsFrame frame;
    frame.playerPosition = gfx::Vector3(-1000.0f, 0.0f, -1000.0f);
    frame.playerRadius = 10.0f;
    const bool loaded = physics.LoadObjects(name.c_str(), frame);
    std::filesystem::remove(folder / name);
    if (!loaded || physics.GetCount() != count) throw std::runtime_error("cannot load the crates");
}

}  // namespace bench
