/*
 * Parses the foliage keyword file in two passes over one KeywordReader: CountFoliageRecords
 * tallies the three keywords and rewinds, then ReadFoliageRecords reads each record's fields with
 * the Token, Name, Number and Whole helpers and hands the record to the sink. Each helper fails at
 * the end of the file, which ends the record and the whole read. A stopped level load is checked
 * before each record and between tree pairs. Refused names share one FaultCount, logged once when
 * the read ends.
 */
#include "world/foliage/FoliageFile.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/FaultCount.h"
#include "engine/core/KeywordReader.h"
#include "engine/core/Services.h"

namespace {

// The next token; false (logged with the record's keyword) at the end of the file.
const char* Token(KeywordReader& reader, const char* keyword) {
    const char* token = reader.Next();
    // A stopped load also ends the tokens, and it is not reported as a record cut short.
    if (!token && !EngineLevelLoadStopped()) LogEngineError("Foliage Record Cut Short:", keyword);
    return token;
}

// A name that does not fit is left empty: the record's sink knows it was refused and reported.
bool Name(KeywordReader& reader, const char* keyword, FoliageName& name, FaultCount& refused) {
    // Cleared first so a refused name is left empty, which the loader tests by its first
    // character.
    name.fill('\0');
    const char* token = Token(reader, keyword);
    if (!token) return false;
    // A token is copied only if the reader did not cut it and it fits with its terminator: in an
    // 8-character name a 7-character token is copied and an 8-character one refused. Either way
    // Name returns true and the record goes on.
    if (!reader.TokenWasCut() && std::strlen(token) < name.size())
        std::memcpy(name.data(), token, std::strlen(token) + 1);
    else if (refused.Add())
        LogEngineError("Data Name Refused:", token);
    return true;
}

bool Number(KeywordReader& reader, const char* keyword, float& value) {
    const char* token = Token(reader, keyword);
    if (!token) return false;
    value = static_cast<float>(ParseDouble(token));
    // Text that parses to infinity or NaN fails the record.
    if (std::isfinite(value)) return true;
    LogEngineError("Data Number Refused:", token);
    return false;
}

bool Whole(KeywordReader& reader, const char* keyword, int& value) {
    const char* token = Token(reader, keyword);
    if (!token) return false;
    value = ParseInt(token);
    return true;
}

bool ReadForest(KeywordReader& reader, ForestRecord& record, FaultCount& namesRefused) {
    constexpr const char* kKeyword = "FOREST#";
    const char* flag = Token(reader, kKeyword);
    if (!flag) return false;
    // The comparison is exact, so "true" or "1" gives a forest without collision.
    record.collide = std::strcmp(flag, "TRUE") == 0;
    int count = 0;
    if (!Name(reader, kKeyword, record.hitParticle, namesRefused) ||
        !Name(reader, kKeyword, record.hitSound, namesRefused) || !Number(reader, kKeyword, record.distance) ||
        !Name(reader, kKeyword, record.nearModel, namesRefused) ||
        !Name(reader, kKeyword, record.farModel, namesRefused) || !Whole(reader, kKeyword, count))
        return false;
    if (count < 0) {
        LogEngineError("Foliage Tree Count Refused:", std::to_string(count).c_str());
        return false;
    }
    // The pairs are kept as they are read, so a count larger than the file holds allocates only
    // what is there before the file runs out.
    record.positions.clear();
    for (int i = 0; i < count; ++i) {
        // A stop is seen between pairs, so a huge count cannot hold up the load.
        if (EngineLevelLoadStopped()) return false;
        gfx::Vector2 position(0.0f, 0.0f);
        if (!Number(reader, kKeyword, position.x) || !Number(reader, kKeyword, position.y)) return false;
        record.positions.push_back(position);
    }
    return true;
}

bool ReadGrassPatch(KeywordReader& reader, GrassPatchRecord& record, FaultCount& namesRefused) {
    constexpr const char* kKeyword = "PATCH#";
    return Name(reader, kKeyword, record.texture, namesRefused) && Whole(reader, kKeyword, record.radius) &&
           Whole(reader, kKeyword, record.blades) && Whole(reader, kKeyword, record.x) &&
           Whole(reader, kKeyword, record.z);
}

bool ReadFloorGrass(KeywordReader& reader, FloorGrassRecord& record, FaultCount& namesRefused) {
    constexpr const char* kKeyword = "FLOOR#";
    return Name(reader, kKeyword, record.texture, namesRefused) && Whole(reader, kKeyword, record.distance) &&
           Whole(reader, kKeyword, record.x) && Whole(reader, kKeyword, record.z);
}

bool ReadRecords(KeywordReader& reader, FoliageSink& sink, FaultCount& namesRefused) {
    // One record of each kind is reused. Each reader sets every field before it succeeds, and
    // ReadForest clears the old positions, so nothing carries over from the last record.
    ForestRecord forest;
    GrassPatchRecord patch;
    FloorGrassRecord floor;
    while (const char* token = reader.Next()) {
        if (EngineLevelLoadStopped()) return false;
        if (std::strcmp(token, "FOREST#") == 0) {
            if (!ReadForest(reader, forest, namesRefused) || !sink.AddForest(forest)) return false;
        } else if (std::strcmp(token, "PATCH#") == 0) {
            if (!ReadGrassPatch(reader, patch, namesRefused) || !sink.AddGrassPatch(patch)) return false;
        } else if (std::strcmp(token, "FLOOR#") == 0) {
            if (!ReadFloorGrass(reader, floor, namesRefused)) return false;
            // The sink cannot refuse a floor patch, so only a cut-short record ends the read here.
            sink.AddFloorGrassPatch(floor);
        }
    }
    // The tokens ran out; a stop during the last record or inside Next still makes the read fail.
    return !EngineLevelLoadStopped();
}

}  // namespace

FoliageCounts CountFoliageRecords(KeywordReader& reader) {
    FoliageCounts counts;
    while (const char* token = reader.Next()) {
        if (EngineLevelLoadStopped()) break;
        if (std::strcmp(token, "FOREST#") == 0) ++counts.forests;
        else if (std::strcmp(token, "PATCH#") == 0) ++counts.grassPatches;
        else if (std::strcmp(token, "FLOOR#") == 0) ++counts.floorGrassPatches;
    }
    // Rewound even after a stop, so the second pass can read the tokens again.
    reader.Rewind();
    return counts;
}

bool ReadFoliageRecords(KeywordReader& reader, const char* name, FoliageSink& sink) {
    FaultCount namesRefused;
    const bool read = ReadRecords(reader, sink, namesRefused);
    // Logged whether or not the read succeeded, so refusals before a failure are still reported.
    namesRefused.Log("Data Names Refused:", name);
    return read;
}
