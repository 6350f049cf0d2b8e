// The level's water: one tile mesh from models/, drawn as 8 x 8 tiles that follow the camera with
// the water effect, a water and a caustic texture and the sky's cube map as environment. The
// grid never snaps: each recentring shifts it by exactly the camera's move along that axis.
//
// Water that never loaded (no "WATER#", a failed load) draws nothing and has no hit particle or
// sound (-1); its level is still the surface height the projectiles test. Loading again releases
// what the previous load made.
#pragma once

#include "platform/gfx/effect.h"
#include "platform/gfx/gfx.h"

class Effect;
class RenderResources;
class TextureLoader;

constexpr int kWaterTilesPerSide = 8;

class WaterManager {
public:
    WaterManager(RenderResources& resources, TextureLoader& textures);
    virtual ~WaterManager();
    WaterManager(const WaterManager&) = delete;
    WaterManager& operator=(const WaterManager&) = delete;

    // The "WATER#" values: mesh (models/), water and caustic textures (textures/), world size of a
    // tile unit, and the particle system and sound a projectile sets off in the water. False when
    // the mesh, a texture or the water effect is missing.
    bool Load(const char* meshName, const char* waterTextureName, const char* causticTextureName,
              float tileScale, int hitParticle, int hitSound);
    bool IsLoaded() const { return loaded; }
    // Advances the wave time by the averaged frame time, recentres on the camera and draws.
    void Render();

    int GetHitParticle() const { return hitParticle; }
    int GetHitSound() const { return hitSound; }
    float GetLevel() const { return level; }
    void SetLevel(float height) { level = height; }

    // The state the frames move: wave time below 6.28, the grid's centre and accumulated shift.
    float GetTime() const { return time; }
    const gfx::Vector3& GetCentre() const { return centre; }
    const gfx::Vector3& GetOffset() const { return offset; }
    // The "gridCount" sign of the first tile in the last frame drawn (+1 or -1).
    float GetFirstTileSign() const { return firstTileSign; }
    // Tile (row i, column j) as loaded: ((64 j - 192) s, level, (192 - 64 i) s).
    const gfx::Vector3& GetTile(int row, int column) const;

private:
    enum Handle {
        kWorldViewProj, kWaterTexture, kCausticTexture, kEnvironment, kTime, kGridCount, kFogStart,
        kFogColour, kFogEnd, kEyePosition, kHandleCount
    };

    void Release();
    float Recentre(float sign, float camera, float& centreAxis, float& offsetAxis, float frameTime);
    void DrawTiles(float sign);

    RenderResources& resources;
    TextureLoader& textureLoader;
    float time = 0.0f;
    gfx::Mesh* mesh = nullptr;
    int waterTexture = -1;
    int causticTexture = -1;
    float tileScale = 0.0f;
    gfx::Vector3 tiles[kWaterTilesPerSide * kWaterTilesPerSide] = {};
    gfx::Vector3 centre{0.0f, 0.0f, 0.0f};
    gfx::Vector3 offset{0.0f, 0.0f, 0.0f};
    gfx::Matrix world;
    float level = -0.25f;
    Effect* effect = nullptr;
    int hitParticle = -1;
    int hitSound = -1;
    gfx::D3DXHANDLE handles[kHandleCount] = {};
    float firstTileSign = 1.0f;
    bool loaded = false;
};
