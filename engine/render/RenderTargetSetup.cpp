// The glow and shadow targets: made, initialised and deleted in the owner's start-up and shutdown
// orders.
#include <new>

#include "engine/core/Services.h"
#include "engine/render/RenderResources.h"
#include "engine/render/RenderTarget.h"

// Allocates the five empty targets in the table's order. At the first failed allocation it logs
// that target's message and returns false. Targets allocated before it stay in place, and the
// members after it are left as they were. The targets have no textures until InitGlowTargets and
// InitShadowTargets call Create, so this must succeed first.
bool RenderResources::CreateRenderTargets() {
    struct Made {
        // A pointer to member lets one loop fill each of the five fields from its row.
        RenderTarget* RenderResources::*target;
        const char* failure;
    };
    static constexpr Made kTargets[] = {
        {&RenderResources::glowTargetOne, "Failed To Create Glow Target One."},
        {&RenderResources::glowTargetTwo, "Failed To Create Glow Target Two."},
        {&RenderResources::glowTargetThree, "Failed To Create Glow Target Three."},
        {&RenderResources::shadowTargetOne, "Failed To Create Shadow Target One."},
        {&RenderResources::shadowTargetTwo, "Failed To Create Shadow Target Two."},
    };
    for (const Made& made : kTargets) {
        // The nothrow form yields null instead of throwing, so the check below is where an
        // allocation failure shows.
        this->*made.target = new (std::nothrow) RenderTarget();
        if (!(this->*made.target)) {
            Services()->LogError(made.failure);
            return false;
        }
    }
    return true;
}

// Dereferences the three glow targets unchecked, so CreateRenderTargets must have succeeded. Each
// target is square, from the same size and format settings, and is given 0 as its mip-level count.
// The first failure returns at once and leaves the later targets uncreated.
bool RenderResources::InitGlowTargets() {
    EngineServices* services = Services();
    const auto size = static_cast<unsigned>(services->glowTargetSize);
    const auto format = static_cast<gfx::Format>(services->glowTargetFormat);
    if (!glowTargetOne->Create(size, size, format, 0)) {
        services->LogError("Failed To Init Glow Target One.");
        return false;
    }
    if (!glowTargetTwo->Create(size, size, format, 0)) {
        services->LogError("Failed To Init Glow Target Two.");
        return false;
    }
    if (!glowTargetThree->Create(size, size, format, 0)) {
        services->LogError("Failed To Init Glow Target Three.");
        return false;
    }
    return true;
}

// Creates shadow target two first, from the project size and format, then target one from the
// shadow settings, each with one mip level.
bool RenderResources::InitShadowTargets() {
    EngineServices* services = Services();
    const auto projectSize = static_cast<unsigned>(services->projectTargetSize);
    if (!shadowTargetTwo->Create(projectSize, projectSize,
                                 static_cast<gfx::Format>(services->projectTargetFormat), 1)) {
        services->LogError("Failed To Init Shadow Target Two.");
        return false;
    }
    const auto shadowSize = static_cast<unsigned>(services->shadowTargetSize);
    if (!shadowTargetOne->Create(shadowSize, shadowSize,
                                 static_cast<gfx::Format>(services->shadowTargetFormat), 1)) {
        services->LogError("Failed To Init Shadow Target One.");
        return false;
    }
    return true;
}

// Deleting a null member does nothing, so this also works after CreateRenderTargets stopped part
// way; nulling afterwards makes a second call do nothing.
void RenderResources::DeleteGlowTargets() {
    delete glowTargetOne;
    delete glowTargetThree;
    delete glowTargetTwo;
    glowTargetOne = glowTargetTwo = glowTargetThree = nullptr;
}

void RenderResources::DeleteShadowTargets() {
    delete shadowTargetOne;
    delete shadowTargetTwo;
    shadowTargetOne = shadowTargetTwo = nullptr;
}
