// The particle data file (data/, "PARTICLE#" of the configuration): records from "BEGIN#" to
// "END#", one definition each, in file order; keywords between them fill the record. Every
// definition's effect name is filed in the particle name table under its index.
#pragma once

#include <vector>

#include "world/particles/ParticleType.h"

class KeywordReader;

// Effects a data file may define: a definition keeps its room for the whole run, and a file of a
// million records would hold a gigabyte. Records past it are left out.
constexpr int kMaxParticleTypes = 1000;

// Where the definitions' textures go: the particle texture table.
class ParticleTextureLoader {
public:
    virtual ~ParticleTextureLoader() = default;
    // The table index of textures/ + name, or -1 (logged) when it cannot be loaded.
    virtual int LoadParticleTexture(const char* name) = 0;
};

// Reads the records of an open file from its start into definitions, which holds one empty
// definition per "BEGIN#" of the file. A keyword outside a record and a stray "END#" are skipped
// and logged, the first few named and then counted once, naming fileName. False, logged with the
// name, when a texture cannot be loaded: reading stops there.
bool ReadParticleDefinitions(KeywordReader& reader, const char* fileName, std::vector<ParticleType>& definitions,
                             ParticleTextureLoader& textures);
