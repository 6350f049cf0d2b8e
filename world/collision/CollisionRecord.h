// The sphere a tree hit test looks for: built on the stack by each caller (the player's move, a
// projectile, a pawn's "HitTree").
#pragma once

#include "platform/gfx/math.h"

struct CollisionRecord {
    gfx::Vector3 queryPoint{0.0f, 0.0f, 0.0f};
    float queryRadius = 0.0f;
};
