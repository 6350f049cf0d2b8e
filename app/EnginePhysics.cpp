// The level's physical objects in the engine: made with the level's managers, loaded from the
// level's "PHYSICS#" file, stepped each game frame after the particles, retired with the level.
#include <new>

#include "app/Engine.h"
#include "engine/render/Effect.h"
#include "gameplay/player/Player.h"
#include "world/particles/ParticleSystemManager.h"
#include "world/physics/PhysicsManager.h"

bool Engine::CreatePhysicsManager() {
    physicsManager = new (std::nothrow) PhysicsManager(*this, physicsClock, particleSystemManager, soundManager);
    return physicsManager != nullptr;
}

void Engine::DeletePhysicsManager(LevelObjects& level) {
    delete level.physicsManager;
    level.physicsManager = nullptr;
}

// A level without a player puts the player's box at the origin with no size.
PhysicsFrame Engine::GetPhysicsFrame() const {
    PhysicsFrame frame;
    frame.gravity = gfx::Vector3(gravity[0], gravity[1], gravity[2]);
    if (player) {
        frame.playerPosition = player->GetPosition();
        frame.playerRadius = player->bounds.radius;
    }
    return frame;
}

bool Engine::LoadPhysicalObjects(const char* name) {
    return physicsManager && physicsManager->LoadObjects(name, GetPhysicsFrame());
}

void Engine::UpdateParticles() {
    if (particleSystemManager) particleSystemManager->Update(static_cast<float>(clock.averageTick));
}

void Engine::UpdatePhysics() {
    if (!physicsManager) return;
    const float averageTick = static_cast<float>(clock.averageTick);
    physicsManager->UpdatePlayerBody(GetPhysicsFrame());
    physicsManager->ApplyExplosions(averageTick);
    physicsManager->Step(static_cast<float>(clock.realTick), averageTick);
}

// The scene's physical objects within one object-mapping pass; the shadow passes draw them with
// PhysicsManager::Render (0) inside their own pass.
void Engine::RenderPhysicsObjects(bool scene) {
    Effect* objects = GetEffect(objectMappingEffect);
    if (!physicsManager || !objects || !objects->GetEffect()) return;
    objects->SetWorldConstants();
    objects->BeginLitObjectPass();
    objects->GetEffect()->Pass(0);
    if (scene) physicsManager->Render(1, frustum, *this, *this);
    objects->GetEffect()->End();
}
