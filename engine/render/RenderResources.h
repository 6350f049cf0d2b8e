// What the engine draws with: the effect array and the index of each effect family, the glow and
// shadow render targets, the device's own colour and depth surfaces that a pass into a target
// returns to, the scene inputs the effects read, the exposure and the one-frame overlay image a
// script asked for, and the font array with the text queue. The owner (app/Engine) is built on
// this class and makes them in its start-up order; the render components it makes get it handed
// in, the script commands reach it through Services()->renderResources. EffectLoading.cpp holds
// the effects and surfaces, RenderTargetSetup.cpp the targets, TextQueue.cpp the fonts and text.
#pragma once

#include "engine/render/EffectInputs.h"
#include "platform/gfx/gfx.h"

class Effect;
class Font;
class RenderTarget;
struct QueuedText;

constexpr int kTextQueueSize = 100;

class RenderResources {
public:
    RenderResources() = default;
    virtual ~RenderResources() = default;
    RenderResources(const RenderResources&) = delete;
    RenderResources& operator=(const RenderResources&) = delete;

    // ---- effects -------------------------------------------------------------------------------
    // The array of the configured MAXEFFECTS entries.
    bool CreateEffectArray();
    // The next effect of the array from shaders/name, reading effectInputs; its index, or -1
    // (logged) when it fails.
    int LoadEffect(const char* name);
    // The fifteen effect files in their fixed order, each bound to its family.
    bool LoadEffects();
    // The loaded effect at an index, or null.
    Effect* GetEffect(int index);
    void DeleteEffects();

    Effect* effects = nullptr;  // maxEffects entries
    int effectCount = 0;
    int terrainEffect = 0;
    int skyBoxEffect = 0;
    int waterEffect = 0;
    int particleEffect = 0;
    int bumpMappingEffect = 0;
    int objectMappingEffect = 0;
    int pawnEffect = 0;
    int grassEffect = 0;
    int treeEffect = 0;
    int floorGrassEffect = 0;
    int shadowMapEffect = 0;
    int glowEffect = 0;
    int menuEffect = 0;
    int weaponEffect = 0;
    int toonEffect = 0;

    // ---- render targets (sizes and formats from the settings) ----------------------------------
    // Each returns false after logging which target failed.
    bool CreateRenderTargets();
    bool InitGlowTargets();
    bool InitShadowTargets();
    void DeleteGlowTargets();
    void DeleteShadowTargets();

    RenderTarget* glowTargetOne = nullptr;
    RenderTarget* glowTargetTwo = nullptr;
    RenderTarget* glowTargetThree = nullptr;
    RenderTarget* shadowTargetOne = nullptr;  // depth pass
    RenderTarget* shadowTargetTwo = nullptr;  // projected pass

    // ---- the device's own surfaces -------------------------------------------------------------
    bool GetPrimarySurfaces();
    void RestorePrimarySurfaces();
    void ReleasePrimarySurfaces();

    gfx::Surface* primaryColourSurface = nullptr;
    gfx::Surface* primaryDepthSurface = nullptr;

    // ---- this frame ------------------------------------------------------------------------------
    EffectInputs effectInputs;
    // One "DrawOverlay" shows its menu image for one frame.
    bool overlayFlag = false;
    int overlayImage = -1;
    // Set by "SetExposure"; the scene inputs take it each frame.
    float exposure = 3.0f;

    // ---- fonts and queued text -----------------------------------------------------------------
    // The array of the configured MAXFONTS entries, and the queue of kTextQueueSize entries.
    bool CreateFonts();
    bool CreateTextQueue();
    void DeleteFonts();
    void DeleteTextQueue();
    // A font made for the array: its index, or -1 when the array is full or the font cannot be
    // made.
    int AddFont(int height, int width, int weight, int mipLevels, bool italic, const char* faceName);
    // A text drawn once, by this frame's FlushTextQueue.
    void QueueText(int font, const char* text, int x, int y, int red, int green, int blue, int alpha);
    int GetFontCount() const { return fontCount; }
    void FlushTextQueue();
    Font* fonts = nullptr;  // maxFonts entries
    int fontCount = 0;
    QueuedText* textQueue = nullptr;  // kTextQueueSize entries
    int textQueueCount = 0;
    bool textQueueFullLogged = false;
};
