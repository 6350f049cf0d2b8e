// The commands that query and stir the pawns' AI: the player in range, heard, alerted by another
// pawn, every AI alerted at once, and the pawn that the player is near.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable PawnAICommands();
