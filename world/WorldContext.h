// What the world's script commands act on: the level's arrays, which the owner keeps. The owner
// (app/Engine) is built on this class and registers it when it is made, so every value is its own
// and always current; a world command reaches it through World() and never includes the owner.
// Components of the world add the pointers their commands need here.
#pragma once

#include "platform/gfx/gfx.h"
#include "world/textures/Texture.h"

class Texture;
class WaterManager;
class ParticleSystemManager;
class PhysicsManager;

class WorldContext {
public:
    WorldContext();           // registers this object as World()
    virtual ~WorldContext();  // unregisters it
    WorldContext(const WorldContext&) = delete;
    WorldContext& operator=(const WorldContext&) = delete;

    // The image of the level's texture at index; null for an index outside the loaded textures.
    gfx::Texture* GetLevelTexture(int index) const;
    // Its normal map; null as above or when it has none.
    gfx::Texture* GetLevelBumpTexture(int index) const;

    // The level's ground and water, for the terrain and water commands: the first terrain's height
    // (0 without one), the terrain list's spacing, and the water manager (null between levels).
    virtual float FirstTerrainHeight(float x, float z) = 0;
    virtual float GetTerrainSpacing() const = 0;
    virtual WaterManager* GetWaterManager() = 0;

    // ---- the level's texture array (null between levels) -------------------------------------
    Texture* textures = nullptr;
    int textureCapacity = 0;
    int textureCount = 0;

    // ---- the level's physical objects (null between levels and in a level without them) --------
    PhysicsManager* physicsManager = nullptr;

    // ---- engine-wide components (null until start-up makes them) -----------------------------
    ParticleSystemManager* particleSystemManager = nullptr;

private:
    const Texture::Textures* LevelTextures(int index) const;
};

// The owner's world; null while no owner exists (a part tested on its own).
WorldContext* World();
