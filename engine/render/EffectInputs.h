// The scene inputs of the effect setters and the full-screen passes for the frame being drawn. The
// owner fills the view, sun, fog, shadow, exposure and light parts once a frame (and again when a
// shadow pass changes them), working out which light each receiver gets; the sky, world, player,
// weapons, pawns, foliage and menu write their own parts when they change. Values nobody has set yet
// stay neutral (identity matrices, lights off, no textures, no patches). The effects never read the
// owner: everything they send comes from here or from their arguments.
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

    // ---- filled by the owner each frame ------------------------------------------------------
    // Camera: view, projection, and the eye as the camera stores it (the negated world position).
    gfx::Matrix view{};
    gfx::Matrix projection{};
    gfx::Vector3 eye{0.0f, 0.0f, 0.0f};

    // The level's sun direction and fog.
    float sun[4] = {};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    float fogColour[4] = {};

    // Shadows: the light's view, the projected target's texture adjustment, the pass being drawn
    // (0 depth, 1 projected), and the two targets' textures; the settings DEPTHSHADOW, PROJSHADOW
    // and TOONDEPTH decide which of them the effects send.
    gfx::Matrix lightView{};
    gfx::Matrix textureAdjust{};
    int shadowPass = 0;
    bool depthShadow = false;
    bool projectedShadow = false;
    bool toonDepth = false;
    gfx::BaseTexture* depthTexture = nullptr;
    gfx::BaseTexture* projectedTexture = nullptr;

    float exposure = 0.0f;
    gfx::BaseTexture* volumeTexture = nullptr;  // the light attenuation volume

    // The light each receiver gets this frame, x, y, z and radius (all 0: no light): the lit
    // objects', and one per pawn (pawnCount entries).
    gfx::Vector4 objectLight{0.0f, 0.0f, 0.0f, 0.0f};
    const gfx::Vector4* pawnLights = nullptr;

    // ---- written by their owners -------------------------------------------------------------
    // Weapons and player: the muzzle flash, the flashlight and the player's sphere, from which the
    // owner works out the lights above.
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
