// Projectiles file: any bytes read without a fault.
#include <cstdint>
#include <vector>

#include "data_file.h"
#include "engine/core/HashManager.h"
#include "engine/core/KeywordReader.h"
#include "gameplay/projectiles/ProjectilesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once, on the first input, and kept for every later one. It holds two particle names
    // and one sound name, so smoke, sparks and impact exist as names for the reader and any other
    // name does not.
    static HashManager* names = [] {
        auto* table = new HashManager();
        table->AddParticleName("smoke", 0);
        table->AddParticleName("sparks", 1);
        table->AddSoundName("impact", 0);
        return table;
    }();
    KeywordReader reader;
    if (!reader.Open(WriteScratchFile(data, size))) return 0;
    std::vector<Projectile> types;
    ReadProjectilesFile(reader, "fuzz", names, types);
    return 0;
}
