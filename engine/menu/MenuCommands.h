// The commands of the menu: images, their draws and the one-frame overlay, the scope image, and
// the screen-space buttons.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable MenuCommands();
