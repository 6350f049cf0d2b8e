// The weapon variables: the weapon in hand, whether it may fire, and the switch to another.
#pragma once

#include "engine/script/ScriptVariables.h"

ScriptVariableTable WeaponVariables();
