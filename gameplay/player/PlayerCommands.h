// The player, camera and flashlight commands.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable PlayerCommands();
