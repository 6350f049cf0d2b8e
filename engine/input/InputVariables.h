// The input controller's variables: the cursor position, the control method, the mouse
// sensitivity and the key bindings, and saving them.
#pragma once

#include "engine/script/ScriptVariables.h"

ScriptVariableTable InputVariables();
