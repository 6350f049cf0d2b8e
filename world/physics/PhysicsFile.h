// The physics file (data/, the level's "PHYSICS#"): "OBJECT#" records (a model that moves under
// gravity and pushes) and "BODY#" records (a fixed box), in any order; other tokens are skipped.
//
//   OBJECT# model mass x y z yaw hitParticle hitSound     yaw in degrees, read and not applied
//   BODY# x y z width height depth
//
// Positions and sizes are used as written, without the world scale. Records the simulation could
// not take are dealt with here: a record with a number that is not finite is skipped, box sides
// below kMinPhysicsBoxSide are raised to it (each logged for the first few of its kind in a file,
// then once with the count); records past kMaxPhysicalObjects objects or kMaxPhysicsBoxes boxes are
// left out, logged once per file and limit with their count. A mass of 0 or less is kept: it
// fixes the object (logged as the others).
#pragma once

#include <vector>

#include "engine/core/Paths.h"
#include "platform/gfx/math.h"

constexpr int kMaxPhysicalObjects = 1000;
constexpr int kMaxPhysicsBoxes = 999;  // the player's box takes the thousandth animated body
constexpr float kMinPhysicsBoxSide = 0.1f;

struct PhysicsObjectRecord {
    char model[kFileNameSize];
    float mass;
    gfx::Vector3 position;
    float yaw;  // radians
    char hitParticle[kFileNameSize];
    char hitSound[kFileNameSize];
};

struct PhysicsBoxRecord {
    gfx::Vector3 position;
    gfx::Vector3 size;  // full width, height and depth
};

struct PhysicsFileRecords {
    std::vector<PhysicsObjectRecord> objects;
    std::vector<PhysicsBoxRecord> boxes;
};

// False when the file cannot be opened, and when the level load is stopped while it is read
// (EngineLevelLoadStopped). The counts of its faults name the file as name.
bool ReadPhysicsFile(const char* path, const char* name, PhysicsFileRecords& records);

// A box side the simulation takes: sides below kMinPhysicsBoxSide (0 and negative ones too) are
// raised to it, and so is a side that is not a number.
float UsableBoxSide(float side);
