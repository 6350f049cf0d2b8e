// The engine's particle systems: made, loaded and started at start-up, cleared with each level,
// deleted at shutdown.
#include <new>

#include "app/Engine.h"
#include "world/particles/ParticleSystemManager.h"

bool Engine::CreateParticleSystemManager() {
    particleSystemManager = new (std::nothrow) ParticleSystemManager(*this);
    return particleSystemManager != nullptr;
}

bool Engine::LoadParticleData() {
    return particleSystemManager->LoadData(particleFile);
}

bool Engine::InitParticleSystem() {
    return particleSystemManager->Init();
}

void Engine::DeleteParticleSystemManager() {
    delete particleSystemManager;
    particleSystemManager = nullptr;
}
