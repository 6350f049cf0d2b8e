// The player's and the camera's variables.
#pragma once

#include "engine/script/ScriptVariables.h"

ScriptVariableTable PlayerVariables();
