// The engine's side of the name tables: the hash manager's start-up and shutdown steps and the
// value arrays of the graphics state names.
#include <cstddef>
#include <new>

#include "app/Engine.h"
#include "engine/core/HashManager.h"

namespace {

// The value array of each group, in the order of RenderStateGroup.
DWORD* Engine::* const kValueArrays[kRenderStateGroupCount] = {
    &Engine::renderStateTypes,
    &Engine::stateValues,
    &Engine::textureStageTypes,
    &Engine::samplerStateTypes,
};

}  // namespace

bool Engine::CreateHashManager() {
    hashManager = new (std::nothrow) HashManager();
    return hashManager != nullptr;
}

bool Engine::LoadScriptCommands() {
    return hashManager->LoadScriptCommands();
}

bool Engine::LoadRenderStates() {
    if (!hashManager->LoadRenderStates()) return false;
    BuildRenderStateValues();
    return true;
}

void Engine::BuildRenderStateValues() {
    for (int g = 0; g < kRenderStateGroupCount; ++g) {
        const RenderStateNameGroup& names = GetRenderStateNames(static_cast<RenderStateGroup>(g));
        DWORD*& values = this->*kValueArrays[g];
        if (!values) values = new DWORD[static_cast<size_t>(names.arraySize)]();
        for (int index = 1; index <= names.count; ++index) values[index] = names.names[index - 1].value;
    }
}

DWORD Engine::GetRenderStateValue(RenderStateGroup group, int index) const {
    const DWORD* values = this->*kValueArrays[static_cast<int>(group)];
    if (!values || index < 0 || index >= GetRenderStateNames(group).arraySize) return 0;
    return values[index];
}

void Engine::DeleteRenderStateValues() {
    for (DWORD* Engine::*values : kValueArrays) {
        delete[] (this->*values);
        this->*values = nullptr;
    }
}

void Engine::DeleteHashManager() {
    delete hashManager;
    hashManager = nullptr;
}
