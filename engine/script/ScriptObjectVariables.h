// The variables of the script object itself: its timers and its remove request.
#pragma once

#include "engine/script/ScriptVariables.h"

ScriptVariableTable ScriptObjectVariables();
