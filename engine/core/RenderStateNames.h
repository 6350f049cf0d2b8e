// The graphics state and value names that scripts and data files use, in four groups. Within a
// group a name's index is its position + 1; the value is the device constant it stands for.
#pragma once

#include "platform/os/types.h"

enum class RenderStateGroup { RenderState, StateValue, TextureStageState, SamplerState };
constexpr int kRenderStateGroupCount = 4;

struct RenderStateName {
    const char* name;
    DWORD value;
};

struct RenderStateNameGroup {
    const RenderStateName* names;
    int count;      // names 1..count
    int arraySize;  // entries of the engine's value array for this group
};

const RenderStateNameGroup& GetRenderStateNames(RenderStateGroup group);
