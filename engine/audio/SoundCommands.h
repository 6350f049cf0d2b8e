// The commands that play, stop and query sound effects by name or by index, and set and read the
// master volume.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable SoundCommands();
