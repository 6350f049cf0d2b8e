// The script commands that start or move particle systems at the current pawn's frames and bones,
// and at the place its last hit struck.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable PawnParticleCommands();
