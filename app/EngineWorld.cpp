// The level's world managers, made with the level's managers and deleted with the level: the world
// objects, the terrain array, the sky box and the water; the visibility lists they fill; the ground
// height every placed thing stands on.
#include <new>
#include <utility>

#include "app/Engine.h"
#include "world/objects/WorldManager.h"
#include "world/sky/SkyBoxManager.h"
#include "world/terrain/Terrain.h"
#include "world/water/WaterManager.h"

bool Engine::CreateWorldManager() {
    delete worldManager;
    worldManager = new (std::nothrow) WorldManager(*this, *this, *this, *this);
    return worldManager != nullptr;
}

bool Engine::CreateTerrains() {
    terrains.clear();
    terrainCount = 0;
    try {
        for (int i = 0; i < maxTerrains; ++i) terrains.push_back(std::make_unique<Terrain>(*this, *this, *this));
    } catch (const std::bad_alloc&) {
        terrains.clear();
        return false;
    }
    return true;
}

bool Engine::CreateSkyBoxManager() {
    delete skyBoxManager;
    skyBoxManager = new (std::nothrow) SkyBoxManager(*this, *this);
    return skyBoxManager != nullptr;
}

bool Engine::CreateWaterManager() {
    delete waterManager;
    waterManager = new (std::nothrow) WaterManager(*this, *this);
    return waterManager != nullptr;
}

// The retired level's world: nothing of it is drawn or culled any more (ForgetLevelVisibility).
void Engine::DeleteWorldManager(LevelObjects& level) {
    delete std::exchange(level.worldManager, nullptr);
}

void Engine::DeleteTerrains(LevelObjects& level) {
    level.terrains.clear();
}

void Engine::DeleteSkyBoxManager(LevelObjects& level) {
    delete std::exchange(level.skyBoxManager, nullptr);
}

void Engine::DeleteWaterManager(LevelObjects& level) {
    delete std::exchange(level.waterManager, nullptr);
}

// The lists name the objects and terrains of the level just taken out, and the scene inputs its
// sky and world; a new level may drop objects again, and says so again.
void Engine::ForgetLevelVisibility() {
    terrainCount = 0;
    effectInputs.skyTexture = nullptr;
    effectInputs.worldTexture = nullptr;
    visibleObjects.Clear();
    nearObjects.Clear();
    visibleObjects.ResetOverflow();
    nearObjects.ResetOverflow();
    if (!visibleTerrains.empty()) visibleTerrains.assign(1, -1);
    ForgetPawnVisibility();
}

// Every terrain and the end mark fit; the world-object lists hold MAXSEGMENTS entries with theirs.
bool Engine::CreateVisibilityArrays() {
    if (!visibleObjects.Create(maxSegments) || !nearObjects.Create(maxSegments) || !CreatePawnVisibility())
        return false;
    try {
        visibleTerrains.reserve(static_cast<size_t>(maxTerrains > 0 ? maxTerrains : 0) + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    visibleTerrains.assign(1, -1);
    return true;
}

void Engine::DeleteVisibilityArrays() {
    visibleObjects = VisibleObjectList();
    nearObjects = VisibleObjectList();
    visibleTerrains = {};
    DeletePawnVisibility();
}

float Engine::LoadedTerrainHeight(int terrain, float x, float z) const {
    if (terrain < 0 || terrain >= terrainCount || terrain >= static_cast<int>(terrains.size())) return 0.0f;
    const Terrain* entry = terrains[static_cast<size_t>(terrain)].get();
    return entry ? entry->GetHeight(x, z) : 0.0f;
}

float Engine::FirstTerrainHeight(float x, float z) { return LoadedTerrainHeight(0, x, z); }
