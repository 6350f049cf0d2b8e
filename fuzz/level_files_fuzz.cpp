// The level file, terrain list and pawn list: any bytes read without a fault, every name read fits
// its buffer and stays inside its folder, and every number is finite. One source, three targets.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/LevelFiles.h"
#include "platform/os/files.h"

namespace {

// A name must end within its buffer: a name with no zero byte in all size() bytes aborts.
void CheckName(const DataName& name) {
    const size_t length = strnlen(name.data(), name.size());
    if (length == name.size()) std::abort();
}

void CheckFileName(const DataName& name) {
    CheckName(name);
    // An empty name is allowed; any other name must pass os::IsSafeRelativeName.
    if (name[0] && !os::IsSafeRelativeName(name.data())) std::abort();
}

void CheckNumber(float value) {
    if (!std::isfinite(value)) std::abort();
}

// The reader that runs is chosen at build time by FUZZ_LEVEL_FILE, FUZZ_TERRAIN_LIST or
// FUZZ_PAWN_LIST. With none of them defined, the input is only written and then removed.
void Read(const char* path) {
#if defined(FUZZ_LEVEL_FILE)
    std::vector<LevelSection> sections;
    if (!ReadLevelFile(path, "fuzz", sections)) return;
    for (const LevelSection& section : sections) {
        for (const DataName& name : section.names) CheckName(name);
        for (float value : section.numbers) CheckNumber(value);
        // In every section except a water one, the first name is also checked as a file name.
        if (section.keyword != LevelKeyword::Water) CheckFileName(section.names[0]);
    }
#elif defined(FUZZ_TERRAIN_LIST)
    TerrainList list;
    // 4 is the most terrains the list may hold. More terrains, or a spacing that is not above zero
    // (NaN included), abort.
    if (!ReadTerrainList(path, "fuzz", 4, list)) return;
    if (list.terrains.size() > 4 || !(list.spacing > 0.0f)) std::abort();
    CheckNumber(list.scale);
    CheckNumber(list.spacing);
    for (const TerrainRecord& terrain : list.terrains) {
        for (const DataName* name :
             {&terrain.heightMap, &terrain.layerD, &terrain.layerA, &terrain.layerB, &terrain.layerC})
            CheckFileName(*name);
        CheckName(terrain.hitParticle);
        CheckName(terrain.hitSound);
    }
#elif defined(FUZZ_PAWN_LIST)
    PawnList list;
    if (!ReadPawnList(path, "fuzz", list)) return;
    for (float value : list.origin) CheckNumber(value);
    for (const PawnRecord& pawn : list.pawns) {
        CheckFileName(pawn.model);
        CheckFileName(pawn.script);
        CheckName(pawn.name);
        CheckName(pawn.order);
        for (float value : {pawn.x, pawn.y, pawn.z, pawn.yaw}) CheckNumber(value);
        for (const DataName& animation : pawn.animations) CheckFileName(animation);
    }
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // mkstemp replaces the six X's with a unique suffix and creates the file. The reader then gets
    // a real path, and the file is unlinked after each input.
    char path[] = "/tmp/level-files-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0) return 0;
    FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        close(descriptor);
        unlink(path);
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    Read(path);
    unlink(path);
    return 0;
}
