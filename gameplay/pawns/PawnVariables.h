// The script variables of the current pawn, its AI, its last hit and the points around it.
#pragma once

#include "engine/script/ScriptVariables.h"

ScriptVariableTable PawnVariables();
