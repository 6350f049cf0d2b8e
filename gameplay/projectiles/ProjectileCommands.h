// The script commands by which the current pawn fires: along a frame of its model at the player
// ("PawnFireBullet") or at other pawns ("PawnFirePlayer"), or from a frame towards the player
// ("FireAtPlayer").
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable ProjectileCommands();
