// The commands that ask about the level's terrain: the ground height and the terrain's side.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable TerrainCommands();
