// The pawn list reader: whatever the file, every record it gives has names that fit their buffers
// and no more animation files than the file has words.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/LevelFiles.h"
#include "engine/core/Services.h"

namespace {

EngineServices& Owner() {
    static EngineServices* services = [] {
        auto* made = new EngineServices();
        made->LogMedia = false;
        made->OpenLogs();
        return made;
    }();
    return *services;
}

bool Fits(const DataName& name) { return std::memchr(name.data(), 0, name.size()) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EngineServices& services = Owner();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("fuzz_pawn_list_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    PawnList list;
    ReadPawnList(path.c_str(), list);
    size_t names = 0;
    for (const PawnRecord& pawn : list.pawns) {
        for (const DataName* name : {&pawn.model, &pawn.script, &pawn.name, &pawn.order})
            if (!Fits(*name)) std::abort();
        for (const DataName& animation : pawn.animations)
            if (!Fits(animation)) std::abort();
        names += pawn.animations.size();
    }
    if (names > size) std::abort();
    services.GetErrorLog()->Clear();
    return 0;
}
