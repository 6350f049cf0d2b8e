// Turning a pawn towards a target, as the facing commands and variables do.
#pragma once

#include "platform/gfx/math.h"

class Actor;

// The facing yaw of a difference vector: atan2(d.x, d.z).
float YawOf(const gfx::Vector3& d);

// One step of the turn-towards commands with rate (radians per second) over the real frame time,
// for the difference vector d: false when nothing turns (d of length 0, or no difference left),
// else the step into step. The yaw difference is taken modulo 2 pi first, so a pawn whose yaw has
// wound up over many turns still turns the short way.
bool TurnTowards(Actor& pawn, const gfx::Vector3& d, float rate, float realTick, float* step);

// Faces the pawn along d (pitch and roll 0, yaw minus offset) and gives the length of d; a d of
// length 0 leaves the rotation.
float FaceAlong(Actor& pawn, const gfx::Vector3& d, float yawOffset);
