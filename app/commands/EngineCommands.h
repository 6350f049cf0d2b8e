// The commands that act on the engine itself: ending the program, starting the game, loading a
// level.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable EngineCommands();
