/*
 * Reads the projectiles file by counting its BEGIN# blocks and sizing types to that count with
 * default records. ReadBlockKeywords then hands each keyword, with its block index, to
 * ApplyKeyword, which sets one field of that block's type. Numbers go through ReadFloats, which
 * leaves a field unchanged when its number is refused and counts the refusal in one FaultCount
 * kept over the whole file and logged at the end. Effect and sound names become indices through
 * the HashManager.
 */
#include "gameplay/projectiles/ProjectilesFile.h"

#include <cstring>

#include "engine/core/FaultCount.h"
#include "engine/core/HashManager.h"
#include "engine/core/KeywordReader.h"
#include "engine/core/Services.h"

namespace {

enum class NameKind { Particle, Sound };

void LogError(const char* message, const char* name) {
    if (Services()) Services()->LogError(message, name);
}

// notFinite: the file's numbers refused so far, the first few named.
void ReadFloats(KeywordReader& reader, const char* keyword, float* values, int count, FaultCount& notFinite) {
    // Only the first few refusals are logged by keyword, as Add allows; the rest are only counted.
    if (!reader.NextFiniteFloats(values, count) && notFinite.Add()) LogError("Number Not Finite Ignored:", keyword);
}

// The index the name tables give the next token, -1 for a name they do not hold.
int ReadIndex(KeywordReader& reader, const HashManager* names, NameKind kind) {
    const char* name = reader.Next();
    // A missing name, a cut token or no name tables gives -1, the value the manager treats as no
    // effect or sound.
    if (!name || reader.TokenWasCut() || !names) return -1;
    return kind == NameKind::Particle ? names->GetParticleIndex(name) : names->GetSoundIndex(name);
}

void ReadColor(KeywordReader& reader, gfx::Material& material, FaultCount& notFinite) {
    // The array is seeded with the current diffuse, so a refused number keeps that channel's
    // previous value.
    float rgba[4] = {material.Diffuse.r, material.Diffuse.g, material.Diffuse.b, material.Diffuse.a};
    ReadFloats(reader, "COLOR#", rgba, 4, notFinite);
    const gfx::ColorValue color{rgba[0], rgba[1], rgba[2], rgba[3]};
    // One colour serves all four material colours, with a fixed power of 1.
    material.Diffuse = material.Ambient = material.Specular = material.Emissive = color;
    material.Power = 1.0f;
}

void ApplyKeyword(const char* keyword, KeywordReader& reader, const HashManager* names, Projectile& type,
                  FaultCount& notFinite) {
    if (std::strcmp(keyword, "BEGIN#") == 0) {
        // BEGIN# resets this block's record to the defaults, dropping anything set on it before.
        type = Projectile();
    } else if (std::strcmp(keyword, "VISIBLE#") == 0) {
        type.visible = reader.NextBool();
    } else if (std::strcmp(keyword, "SPEED#") == 0) {
        ReadFloats(reader, keyword, &type.speed, 1, notFinite);
    } else if (std::strcmp(keyword, "SIZE#") == 0) {
        ReadFloats(reader, keyword, &type.size, 1, notFinite);
    } else if (std::strcmp(keyword, "PROJEFFECT#") == 0) {
        type.trailEffect = ReadIndex(reader, names, NameKind::Particle);
    } else if (std::strcmp(keyword, "HITSOUND#") == 0) {
        type.hitSound = ReadIndex(reader, names, NameKind::Sound);
    } else if (std::strcmp(keyword, "HITEFFECT#") == 0) {
        type.hitEffect = ReadIndex(reader, names, NameKind::Particle);
    } else if (std::strcmp(keyword, "EXPLODE#") == 0) {
        // The array is seeded with the current values, and explodes is set even when the numbers
        // are refused.
        float values[2] = {type.explosionFirst, type.explosionSecond};
        ReadFloats(reader, keyword, values, 2, notFinite);
        type.explodes = true;
        type.explosionFirst = values[0];
        type.explosionSecond = values[1];
    } else if (std::strcmp(keyword, "RANGE#") == 0) {
        // The range is kept as written; Launch squares it for each shot.
        ReadFloats(reader, keyword, &type.range, 1, notFinite);
    } else if (std::strcmp(keyword, "MASS#") == 0) {
        ReadFloats(reader, keyword, &type.mass, 1, notFinite);
    } else if (std::strcmp(keyword, "COLOR#") == 0) {
        ReadColor(reader, type.material, notFinite);
    } else if (std::strcmp(keyword, "NOISERADIUS#") == 0) {
        ReadFloats(reader, keyword, &type.noiseRadius, 1, notFinite);
    }
}

}  // namespace

bool ReadProjectilesFile(KeywordReader& reader, const char* fileName, const HashManager* names,
                         std::vector<Projectile>& types) {
    const int count = reader.Count("BEGIN#");
    // Any previous types are replaced. With no BEGIN#, types becomes empty and Launch refuses
    // every type.
    types.assign(static_cast<size_t>(count), Projectile());
    if (count == 0) return false;
    FaultCount notFinite;
    const bool read =
        ReadBlockKeywords(reader, types.size(), "Projectiles File: Keywords After The Last Projectile Ignored:",
                          [&](const char* keyword, size_t block) {
                              ApplyKeyword(keyword, reader, names, types[block], notFinite);
                              return true;
                          });
    // The count is logged even when the read failed.
    notFinite.Log("Numbers Not Finite Ignored:", fileName);
    return read;
}
