// The command that sets off an explosion among the level's physical objects.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable PhysicsCommands();
