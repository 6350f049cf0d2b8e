// Names of pass and sampler states in effect files: a state by its Direct3D name with or without
// its prefix ("D3DRS_ZENABLE", "ZEnable"), a value by its full name, a number, or its short name in
// the state's own group ("CCW" for CULLMODE, "LINEAR" for MINFILTER). Case does not matter.
#pragma once

#include <string>

#include "platform/os/types.h"

namespace gfx::fx {

bool FindRenderState(const std::string& name, DWORD* state);
bool FindSamplerState(const std::string& name, DWORD* state);
// A value word (not a number) for a render state (sampler false) or a sampler state.
bool FindStateValue(DWORD state, bool sampler, const std::string& word, DWORD* value);

}  // namespace gfx::fx
