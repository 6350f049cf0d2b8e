// The script commands of the player's weapons: fire, switch, zoom, pose, and particles placed in the
// muzzle's frame.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable WeaponCommands();
