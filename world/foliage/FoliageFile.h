// The foliage file: "FOREST#", "PATCH#" and "FLOOR#" records in any order, read twice: once to
// count them (the level sizes its forests and patches by the counts), once to hand each record,
// as read, to the level. Other tokens are skipped.
//
//   FOREST# collide hitParticle hitSound distance nearModel farModel n x1 z1 ... xn zn
//   PATCH#  texture radius blades x z        (whole numbers)
//   FLOOR#  texture distance x z             (whole numbers)
#pragma once

#include <array>
#include <vector>

#include "engine/core/Paths.h"
#include "platform/gfx/math.h"

class KeywordReader;

// A name as the file gives it; empty when the reader refused it (a token is never empty).
using FoliageName = std::array<char, kFileNameSize>;

struct ForestRecord {
    bool collide = false;  // the flag is "TRUE"
    FoliageName hitParticle{}, hitSound{};
    float distance = 0.0f;
    FoliageName nearModel{}, farModel{};
    std::vector<gfx::Vector2> positions;  // x, z in terrain samples
};

struct GrassPatchRecord {
    FoliageName texture{};
    int radius = 0, blades = 0, x = 0, z = 0;
};

struct FloorGrassRecord {
    FoliageName texture{};
    int distance = 0, x = 0, z = 0;
};

struct FoliageCounts {
    int forests = 0;
    int grassPatches = 0;
    int floorGrassPatches = 0;
};

// What the second pass hands its records to; a false result ends the file.
class FoliageSink {
public:
    virtual ~FoliageSink() = default;
    virtual bool AddForest(const ForestRecord& record) = 0;
    virtual bool AddGrassPatch(const GrassPatchRecord& record) = 0;
    virtual void AddFloorGrassPatch(const FloorGrassRecord& record) = 0;
};

// The keywords from the reader's position to the end; the reader is rewound. A level load stopped
// meanwhile (EngineLevelLoadStopped) ends the count at once, short.
FoliageCounts CountFoliageRecords(KeywordReader& reader);
// Each record in file order to sink. False when sink refuses one, or when a record is cut short
// by the end of the file, has a tree count below 0 or more pairs than the file holds, or a number
// that is not finite (each logged), or the level load is stopped (at once, not logged); the
// records before it stand. A name that does not fit is refused and left empty, logged for the
// first few records and then counted once, naming the file as name (FaultCount).
bool ReadFoliageRecords(KeywordReader& reader, const char* name, FoliageSink& sink);
