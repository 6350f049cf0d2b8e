// The input controller's variables: the cursor position.
#pragma once

#include "engine/script/ScriptVariables.h"

ScriptVariableTable InputVariables();
