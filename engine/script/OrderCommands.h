// The commands of the script object itself: its order, and small text files in the program's
// folder.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable OrderCommands();
