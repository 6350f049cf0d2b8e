// Engine state that the effect setters and the full-screen passes read from managers that own it:
// the camera, the weapons' muzzle flash, the player's flashlight and sphere, the pawns, the sky box,
// the world, the grass and floor grass, and the menu images. Each owner keeps its part current;
// values nobody has set yet stay neutral (identity matrices, lights off, no textures, no patches).
#pragma once

#include "platform/gfx/gfx.h"

struct EffectPawnInput {
    gfx::Vector3 position{0.0f, 0.0f, 0.0f};
    float boundingRadius = 0.0f;
    float clothColour[4] = {};
};

struct EffectGrassPatchInput {
    gfx::Vector3 centre{0.0f, 0.0f, 0.0f};
    gfx::BaseTexture* texture = nullptr;
    const gfx::Vector4* blades = nullptr;  // x offset, height, z offset, scale per blade
    int bladeCount = 0;
};

struct EffectFloorGrassPatchInput {
    gfx::Matrix world{};
    const float* heights = nullptr;  // kFloorGrassFloats values
};

constexpr int kFloorGrassFloats = 82;

struct EffectInputs {
    EffectInputs();

    // Camera: view, projection, and the eye as the camera stores it (the negated world position).
    gfx::Matrix view{};
    gfx::Matrix projection{};
    gfx::Vector3 eye{0.0f, 0.0f, 0.0f};

    // Weapons and player.
    bool flashOn = false;
    gfx::Vector3 flashPosition{0.0f, 0.0f, 0.0f};
    bool flashlightOn = false;
    float flashlightRadius = 0.0f;
    gfx::Vector3 playerPosition{0.0f, 0.0f, 0.0f};
    float playerRadius = 0.0f;

    // Pawns, indexed by the engine's current pawn.
    const EffectPawnInput* pawns = nullptr;
    int pawnCount = 0;

    // World and sky.
    gfx::BaseTexture* worldTexture = nullptr;
    gfx::BaseTexture* skyTexture = nullptr;

    // Foliage.
    const EffectGrassPatchInput* grassPatches = nullptr;
    int grassPatchCount = 0;
    const EffectFloorGrassPatchInput* floorGrassPatches = nullptr;
    int floorGrassPatchCount = 0;

    // Menu images that the overlay may show.
    gfx::BaseTexture* const* menuImages = nullptr;
    int menuImageCount = 0;
};
