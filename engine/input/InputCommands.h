// The commands that read the keyboard, mouse and game controller and test keys, bound actions and
// buttons.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable InputCommands();
