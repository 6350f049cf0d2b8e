// The effect array: loading the fifteen effect files with their families, and keeping the
// device's own colour and depth surfaces for the render-to-texture passes to return to.
#include <new>

#include "engine/core/Services.h"
#include "engine/render/Effect.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderResources.h"

namespace {

// A row of the load table: the file name, the RenderResources member that receives the loaded
// index, and the family's handle binder. When the binder is null, the effect's handles stay null
// and its setters do nothing.
struct EffectFile {
    const char* name;
    int RenderResources::*index;
    void (Effect::*bind)();
};

// Files load in this order, so on a fresh array terrain.fx takes index 0 and skybox.fx index 1.
// Grass and floor grass share one binder.
constexpr EffectFile kEffectFiles[] = {
    {"terrain.fx", &RenderResources::terrainEffect, nullptr},
    {"skybox.fx", &RenderResources::skyBoxEffect, nullptr},
    {"water.fx", &RenderResources::waterEffect, nullptr},
    {"particles.fx", &RenderResources::particleEffect, nullptr},
    {"BumpMapping.fx", &RenderResources::bumpMappingEffect, &Effect::BindObjectHandles},
    {"ObjectMapping.fx", &RenderResources::objectMappingEffect, &Effect::BindObjectHandles},
    {"pawnEffect.fx", &RenderResources::pawnEffect, &Effect::BindPawnHandles},
    {"grassEffect.fx", &RenderResources::grassEffect, &Effect::BindGrassHandles},
    {"treeEffect.fx", &RenderResources::treeEffect, &Effect::BindTreeHandles},
    {"floorGrassEffect.fx", &RenderResources::floorGrassEffect, &Effect::BindGrassHandles},
    {"shadowmap.fx", &RenderResources::shadowMapEffect, &Effect::BindShadowHandles},
    {"glowEffect.fx", &RenderResources::glowEffect, &Effect::BindGlowHandles},
    {"menuEffect.fx", &RenderResources::menuEffect, nullptr},
    {"weaponEffect.fx", &RenderResources::weaponEffect, nullptr},
    {"toonShader.fx", &RenderResources::toonEffect, &Effect::BindToonHandles},
};

}  // namespace

int RenderResources::LoadEffect(const char* name) {
    EngineServices* services = Services();
    // Returns -1 when the array was never created or all maxEffects slots are already used.
    if (!effects || effectCount >= services->maxEffects) return -1;
    Effect& effect = effects[effectCount];
    // Inputs are handed in before loading, so the effect's setters read the shared scene inputs.
    effect.SetInputs(&effectInputs);
    if (!effect.Load(name)) {
        services->LogError("Could Not Effect:", name);
        // The reader's or compiler's own lines follow, so the log shows what is wrong.
        services->LogErrorLines(effect.GetLoadMessage().c_str());
        // effectCount is not advanced, so the next load reuses this slot.
        return -1;
    }
    return effectCount++;
}

bool RenderResources::LoadEffects() {
    for (const EffectFile& file : kEffectFiles) {
        const int index = LoadEffect(file.name);
        if (index < 0) return false;
        // Loading stops at the first failure, and the files already loaded stay in the array. The
        // binder runs only after Load because its look-ups need the compiled effect.
        this->*file.index = index;
        if (file.bind) (effects[index].*file.bind)();
    }
    return true;
}

Effect* RenderResources::GetEffect(int index) {
    if (!effects || index < 0 || index >= effectCount) return nullptr;
    return &effects[index];
}

bool RenderResources::CreateEffectArray() {
    const int maxEffects = Services()->maxEffects;
    if (maxEffects < 0) return false;
    // nothrow new gives null instead of throwing on failure. A maximum of 0 gives an empty array,
    // on which every LoadEffect returns -1.
    effects = new (std::nothrow) Effect[static_cast<size_t>(maxEffects)];
    return effects != nullptr;
}

void RenderResources::DeleteEffects() {
    delete[] effects;
    effects = nullptr;
    effectCount = 0;
}

bool RenderResources::GetPrimarySurfaces() {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!device) return false;
    // Any surfaces held from an earlier call are released first, so repeated calls keep only one
    // reference to each.
    ReleasePrimarySurfaces();
    if (FAILED(device->GetRenderTarget(0, &primaryColourSurface))) {
        primaryColourSurface = nullptr;
        return false;
    }
    if (FAILED(device->GetDepthStencilSurface(&primaryDepthSurface))) {
        primaryDepthSurface = nullptr;
        // The colour surface already obtained stays held in this case.
        return false;
    }
    return true;
}

void RenderResources::RestorePrimarySurfaces() {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!device) return;
    // Only the surfaces actually held are put back: render target 0 and the depth surface that the
    // render-to-texture passes replace.
    if (primaryColourSurface) device->SetRenderTarget(0, primaryColourSurface);
    if (primaryDepthSurface) device->SetDepthStencilSurface(primaryDepthSurface);
}

void RenderResources::ReleasePrimarySurfaces() {
    gfx::SafeRelease(primaryColourSurface);
    gfx::SafeRelease(primaryDepthSurface);
}
