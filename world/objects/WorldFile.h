// The world file read with no device: a fixed sequence of whitespace-separated tokens (at most 31
// characters each) without keywords. The world texture's name, the group count, then per group the
// object count, the group origin x, y, z and fifteen tokens per object. Counts read as atoi reads
// them and numbers as atof does, but a count that is negative or beyond an int, a number that is
// not finite, a token too long, or a file that ends early is a fault, reported with where it was.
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

struct WorldFileRecords {
    char texture[kFileNameSize];
    std::vector<WorldGroupRecord> groups;
};

bool ParseWorldFile(std::string_view text, WorldFileRecords* file, std::string* error);
