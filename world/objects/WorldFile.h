// The world file read with no device: a fixed sequence of whitespace-separated tokens (at most 31
// characters each) without keywords. The world texture's name, the group count, then per group the
// object count, the group origin x, y, z and fifteen tokens per object. Counts read as atoi reads
// them and numbers as atof does, but a count that is negative or beyond an int, a number that is
// not finite, a token too long, or a file that ends early is a fault, reported with where it was.
// The reader hands the file over as it goes, a group at a time, so no copy of it is kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Paths.h"

struct WorldObjectRecord {
    char model[kFileNameSize];
    float yaw;   // degrees
    float x;     // in world-scale units, from the group origin
    float y;     // the same, unless onGround
    float z;
    bool onGround;  // "S" in place of y: stands on the first terrain
    bool boxCollision;
    char hitParticle[kFileNameSize];
    char hitSound[kFileNameSize];
    float farDistance;
    float farDetail;
    float middleDistance;
    float middleDetail;
    float nearDistance;
    float nearDetail;
    bool render;
};

struct WorldGroupRecord {
    float x, y, z;  // origin, not scaled
    std::vector<WorldObjectRecord> objects;
};

// What the reader hands over, in file order.
class WorldFileSink {
public:
    virtual ~WorldFileSink() = default;
    // The world texture's name, before any group; false stops the read.
    virtual bool WorldTexture(const char* name) = 0;
    virtual void Group(const WorldGroupRecord& group) = 0;
};

// True when the whole file was read. False with the fault in error, or with error empty when the
// sink stopped the read or the level load was stopped (EngineLevelLoadStopped); a group the sink
// got while the load was stopping may be cut short.
bool ReadWorldFile(std::string_view text, WorldFileSink& sink, std::string* error);
