// The pawn a pawn command acts on: the call's current pawn. A command run without one (a game or
// menu script, a pawn index left from an earlier level) stores its neutral result; the first such
// call of each command is logged, "No Current Pawn For Command:" and the command's name.
#pragma once

#include "engine/script/ScriptCommands.h"

class Pawn;

Pawn* CommandPawn(const ScriptCommandCall& call);
