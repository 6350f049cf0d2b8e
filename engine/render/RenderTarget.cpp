/*
 * Owns count parallel sets, each made of a render texture, its top-level surface and a matching
 * D24S8 depth-stencil surface. Create rebuilds the sets from the device. Begin binds what
 * GetSurface and GetDepthSurface return. Release, which the destructor also runs, frees
 * everything.
 */
#include "engine/render/RenderTarget.h"

#include <algorithm>

#include "engine/core/Services.h"
#include "engine/render/GraphicsDevice.h"

RenderTarget::~RenderTarget() {
    Release();
}

void RenderTarget::Release() {
    // The loop runs only when the arrays exist; the depth and colour surfaces are released before
    // the texture they belong to.
    for (uint32_t i = 0; textures && i < count; ++i) {
        gfx::SafeRelease(depthSurfaces[i]);
        gfx::SafeRelease(surfaces[i]);
        gfx::SafeRelease(textures[i]);
    }
    delete[] textures;
    delete[] surfaces;
    delete[] depthSurfaces;
    textures = nullptr;
    surfaces = nullptr;
    depthSurfaces = nullptr;
    // created goes back to 0, matching the now empty arrays.
    created = 0;
}

bool RenderTarget::Create(unsigned width, unsigned height, gfx::Format format,
                          unsigned mipLevels) {
    GraphicsDevice* graphics = GraphicsDevice::Instance();
    gfx::Device* device = graphics->GetDevice();
    Release();  // a second Create gives up the first set's textures and surfaces
    gfx::Caps caps{};
    graphics->GetCaps(&caps);
    // The count is capped by the device's simultaneous render targets, with a minimum of 1: a
    // count of 4 with caps reporting 0 gives 1, and a count of 2 with 4 reported stays 2.
    count = std::min<uint32_t>(count, std::max<DWORD>(caps.NumSimultaneousRTs, 1));
    // Every entry starts null, so a set that fails half way releases only what it made.
    textures = new gfx::Texture*[count]();
    surfaces = new gfx::Surface*[count]();
    depthSurfaces = new gfx::Surface*[count]();
    for (uint32_t i = 0; i < count; ++i) {
        if (!device || FAILED(device->CreateTexture(width, height, mipLevels,
                                                    gfx::D3DUSAGE_RENDERTARGET, format,
                                                    gfx::D3DPOOL_DEFAULT, &textures[i], nullptr))) {
            // On failure the arrays stay allocated and created counts only the complete sets;
            // Release or the destructor frees whatever was made.
            textures[i] = nullptr;
            Services()->LogError("Could Not Create Render Targets.");
            return false;
        }
        if (FAILED(textures[i]->GetSurfaceLevel(0, &surfaces[i]))) {
            surfaces[i] = nullptr;
            Services()->LogError("Could Not Obtain RT Surface.");
            return false;
        }
        if (FAILED(device->CreateDepthStencilSurface(width, height, gfx::D3DFMT_D24S8,
                                                     gfx::D3DMULTISAMPLE_NONE, 0, FALSE,
                                                     &depthSurfaces[i], nullptr))) {
            depthSurfaces[i] = nullptr;
            Services()->LogError("Could Not Create Depth Stencil Surface.");
            return false;
        }
        ++created;
    }
    return true;
}

void RenderTarget::Begin() {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!device) return;
    // Each surface is bound only when present, so a missing depth surface leaves the device's
    // current one bound.
    if (GetSurface()) device->SetRenderTarget(0, GetSurface());
    if (GetDepthSurface()) device->SetDepthStencilSurface(GetDepthSurface());
}
