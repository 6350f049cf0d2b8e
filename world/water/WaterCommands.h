// The command that sets the level's water surface height.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable WaterCommands();
