// The engine's side of the name tables: the hash manager's start-up and shutdown steps.
#include <new>

#include "app/Engine.h"
#include "engine/core/HashManager.h"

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

void Engine::DeleteHashManager() {
    delete hashManager;
    hashManager = nullptr;
}
