#include "app/LevelFiles.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/FaultCount.h"
#include "engine/core/KeywordReader.h"
#include "engine/core/Services.h"

namespace {

void Report(const char* message, const char* name) {
    if (EngineServices* services = Services()) services->LogError(message, name);
}

// The refused names and numbers of one file, each kind named for its first records and then
// counted.
struct Refusals {
    FaultCount names, numbers;

    void Log(const char* file) const {
        names.Log("Data Names Refused:", file);
        numbers.Log("Data Numbers Refused:", file);
    }
};

// What a name stands for: a file in a content folder must stay inside it; a key into a name table
// only has to fit.
enum class NameKind { File, Key };

// The next token as a name; a refused name is left empty. False at the end of the file.
bool ReadName(KeywordReader& reader, DataName& name, NameKind kind, Refusals& refused) {
    name.fill('\0');
    const char* token = reader.Next();
    if (!token) return false;
    const bool fits = !reader.TokenWasCut() && std::strlen(token) < name.size();
    if (!fits || (kind == NameKind::File && !IsContentName(token))) {
        if (refused.names.Add()) Report("Data Name Refused:", token);
        return true;
    }
    std::memcpy(name.data(), token, std::strlen(token) + 1);
    return true;
}

// A token as a number; one that is not finite is refused and reads as 0.
float NumberOf(const char* token, Refusals& refused) {
    const float value = static_cast<float>(ParseDouble(token));
    if (std::isfinite(value)) return value;
    if (refused.numbers.Add()) Report("Data Number Refused:", token);
    return 0.0f;
}

// The next token as a number; 0 at the end of the file.
float ReadNumber(KeywordReader& reader, Refusals& refused) {
    const char* token = reader.Next();
    return token ? NumberOf(token, refused) : 0.0f;
}

// The same into value; false at the end of the file.
bool ReadNumber(KeywordReader& reader, float& value, Refusals& refused) {
    const char* token = reader.Next();
    if (!token) return false;
    value = NumberOf(token, refused);
    return true;
}

// Each section's values in their order: n a file name, k a table key, f a number, s a token
// skipped.
struct SectionFormat {
    const char* keyword;
    LevelKeyword kind;
    const char* values;
    const char* found;
};

constexpr SectionFormat kSections[] = {
    {"SKYBOX#", LevelKeyword::SkyBox, "nnnnnn", "Found SkyBox."},
    {"FOG#", LevelKeyword::Fog, "fffff", "Found Fog."},
    {"SUN#", LevelKeyword::Sun, "sssffff", "Found Sun Data."},
    {"WORLD#", LevelKeyword::World, "n", "Found World Data."},
    {"TERRAIN#", LevelKeyword::Terrain, "n", "Found Terrain Data."},
    {"TRIGGER#", LevelKeyword::Trigger, "n", "Found Trigger Data."},
    {"PAWNS#", LevelKeyword::Pawns, "n", "Found Pawn Data."},
    {"POINTS#", LevelKeyword::Points, "n", "Found Points Data."},
    {"FOLIAGE#", LevelKeyword::Foliage, "n", "Found Foliage Data."},
    {"PHYSICS#", LevelKeyword::Physics, "n", "Found Physics Data."},
    {"PLAYER#", LevelKeyword::Player, "ffffffff", nullptr},
    {"WATER#", LevelKeyword::Water, "nnnfkk", "Found Water Data"},
    {"GRAVITY#", LevelKeyword::Gravity, "fff", "Found Gravity."},
};

// Every keyword has one entry, at the index of its kind: the count sizes the per-keyword arrays of
// the level's load, and a keyword the table lacks could never be found.
constexpr bool TableHoldsEachKeywordInOrder() {
    int index = 0;
    for (const SectionFormat& format : kSections)
        if (static_cast<int>(format.kind) != index++) return false;
    return index == kLevelKeywordCount;
}
static_assert(TableHoldsEachKeywordInOrder(), "kSections and kLevelKeywordCount disagree");

const SectionFormat* FindSection(const char* token) {
    for (const SectionFormat& format : kSections)
        if (std::strcmp(format.keyword, token) == 0) return &format;
    return nullptr;
}

void ReadSection(KeywordReader& reader, const SectionFormat& format, LevelSection& section, Refusals& refused) {
    section.keyword = format.kind;
    size_t name = 0, number = 0;
    for (const char* value = format.values; *value; ++value) {
        switch (*value) {
        case 'n': ReadName(reader, section.names[name++], NameKind::File, refused); break;
        case 'k': ReadName(reader, section.names[name++], NameKind::Key, refused); break;
        case 'f': section.numbers[number++] = ReadNumber(reader, refused); break;
        default: reader.Next(); break;
        }
    }
}

}  // namespace

const char* KeywordOf(LevelKeyword keyword) {
    for (const SectionFormat& format : kSections)
        if (format.kind == keyword) return format.keyword;
    return "";
}

const char* FoundLine(LevelKeyword keyword) {
    for (const SectionFormat& format : kSections)
        if (format.kind == keyword) return format.found;
    return nullptr;
}

