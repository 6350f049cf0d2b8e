// The content tool's commands that render pictures into the program folder and then end the
// program: the level from above and a model from four sides.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable ContentRenderCommands();
