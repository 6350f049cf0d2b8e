// The engine's own variables: its mode, frame times, screen size, level and switches.
#pragma once

#include "engine/script/ScriptVariables.h"

ScriptVariableTable EngineVariables();
