// The commands of the menu's video: open and play a film from "stream/", take its state each
// frame, draw it, stop and free it, and ask whether it has ended.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable VideoCommands();
