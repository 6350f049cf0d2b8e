// The full-screen passes at the end of a game frame: the glow composite, the toon outline and the
// one-frame overlay image a script asks for. Both quads are pre-transformed (x, y, z, rhw, diffuse,
// u, v) triangle strips: one covers the viewport, one the glow targets.
#pragma once

#include "platform/gfx/gfx.h"

class RenderResources;

class OverlayManager {
public:
    // Draws with the effects, targets and scene inputs of render.
    explicit OverlayManager(RenderResources& render) : render(render) {}
    virtual ~OverlayManager();
    OverlayManager(const OverlayManager&) = delete;
    OverlayManager& operator=(const OverlayManager&) = delete;

    // Builds both quads from the device's viewport; false when a buffer cannot be made or filled.
    bool Init();
    // glowPass true: the toon outline when TOONDEPTH is on, else the glow composite.
    // glowPass false: the toon outline when TOONDEPTH is on, else the overlay image.
    void Render(bool glowPass);

    struct Vertex {
        float x, y, z, rhw;
        uint32_t diffuse;
        float u, v;
    };
    static constexpr DWORD kFvf = gfx::D3DFVF_XYZRHW | gfx::D3DFVF_DIFFUSE | gfx::D3DFVF_TEX1;

private:
    void RenderToon(gfx::Device* device);
    void RenderGlow(gfx::Device* device);
    void RenderOverlayImage(gfx::Device* device);
    void Stream(gfx::Device* device, gfx::VertexBuffer* quad);

    RenderResources& render;
    gfx::VertexBuffer* screenQuad = nullptr;
    gfx::VertexBuffer* glowQuad = nullptr;
};
