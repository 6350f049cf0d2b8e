// Every component's table of script commands and of script variables, as the Engine joins them
// when it is made. A component with script rows adds its table here.
#pragma once

#include <span>

#include "engine/script/ScriptCommands.h"
#include "engine/script/ScriptVariables.h"

std::span<const ScriptCommandTable> ScriptCommandTables();
std::span<const ScriptVariableTable> ScriptVariableTables();
