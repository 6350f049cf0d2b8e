// The first-person weapons in the engine: made, loaded and given the scope target at start-up,
// stepped each game frame, drawn in the scene and the depth-shadow pass, the scope view copied from
// the screen's centre; the menu's scope draws show that target until the weapons go.
#include <new>

#include "app/Engine.h"
#include "engine/core/Paths.h"
#include "engine/menu/MenuManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Effect.h"
#include "engine/render/GraphicsDevice.h"
#include "gameplay/projectiles/ProjectileManager.h"
#include "gameplay/weapons/WeaponMeshLoader.h"
#include "gameplay/weapons/WeaponsManager.h"

bool Engine::CreateWeaponsManager() {
    weaponsManager = new (std::nothrow) WeaponsManager();
    return weaponsManager != nullptr;
}

bool Engine::LoadWeaponsData() {
    if (!weaponsManager->CreateScopeTarget()) return false;
    WeaponMeshLoader meshes;
    if (!weaponsManager->Load(ContentPath(folder::kData, weaponsFile), weaponsFile, hashManager, meshes)) return false;
    weaponsManager->SetEffect(GetEffect(weaponEffect));
    if (menuManager) menuManager->scopeTexture = weaponsManager->GetScopeTarget()->GetTexture();
    return true;
}

void Engine::DeleteWeaponsManager() {
    if (menuManager) menuManager->scopeTexture = nullptr;
    delete weaponsManager;
    weaponsManager = nullptr;
}

void Engine::PlaceMuzzle() {
    if (!weaponsManager || !camera) return;
    gfx::Matrix inverseView;
    gfx::MatrixInverse(&inverseView, nullptr, &camera->view);
    weaponsManager->PlaceMuzzle(inverseView, levelShots);
    effectInputs.flashOn = weaponsManager->IsFlashOn();
    effectInputs.flashPosition = weaponsManager->GetFlashPosition();
}

void Engine::RenderWeapon() {
    if (!weaponsManager || !camera || !renderWeapon) return;
    WeaponsManager::View view{camera->view, camera->projection, {}, camera->GetLookAxis()};
    gfx::MatrixInverse(&view.inverseView, nullptr, &camera->view);
    if (renderMode) {
        if (Effect* shadowMap = GetEffect(shadowMapEffect)) weaponsManager->RenderShadow(view.inverseView, *shadowMap);
        return;
    }
    weaponsManager->Render(view, effectInputs, RandomRange(0.5f, 1.0f));
}

// Every game frame, whatever the weapon: the square of the weapon's zoom around the centre.
bool Engine::CopyScopeView() {
    RenderTarget* scope = weaponsManager ? weaponsManager->GetScopeTarget() : nullptr;
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!scope || !scope->GetSurface() || !device || !primaryColourSurface) return true;
    const int half = weaponsManager->GetScopeHalfSize();
    const RECT centre{screenWidth / 2 - half, screenHeight / 2 - half, screenWidth / 2 + half,
                      screenHeight / 2 + half};
    device->StretchRect(primaryColourSurface, &centre, scope->GetSurface(), nullptr, gfx::D3DTEXF_LINEAR);
    return true;
}
