// The script commands that move, turn, place and query pawns, set up their AI ("CreateAI"), play
// and blend their animation tracks and read and pose their model's frames.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable PawnCommands();
