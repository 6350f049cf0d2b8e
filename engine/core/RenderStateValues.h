// The value arrays of the graphics state names: for each group, the device constant of each name
// by its index. Built once the name tables are loaded; the owner (app/Engine, through
// EngineServices) keeps them, and the state commands read them.
#pragma once

#include "engine/core/RenderStateNames.h"

class RenderStateValues {
public:
    RenderStateValues() = default;
    ~RenderStateValues();
    RenderStateValues(const RenderStateValues&) = delete;
    RenderStateValues& operator=(const RenderStateValues&) = delete;

    // Creates each array zero-filled when absent, then fills the entries of its names.
    void BuildRenderStateValues();
    // Value of the name with that index in its group; 0 for an index outside the group's array.
    DWORD GetRenderStateValue(RenderStateGroup group, int index) const;
    void DeleteRenderStateValues();

    DWORD* renderStateTypes = nullptr;
    DWORD* stateValues = nullptr;
    DWORD* textureStageTypes = nullptr;
    DWORD* samplerStateTypes = nullptr;
};
