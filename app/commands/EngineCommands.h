// The commands that act on the engine itself: ending the program and starting the game.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable EngineCommands();
