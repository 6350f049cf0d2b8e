// The commands that start a particle effect by name at a place and move a live particle system.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable ParticleCommands();
