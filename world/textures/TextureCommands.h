// The commands that put a level texture on the device: on a texture stage by name, and as the
// mouse cursor's image by index; and the one that saves a texture's normal map and ends the program.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable TextureCommands();
