// The commands that put a level texture on the device: on a texture stage by name, and as the
// mouse cursor's image by index.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable TextureCommands();
