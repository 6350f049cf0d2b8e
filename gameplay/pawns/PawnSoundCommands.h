// The script command that plays a sound where the current pawn stands, heard by the player.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable PawnSoundCommands();
