// The level's keyword files read into plain records, without a device and without acting on them:
// the level file (its sections in file order), the terrain list and the pawn list. The engine's
// level loader acts on the records. A name that does not fit its 32-character buffer, or a file
// name that would leave its folder, is refused: logged ("Data Name Refused:" and the name as
// read) and left empty, so its load fails as a missing file does. A number that is not finite is
// refused likewise ("Data Number Refused:") and reads as 0. Each kind of refusal is logged for
// the first few records of a file, then counted once, naming the file as name (FaultCount).
//
// A level load stopped by a signal (EngineLevelLoadStopped) ends each reader at once, false, with
// no failure of its own logged.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Paths.h"

using DataName = std::array<char, kFileNameSize>;

enum class LevelKeyword {
    SkyBox,
    Fog,
    Sun,
    World,
    Terrain,
    Trigger,
    Pawns,
    Points,
    Foliage,
    Physics,
    Player,
    Water,
    Gravity,
};
// The build checks it against the section table in LevelFiles.cpp.
constexpr int kLevelKeywordCount = static_cast<int>(LevelKeyword::Gravity) + 1;

// One section as the file gives it: names and numbers in their order within the section.
//   SKYBOX#  six texture names
//   FOG#     start, end, red, green, blue
//   SUN#     x, y, z, w (after three skipped tokens)
//   WORLD#, TERRAIN#, TRIGGER#, PAWNS#, POINTS#, FOLIAGE#, PHYSICS#   one file name
//   PLAYER#  x, y, z, yaw (degrees), size, eye height, bob speed, bob amplitude
//   WATER#   names mesh, water texture, caustic texture, particle effect, sound; number tile scale
//   GRAVITY# x, y, z
struct LevelSection {
    LevelKeyword keyword = LevelKeyword::SkyBox;
    std::array<DataName, 6> names{};
    std::array<float, 8> numbers{};
};

// The section's keyword as the file gives it ("SKYBOX#").
const char* KeywordOf(LevelKeyword keyword);
// The error-log line of a found section (none for PLAYER#).
const char* FoundLine(LevelKeyword keyword);

// False when the file cannot be opened. Tokens that are no section keyword are skipped.
bool ReadLevelFile(const char* path, const char* name, std::vector<LevelSection>& sections);

struct TerrainRecord {
    DataName heightMap{}, layerD{}, layerA{}, layerB{}, layerC{};
    DataName hitParticle{}, hitSound{};
};

struct TerrainList {
    float scale = 0.0f;    // SCALE#, 0 when missing
    float spacing = 0.0f;  // SPACING#, 0 when missing
    std::vector<TerrainRecord> terrains;  // at most maxTerrains, up to END#
};

// False when the file cannot be opened, or when its spacing is missing or not above 0 (logged
// with the list's name).
bool ReadTerrainList(const char* path, const char* name, int maxTerrains, TerrainList& list);

struct PawnRecord {
    DataName model{}, script{}, name{}, order{};
    float x = 0.0f, y = 0.0f, z = 0.0f, yaw = 0.0f;  // yaw in degrees
    std::vector<DataName> animations;                 // ANIM#: tracks 1 to n
};

struct PawnList {
    float origin[3] = {};
    std::vector<PawnRecord> pawns;
};

// False when the file cannot be opened. A record cut short by the end of the file is left out
// ("Pawn List Entry Cut Short:" and its pawn's name, or "PAWN#") and ends the list; an "ANIM#"
// that follows no record is skipped ("Pawn List Entry Skipped:", then counted).
bool ReadPawnList(const char* path, const char* name, PawnList& list);
