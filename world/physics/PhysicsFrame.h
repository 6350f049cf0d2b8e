// What the physical objects read of the level and the player, which their owner (the level) and
// the player (gameplay, above) keep: the owner fills it when the physics file loads and each game
// frame.
#pragma once

#include "platform/gfx/math.h"

struct PhysicsFrame {
    gfx::Vector3 gravity{0.0f, 0.0f, 0.0f};  // the level's "GRAVITY#"
    gfx::Vector3 playerPosition{0.0f, 0.0f, 0.0f};
    float playerRadius = 0.0f;  // bounding-sphere radius: the player's box is this wide
};
