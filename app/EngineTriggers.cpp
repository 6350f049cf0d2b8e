// The level's triggers in the engine: made with the level's managers, loaded from the level's
// "TRIGGER#" file, asked once a game frame before the game script, retired with the level (never
// freed inside a trigger method, which may load another level).
#include <new>

#include "app/Engine.h"
#include "engine/core/Paths.h"
#include "gameplay/player/Player.h"
#include "gameplay/triggers/TriggerManager.h"

bool Engine::CreateTriggerManager() {
    triggerManager = new (std::nothrow) TriggerManager();
    return triggerManager != nullptr;
}

bool Engine::LoadTriggers(const char* name) {
    return triggerManager && triggerManager->Load(ContentPath(folder::kData, name), name, worldScale);
}

void Engine::DeleteTriggerManager(LevelObjects& level) {
    delete level.triggerManager;
    level.triggerManager = nullptr;
}

void Engine::UpdateTriggers() {
    if (triggerManager && player) triggerManager->Update(player->GetPosition(), levelShots);
}