bool ReadLevelFile(const char* path, const char* name, std::vector<LevelSection>& sections) {
    sections.clear();
    KeywordReader reader;
    if (!path || !reader.Open(path)) return false;
    Refusals refused;
    while (const char* token = reader.Next()) {
        if (EngineLevelLoadStopped()) return false;
        const SectionFormat* format = FindSection(token);
        if (!format) continue;
        ReadSection(reader, *format, sections.emplace_back(), refused);
    }
    if (EngineLevelLoadStopped()) return false;
    refused.Log(name);
    return true;
}

bool ReadTerrainList(const char* path, const char* name, int maxTerrains, TerrainList& list) {
    list = TerrainList{};
    KeywordReader reader;
    if (!path || !reader.Open(path)) return false;

    Refusals refused;
    while (const char* token = reader.Next()) {
        if (EngineLevelLoadStopped()) return false;
        if (std::strcmp(token, "END#") == 0) break;
        if (std::strcmp(token, "SCALE#") == 0) list.scale = ReadNumber(reader, refused);
        else if (std::strcmp(token, "SPACING#") == 0) list.spacing = ReadNumber(reader, refused);
    }
    // The reader ends a long token or blank stretch as the end of the file once the load is
    // stopped: the spacing may lie beyond it.
    if (EngineLevelLoadStopped()) return false;
    // Heights are looked up by dividing by the spacing.
    if (!(list.spacing > 0.0f)) {
        refused.Log(name);
        Report("Terrain Spacing Not Above 0:", name ? name : "");
        return false;
    }

    reader.Rewind();
    while (static_cast<int>(list.terrains.size()) < maxTerrains) {
        if (EngineLevelLoadStopped()) return false;
        const char* token = reader.Next();
        if (!token || std::strcmp(token, "END#") == 0) break;
        if (std::strcmp(token, "TERRAIN#") != 0) continue;
        TerrainRecord& terrain = list.terrains.emplace_back();
        ReadName(reader, terrain.heightMap, NameKind::File, refused);
        ReadName(reader, terrain.layerD, NameKind::File, refused);
        ReadName(reader, terrain.layerA, NameKind::File, refused);
        ReadName(reader, terrain.layerB, NameKind::File, refused);
        ReadName(reader, terrain.layerC, NameKind::File, refused);
        ReadName(reader, terrain.hitParticle, NameKind::Key, refused);
        ReadName(reader, terrain.hitSound, NameKind::Key, refused);
    }
    if (EngineLevelLoadStopped()) return false;
    refused.Log(name);
    return true;
}

// A record's next token: "NULL#" ends it, "ANIM#" brings its animation files, "PAWN#" starts the
// next record, anything else is a stray word. A record cut short by the end of the file, and an
// "ANIM#" that follows no record, are left out (logged).
bool ReadPawnList(const char* path, const char* name, PawnList& list) {
    list = PawnList{};
    KeywordReader reader;
    if (!path || !reader.Open(path)) return false;
    Refusals refused;
    FaultCount strayAnimations;
    for (float& value : list.origin) value = ReadNumber(reader, refused);

    const char* token = reader.Next();
    while (token) {
        if (EngineLevelLoadStopped()) return false;
        if (std::strcmp(token, "ANIM#") == 0 && strayAnimations.Add())
            Report("Pawn List Entry Skipped:", "ANIM# without PAWN#");
        if (std::strcmp(token, "PAWN#") != 0) {
            token = reader.Next();
            continue;
        }
        PawnRecord pawn;
        const bool whole = ReadName(reader, pawn.model, NameKind::File, refused) &&
                           ReadName(reader, pawn.script, NameKind::File, refused) &&
                           ReadName(reader, pawn.name, NameKind::Key, refused) &&
                           ReadName(reader, pawn.order, NameKind::Key, refused) &&
                           ReadNumber(reader, pawn.x, refused) && ReadNumber(reader, pawn.y, refused) &&
                           ReadNumber(reader, pawn.z, refused) && ReadNumber(reader, pawn.yaw, refused);
        if (!whole) {
            if (EngineLevelLoadStopped()) return false;
            Report("Pawn List Entry Cut Short:", pawn.name[0] ? pawn.name.data() : "PAWN#");
            break;
        }
        token = reader.Next();
        if (token && std::strcmp(token, "ANIM#") == 0) {
            // The count comes from the file: the names end it as early as the file does.
            const int count = reader.NextInt();
            for (int i = 0; i < count; ++i) {
                if (EngineLevelLoadStopped()) return false;
                DataName animation{};
                if (!ReadName(reader, animation, NameKind::File, refused)) break;
                pawn.animations.push_back(animation);
            }
            token = reader.Next();
        } else if (token && std::strcmp(token, "NULL#") == 0) {
            token = reader.Next();
        }
        list.pawns.push_back(std::move(pawn));
    }
    if (EngineLevelLoadStopped()) return false;
    refused.Log(name);
    strayAnimations.Log("Pawn List Entries Skipped:", name);
    return true;
}
