// The engine's glow and shadow targets and its overlay manager: made, initialised and deleted in
// the start-up and shutdown orders.
#include <new>

#include "app/Engine.h"
#include "engine/render/OverlayManager.h"
#include "engine/render/RenderTarget.h"

bool Engine::CreateOverlayManager() {
    overlayManager = new (std::nothrow) OverlayManager();
    return overlayManager != nullptr;
}

bool Engine::InitOverlay() {
    return overlayManager->Init();
}

void Engine::DeleteOverlayManager() {
    delete overlayManager;
    overlayManager = nullptr;
}

bool Engine::CreateRenderTargets() {
    struct Made {
        RenderTarget* Engine::*target;
        const char* failure;
    };
    static constexpr Made kTargets[] = {
        {&Engine::glowTargetOne, "Failed To Create Glow Target One."},
        {&Engine::glowTargetTwo, "Failed To Create Glow Target Two."},
        {&Engine::glowTargetThree, "Failed To Create Glow Target Three."},
        {&Engine::shadowTargetOne, "Failed To Create Shadow Target One."},
        {&Engine::shadowTargetTwo, "Failed To Create Shadow Target Two."},
    };
    for (const Made& made : kTargets) {
        this->*made.target = new (std::nothrow) RenderTarget();
        if (!(this->*made.target)) {
            LogError(made.failure);
            return false;
        }
    }
    return true;
}

bool Engine::InitGlowTargets() {
    const auto size = static_cast<unsigned>(glowTargetSize);
    const auto format = static_cast<gfx::Format>(glowTargetFormat);
    if (!glowTargetOne->Create(size, size, format, 0)) {
        LogError("Failed To Init Glow Target One.");
        return false;
    }
    if (!glowTargetTwo->Create(size, size, format, 0)) {
        LogError("Failed To Init Glow Target Two.");
        return false;
    }
    if (!glowTargetThree->Create(size, size, format, 0)) {
        LogError("Failed To Init Glow Target Three.");
        return false;
    }
    return true;
}

bool Engine::InitShadowTargets() {
    const auto projectSize = static_cast<unsigned>(projectTargetSize);
    if (!shadowTargetTwo->Create(projectSize, projectSize,
                                 static_cast<gfx::Format>(projectTargetFormat), 1)) {
        LogError("Failed To Init Shadow Target Two.");
        return false;
    }
    const auto shadowSize = static_cast<unsigned>(shadowTargetSize);
    if (!shadowTargetOne->Create(shadowSize, shadowSize,
                                 static_cast<gfx::Format>(shadowTargetFormat), 1)) {
        LogError("Failed To Init Shadow Target One.");
        return false;
    }
    return true;
}

void Engine::DeleteGlowTargets() {
    delete glowTargetOne;
    delete glowTargetThree;
    delete glowTargetTwo;
    glowTargetOne = glowTargetTwo = glowTargetThree = nullptr;
}

void Engine::DeleteShadowTargets() {
    delete shadowTargetOne;
    delete shadowTargetTwo;
    shadowTargetOne = shadowTargetTwo = nullptr;
}
