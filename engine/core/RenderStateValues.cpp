/*
 * Fills and frees the four value arrays through one table of member pointers, so each loop treats
 * the groups alike, in RenderStateGroup order.
 */
#include "engine/core/RenderStateValues.h"

#include <cstddef>

namespace {

// The value array of each group, in the order of RenderStateGroup.
DWORD* RenderStateValues::* const kValueArrays[kRenderStateGroupCount] = {
    &RenderStateValues::renderStateTypes,
    &RenderStateValues::stateValues,
    &RenderStateValues::textureStageTypes,
    &RenderStateValues::samplerStateTypes,
};

}  // namespace

RenderStateValues::~RenderStateValues() {
    DeleteRenderStateValues();
}

void RenderStateValues::BuildRenderStateValues() {
    for (int g = 0; g < kRenderStateGroupCount; ++g) {
        const RenderStateNameGroup& names = GetRenderStateNames(static_cast<RenderStateGroup>(g));
        DWORD*& values = this->*kValueArrays[g];
        if (!values) values = new DWORD[static_cast<size_t>(names.arraySize)]();
        // Index 0 belongs to no name and stays 0 in a new array. The loop writes up to index
        // count, so a group's arraySize must exceed its count.
        for (int index = 1; index <= names.count; ++index) values[index] = names.names[index - 1].value;
    }
}

DWORD RenderStateValues::GetRenderStateValue(RenderStateGroup group, int index) const {
    const DWORD* values = this->*kValueArrays[static_cast<int>(group)];
    // A group that is not built yet answers 0, just as an index outside 0..arraySize - 1 does.
    if (!values || index < 0 || index >= GetRenderStateNames(group).arraySize) return 0;
    return values[index];
}

void RenderStateValues::DeleteRenderStateValues() {
    for (DWORD* RenderStateValues::*values : kValueArrays) {
        delete[] (this->*values);
        this->*values = nullptr;
    }
}
