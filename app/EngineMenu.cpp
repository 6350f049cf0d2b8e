// The menu manager: created and loaded at start-up, deleted at shutdown.
#include <new>

#include "app/Engine.h"
#include "engine/menu/MenuManager.h"

bool Engine::CreateMenuManager() {
    menuManager = new (std::nothrow) MenuManager(*this);
    return menuManager != nullptr;
}

bool Engine::LoadMenuStep() {
    return menuManager->LoadMenu(menuFile);
}

void Engine::DeleteMenuManager() {
    delete menuManager;
    menuManager = nullptr;
}
