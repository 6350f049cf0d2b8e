// The commands that draw text and set the device: fonts and queued text, render, texture-stage and
// sampler states by name, the ambient light, the mouse cursor's visibility and the exposure.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable RenderCommands();
