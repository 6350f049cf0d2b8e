// One effect file of shaders/: loaded with its first technique that runs here, its parameters
// looked up by family into fixed slots, and the pass set-ups and setters that fill them from the
// scene inputs the owner hands in (camera, fog, sun, exposure, light view, shadow targets, lights).
// A parameter the file lacks has a null handle; setting it does nothing.
#pragma once

#include <string>

#include "engine/render/EffectInputs.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/gfx.h"

class Effect {
public:
    Effect() = default;
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Compiles shaders/ + name and picks its first technique that validates.
    bool Load(const char* name);
    // The scene inputs the setters read; until they are handed in, neutral ones.
    void SetInputs(const EffectInputs* sceneInputs) { inputs = sceneInputs; }
    // The reader's or compiler's message of the last failed load (empty when there is none).
    const std::string& GetLoadMessage() const { return loadMessage; }
    gfx::Effect* GetEffect() const { return effect; }
    gfx::D3DXHANDLE GetTechnique() const { return technique; }

    // Parameter look-up by family.
    void BindPawnHandles();
    void BindObjectHandles();
    void BindGrassHandles();
    void BindShadowHandles();
    void BindTreeHandles();
    void BindGlowHandles();
    void BindToonHandles();
    void BindMaterialHandles();
    void BindBasicHandles();

    gfx::D3DXHANDLE GetWorldViewProjHandle() const { return handles[kWorldViewProj]; }
    gfx::D3DXHANDLE GetColorMapHandle() const { return handles[kColorMap]; }
    gfx::D3DXHANDLE GetStyleMapHandle() const { return handles[kStyleMap]; }
    gfx::D3DXHANDLE GetDepthTextureHandle() const { return handles[kDepthTexture]; }
    gfx::D3DXHANDLE GetBumpMapHandle() const { return handles[kBumpMap]; }

    // Pass set-ups: set the technique and Begin; the caller runs Pass(n), draws and Ends. Both
    // give the technique's pass count (0 without an effect).
    UINT BeginSkinnedPass();
    UINT BeginLitObjectPass();

    // Per draw.
    bool SetObjectMatrices(gfx::Matrix world);
    bool SetPawnMatrices(gfx::Matrix world, const gfx::Matrix* palette, unsigned boneCount);
    void SetShadowMatrices(gfx::Matrix world, const gfx::Matrix* palette, unsigned boneCount);
    bool SetColorAndBumpMaps(gfx::BaseTexture* colour, gfx::BaseTexture* bump);
    void SetColorMap(gfx::BaseTexture* texture);
    void SetStyleMap(gfx::BaseTexture* texture);
    // The light a material gives off itself ("emissive"): the lit-object effects add it and mark
    // the pixels it lights as glowing.
    void SetEmissive(const gfx::ColorValue& colour);
    void SetWorldViewProj(gfx::Matrix world);
    void SetLeaf(float value);
    void SetGrassPatch(int patchIndex);
    void SetFloorGrass(int patchIndex);

    // Per frame or per level.
    void SetFog();
    void SetFogAndDepth();
    void SetWorldConstants();

    void SetVolumeTexture(gfx::BaseTexture* texture);
    void SetCubeTexture(gfx::BaseTexture* texture);
    bool SetWorldViewProjAndTexture(gfx::Matrix world, gfx::BaseTexture* texture);
    void SetSpareFloat(float value);

private:
    // One slot per role; the family decides which name goes into which slot.
    enum Slot {
        kWorldViewProj,
        kInvTransWorldSkinned,
        kSunDirObjects,
        kInverseView,
        kEyeDirection,
        kVolumeTexture,
        kWorld,
        kInvWorldTransposeObjects,
        kStyleMap,
        kBumpMap,
        kColorMap,
        kDepthTexture,
        kProjectedTexture,
        kCubeTexture,
        kSkyTexture,
        kEyePosition,
        kLightPosition,
        kGroundTexture,
        kSunDirSkinned,
        kGrassData,
        kBonePalette,
        kBoneCount,
        kViewProj,
        kTextureAdjust,
        kLightViewProj,
        kWorldLightViewProj,
        kFogStart,
        kFogEnd,
        kFogColour,
        kClothColour,
        kSpareFloat,
        kLeaf,
        kExposure,
        kKd,
        kKa,
        kGlobalAmbient,
        kBackscatter,
        kEdginess,
        kRoughness,
        kShiny,
        kSheen,
        kBaseColor,
        kWorldView,
        kProjection,
        kBasicTexture,
        kEmissive,
        kSlotCount
    };
    struct Binding {
        Slot slot;
        const char* name;
    };
    template <size_t N>
    void Bind(const Binding (&bindings)[N]);
    UINT BeginWithTechnique();
    void SetShadowTextures();
    void SetFogDistances();
    void SetVector(Slot slot, float x, float y, float z, float w);
    void SetProduct(Slot slot, const gfx::Matrix& a, const gfx::Matrix& b);
    void SetProduct(Slot slot, const gfx::Matrix& a, const gfx::Matrix& b, const gfx::Matrix& c);
    void SetFogColour();
    const EffectInputs& In() const;

    gfx::Effect* effect = nullptr;
    const EffectInputs* inputs = nullptr;
    gfx::D3DXHANDLE technique = nullptr;
    gfx::D3DXHANDLE handles[kSlotCount] = {};
    std::string loadMessage;
};
