// An off-screen colour target: a set of render-target textures, each with its level-0 surface and
// a depth-stencil surface of its own. The engine keeps three glow targets and two shadow targets;
// the weapons keep a scope target. Only the first target of a set is ever drawn into or sampled.
#pragma once

#include "platform/gfx/gfx.h"

class RenderTarget {
public:
    RenderTarget() = default;
    virtual ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Creates the set (replacing an earlier one); logs the failed step and returns false.
    bool Create(unsigned width, unsigned height, gfx::Format format, unsigned mipLevels);
    // Makes the first target and its depth-stencil surface the device's.
    void Begin();
    // Releases every texture and surface of the set.
    void Release();

    gfx::Texture* GetTexture() const { return textures ? textures[0] : nullptr; }
    gfx::Surface* GetSurface() const { return surfaces ? surfaces[0] : nullptr; }
    gfx::Surface* GetDepthSurface() const { return depthSurfaces ? depthSurfaces[0] : nullptr; }
    unsigned GetCount() const { return count; }
    unsigned GetCreated() const { return created; }

private:
    uint32_t count = 1;
    uint32_t created = 0;
    gfx::Texture** textures = nullptr;
    gfx::Surface** surfaces = nullptr;
    gfx::Surface** depthSurfaces = nullptr;
};
