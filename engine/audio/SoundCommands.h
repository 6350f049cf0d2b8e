// The commands that play, stop and query sound effects by name or by index, and set and read the
// master volume, and load, play and stop the soundtrack ("Play3DSound" is the pawns').
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable SoundCommands();
