// The particle data file: any bytes are read without a fault into definitions whose frames,
// particle counts, texture indices and names stay within their bounds. Textures are stubbed: a
// name loads unless it starts with 'x', into the next index.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data_file.h"
#include "engine/core/HashManager.h"
#include "engine/core/KeywordReader.h"
#include "engine/core/Services.h"
#include "world/particles/ParticleDataFile.h"

namespace {

class StubTextures : public ParticleTextureLoader {
public:
    int LoadParticleTexture(const char* name) override {
        if (!name[0] || name[0] == 'x') return -1;
        return loaded++;
    }
    int loaded = 0;
};

// One set of name tables for the process: the effect names of all inputs go into it.
void MakeNameTables() {
    static EngineServices* services = [] {
        auto* made = new EngineServices();
        made->hashManager = new HashManager();
        made->hashManager->LoadRenderStates();
        return made;
    }();
    (void)services;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MakeNameTables();
    KeywordReader reader;
    if (!reader.Open(WriteScratchFile(data, size))) return 0;
    const int count = reader.Count("BEGIN#");
    std::vector<ParticleType> definitions;
    for (int i = 0; i < count; ++i) definitions.push_back(EmptyParticleType());
    StubTextures textures;
    ReadParticleDefinitions(reader, "fuzz", definitions, textures);
    for (const ParticleType& d : definitions) {
        if (d.frames < 0 || d.frames > kParticleTexturesPerEffect || d.particleCount < 0) std::abort();
        if (std::memchr(d.effectName, 0, sizeof d.effectName) == nullptr) std::abort();
        for (int t : d.textures)
            if (t < -1 || t >= textures.loaded) std::abort();
    }
    return 0;
}
