// One projectile: the record of a type read from the projectiles file, and of a live shot, which
// starts as a copy of its type.
#pragma once

#include <cstdint>

#include "platform/gfx/math.h"
#include "platform/gfx/types.h"

// Whom a shot hits: the player's weapon and "PawnFirePlayer" hit pawns, other pawn shots the player.
enum class ShotKind : uint8_t { HitsPawns, HitsPlayer };

struct Projectile {
    gfx::Vector3 position{0.0f, 0.0f, 0.0f};
    gfx::Vector3 previousPosition{0.0f, 0.0f, 0.0f};
    gfx::Vector3 velocity{0.0f, 0.0f, 0.0f};  // units per second
    gfx::Vector3 travelled{0.0f, 0.0f, 0.0f};  // sum of the moves since launch
    float noiseRadius = 0.0f;  // NOISERADIUS#: pawns that hear this far are alerted
    float range = 0.0f;        // RANGE#; a live shot holds it squared
    float speed = 0.0f;        // SPEED#
    float mass = 0.0f;         // MASS#: the impulse of a hit is velocity x mass
    float size = 2.0f;         // SIZE#: radius of the drawn sphere and of the hit tests
    float trailTimer = 0.0f;
    float explosionFirst = 0.0f;   // EXPLODE#'s two values
    float explosionSecond = 0.0f;
    int type = -1;
    int owner = -1;         // the pawn that fired, never hit by its own shot; -1 none
    int trailEffect = -1;   // PROJEFFECT# particle effect
    int hitEffect = -1;     // HITEFFECT# particle effect
    int hitSound = -1;      // HITSOUND# sound
    gfx::Material material{};  // COLOR#
    ShotKind kind = ShotKind::HitsPawns;
    bool active = false;
    bool visible = false;   // VISIBLE#: drawn as a sphere
    bool explodes = false;  // EXPLODE#
};
