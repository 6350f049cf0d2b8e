// The engine's effect array: loading the fifteen effect files with their families, and keeping
// the device's own colour and depth surfaces for the render-to-texture passes to return to.
#include <new>
#include <sstream>

#include "engine/render/Effect.h"
#include "app/Engine.h"
#include "engine/render/GraphicsDevice.h"

namespace {

struct EffectFile {
    const char* name;
    int Engine::*index;
    void (Effect::*bind)();
};

constexpr EffectFile kEffectFiles[] = {
    {"terrain.fx", &Engine::terrainEffect, nullptr},
    {"skybox.fx", &Engine::skyBoxEffect, nullptr},
    {"water.fx", &Engine::waterEffect, nullptr},
    {"particles.fx", &Engine::particleEffect, nullptr},
    {"BumpMapping.fx", &Engine::bumpMappingEffect, &Effect::BindObjectHandles},
    {"ObjectMapping.fx", &Engine::objectMappingEffect, &Effect::BindObjectHandles},
    {"pawnEffect.fx", &Engine::pawnEffect, &Effect::BindPawnHandles},
    {"grassEffect.fx", &Engine::grassEffect, &Effect::BindGrassHandles},
    {"treeEffect.fx", &Engine::treeEffect, &Effect::BindTreeHandles},
    {"floorGrassEffect.fx", &Engine::floorGrassEffect, &Effect::BindGrassHandles},
    {"shadowmap.fx", &Engine::shadowMapEffect, &Effect::BindShadowHandles},
    {"glowEffect.fx", &Engine::glowEffect, &Effect::BindGlowHandles},
    {"menuEffect.fx", &Engine::menuEffect, nullptr},
    {"weaponEffect.fx", &Engine::weaponEffect, nullptr},
    {"toonShader.fx", &Engine::toonEffect, &Effect::BindToonHandles},
};

}  // namespace

int Engine::LoadEffect(const char* name) {
    if (!effects || effectCount >= maxEffects) return -1;
    Effect& effect = effects[effectCount];
    if (!effect.Load(name)) {
        LogError("Could Not Effect:", name);
        // The reader's or compiler's own lines follow, so the log shows what is wrong.
        std::istringstream message(effect.GetLoadMessage());
        for (std::string line; std::getline(message, line);)
            if (!line.empty()) LogError(line.c_str());
        return -1;
    }
    return effectCount++;
}

bool Engine::LoadEffects() {
    for (const EffectFile& file : kEffectFiles) {
        const int index = LoadEffect(file.name);
        if (index < 0) return false;
        this->*file.index = index;
        if (file.bind) (effects[index].*file.bind)();
    }
    return true;
}

Effect* Engine::GetEffect(int index) {
    if (!effects || index < 0 || index >= effectCount) return nullptr;
    return &effects[index];
}

bool Engine::CreateEffectArray() {
    if (maxEffects < 0) return false;
    effects = new (std::nothrow) Effect[static_cast<size_t>(maxEffects)];
    return effects != nullptr;
}

void Engine::DeleteEffects() {
    delete[] effects;
    effects = nullptr;
    effectCount = 0;
}

bool Engine::GetPrimarySurfaces() {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!device) return false;
    ReleasePrimarySurfaces();
    if (FAILED(device->GetRenderTarget(0, &primaryColourSurface))) {
        primaryColourSurface = nullptr;
        return false;
    }
    if (FAILED(device->GetDepthStencilSurface(&primaryDepthSurface))) {
        primaryDepthSurface = nullptr;
        return false;
    }
    return true;
}

void Engine::RestorePrimarySurfaces() {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!device) return;
    if (primaryColourSurface) device->SetRenderTarget(0, primaryColourSurface);
    if (primaryDepthSurface) device->SetDepthStencilSurface(primaryDepthSurface);
}

void Engine::ReleasePrimarySurfaces() {
    gfx::SafeRelease(primaryColourSurface);
    gfx::SafeRelease(primaryDepthSurface);
}
