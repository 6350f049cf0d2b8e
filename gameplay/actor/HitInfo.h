// The last projectile hit on the player or a pawn. The model's hit test writes hit, bone and point,
// the projectile its impulse, killer and type; scripts read it, and reading clears the flags.
#pragma once

#include "platform/gfx/math.h"

struct HitInfo {
    bool hit = false;
    int bone = -1;  // index of the per-bone volume the hit fell into
    gfx::Vector3 point{0.0f, 0.0f, 0.0f};
    gfx::Vector3 impulse{0.0f, 0.0f, 0.0f};  // projectile velocity x mass
    int killer = -1;          // the pawn that fired (the player's record only)
    int projectileType = -1;
};
