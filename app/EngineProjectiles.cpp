// The projectiles in the engine: made and loaded once at start-up, moved each game frame against
// the live level, ended with a level, drawn as lit spheres with their trails.
#include <new>

#include "app/Engine.h"
#include "engine/core/Paths.h"
#include "engine/render/GraphicsDevice.h"
#include "gameplay/projectiles/ProjectileManager.h"
#include "gameplay/weapons/WeaponsManager.h"
#include "platform/gfx/mesh.h"

namespace {

constexpr unsigned kSphereSlices = 16;

}  // namespace

bool Engine::CreateProjectileManager() {
    projectileManager = new (std::nothrow) ProjectileManager();
    return projectileManager != nullptr;
}

bool Engine::LoadProjectileData() {
    if (gfx::Device* device = GraphicsDevice::Instance()->GetDevice())
        gfx::CreateSphere(device, 1.0f, kSphereSlices, kSphereSlices, &projectileSphere, nullptr);
    return projectileManager->LoadData(ContentPath(folder::kData, projectileFile), projectileFile, hashManager);
}

void Engine::DeleteProjectileManager() {
    if (projectileSphere) projectileSphere->Release();
    projectileSphere = nullptr;
    delete projectileManager;
    projectileManager = nullptr;
}

void Engine::EndLevelShots() {
    if (projectileManager) projectileManager->EndAll();
    if (weaponsManager) weaponsManager->ForgetFlashParticles();
}

// After the pawns: shots fired by their scripts this frame move at once.
void Engine::UpdateWeaponsAndProjectiles() {
    const float averageTick = static_cast<float>(clock.averageTick);
    if (weaponsManager) weaponsManager->Update(averageTick);
    if (projectileManager) projectileManager->Update(averageTick, levelShots, levelShots);
}

// The trails start here, once a drawn frame; the spheres are lit by their own colour.
void Engine::RenderProjectiles() {
    if (!projectileManager || projectileManager->GetLiveCount() == 0) return;
    projectileManager->UpdateTrails(static_cast<float>(clock.realTick), levelShots);
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!device || !projectileSphere) return;
    for (int i = 0; i < projectileManager->GetLiveCount(); ++i) {
        const Projectile& shot = projectileManager->GetSlot(i);
        if (!shot.active || !shot.visible) continue;
        gfx::Matrix world, place;
        gfx::MatrixScaling(&world, shot.size, shot.size, shot.size);
        gfx::MatrixTranslation(&place, shot.position.x, shot.position.y, shot.position.z);
        gfx::MatrixMultiply(&world, &world, &place);
        device->SetMaterial(&shot.material);
        device->SetTransform(gfx::D3DTS_WORLD, &world);
        projectileSphere->DrawSubset(0);
    }
}
