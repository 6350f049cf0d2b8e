/*
 * Draws full-screen quads after the scene, through the shared RenderResources. Init must run once
 * the device exists; it builds two pre-transformed vertex buffers, one covering the viewport and
 * one covering the glow area. Render picks one path per call: the toon outline, the glow composite
 * or the overlay image. Each path binds its quad through Stream before drawing a two-triangle
 * strip.
 */
#include "engine/render/OverlayManager.h"

#include <cstring>

#include "engine/core/Services.h"
#include "engine/render/Effect.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderResources.h"
#include "engine/render/RenderTarget.h"

// Seven 4-byte fields, matching the FVF: position with rhw (16 bytes), diffuse (4) and one texture
// coordinate pair (8).
static_assert(sizeof(OverlayManager::Vertex) == 28, "the quads' vertex layout");

namespace {

constexpr UINT kQuadBytes = 4 * sizeof(OverlayManager::Vertex);

// Returns null when the buffer cannot be made, locked or unlocked, and releases a half-made buffer
// first.
gfx::VertexBuffer* MakeQuad(gfx::Device* device, float left, float top, float right,
                            float bottom, float us, float vs) {
    gfx::VertexBuffer* buffer = nullptr;
    if (FAILED(device->CreateVertexBuffer(kQuadBytes, 0, OverlayManager::kFvf,
                                          gfx::D3DPOOL_MANAGED, &buffer, nullptr)))
        return nullptr;
    void* data = nullptr;
    if (FAILED(buffer->Lock(0, 0, &data, 0))) {
        buffer->Release();
        return nullptr;
    }
    // The strip order top-left, bottom-left, top-right, bottom-right gives two triangles that
    // cover the rectangle. Every vertex is white at z 1 and rhw 1, and the texture spans 0 to us
    // by 0 to vs.
    const OverlayManager::Vertex quad[4] = {
        {left, top, 1.0f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
        {left, bottom, 1.0f, 1.0f, 0xFFFFFFFF, 0.0f, vs},
        {right, top, 1.0f, 1.0f, 0xFFFFFFFF, us, 0.0f},
        {right, bottom, 1.0f, 1.0f, 0xFFFFFFFF, us, vs},
    };
    std::memcpy(data, quad, sizeof quad);
    if (FAILED(buffer->Unlock())) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

gfx::BaseTexture* TextureOf(const RenderTarget* target) {
    return target ? target->GetTexture() : nullptr;
}

}  // namespace

OverlayManager::~OverlayManager() {
    gfx::SafeRelease(screenQuad);
    gfx::SafeRelease(glowQuad);
}

bool OverlayManager::Init() {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    gfx::Viewport viewport{};
    const EngineServices& settings = *Services();
    // Zero or negative screen sizes are refused here, before they become divisors below.
    if (!device || FAILED(device->GetViewport(&viewport)) || settings.screenWidth <= 0 ||
        settings.screenHeight <= 0)
        return false;
    // Releasing the old quads first lets Init run again without leaking the earlier buffers.
    gfx::SafeRelease(screenQuad);
    gfx::SafeRelease(glowQuad);
    // A viewport 800 wide on a 1024-wide screen gives us = 0.78125, so the quad samples that
    // fraction of the texture.
    const float us = static_cast<float>(viewport.Width) / static_cast<float>(settings.screenWidth);
    const float vs = static_cast<float>(viewport.Height) / static_cast<float>(settings.screenHeight);
    const float left = static_cast<float>(viewport.X);
    const float top = static_cast<float>(viewport.Y);
    screenQuad = MakeQuad(device, left, top, left + static_cast<float>(viewport.Width),
                          top + static_cast<float>(viewport.Height), us, vs);
    const float glowSize = static_cast<float>(settings.glowTargetSize);
    // The glow quad runs from the viewport's corner to (glowTargetSize, glowTargetSize) in screen
    // pixels.
    glowQuad = MakeQuad(device, left, top, glowSize, glowSize, us, vs);
    return screenQuad && glowQuad;
}

void OverlayManager::Stream(gfx::Device* device, gfx::VertexBuffer* quad) {
    // Binds stream 0 with the Vertex stride and the matching FVF; every draw in this file relies
    // on this binding.
    device->SetStreamSource(0, quad, 0, sizeof(Vertex));
    device->SetFVF(kFvf);
}

void OverlayManager::Render(bool glowPass) {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!device || !screenQuad || !glowQuad) return;
    // TOONDEPTH takes priority over glowPass, so while it is on neither the glow nor the overlay
    // image is drawn.
    if (Services()->toonDepth)
        RenderToon(device);
    else if (glowPass)
        RenderGlow(device);
    else
        RenderOverlayImage(device);
}

void OverlayManager::RenderToon(gfx::Device* device) {
    Effect* toon = render.GetEffect(render.toonEffect);
    gfx::Effect* effect = toon ? toon->GetEffect() : nullptr;
    if (!effect) return;
    const EffectInputs& in = render.effectInputs;
    UINT passes = 0;
    effect->SetTechnique(toon->GetTechnique());
    effect->Begin(&passes, 0);
    effect->Pass(0);
    // The depth texture comes from the first shadow target, and is null when that target is
    // missing.
    effect->SetTexture(toon->GetDepthTextureHandle(), TextureOf(render.shadowTargetOne));
    const gfx::Matrix viewProj = in.view * in.projection;
    effect->SetMatrix(toon->GetWorldViewProjHandle(), &viewProj);
    Stream(device, screenQuad);
    device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 2);
    effect->End();
}

// Glow one holds the scene without foliage and particles, glow two the whole scene: pass 0 makes
// the glow into glow three, pass 1 adds it onto the back buffer.
void OverlayManager::RenderGlow(gfx::Device* device) {
    Effect* glow = render.GetEffect(render.glowEffect);
    gfx::Effect* effect = glow ? glow->GetEffect() : nullptr;
    RenderTarget* one = render.glowTargetOne;
    RenderTarget* two = render.glowTargetTwo;
    RenderTarget* three = render.glowTargetThree;
    if (!effect || !one || !two || !three) return;
    const EffectInputs& in = render.effectInputs;
    Stream(device, glowQuad);
    // Pass 0 draws into target three, sampling targets one and two through the glow quad.
    three->Begin();
    UINT passes = 0;
    effect->SetTechnique(glow->GetTechnique());
    effect->Begin(&passes, 0);
    effect->Pass(0);
    effect->SetTexture(glow->GetColorMapHandle(), TextureOf(one));
    effect->SetTexture(glow->GetStyleMapHandle(), TextureOf(two));
    const gfx::Matrix viewProj = in.view * in.projection;
    effect->SetMatrix(glow->GetWorldViewProjHandle(), &viewProj);
    device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 2);

    effect->Pass(1);
    // Pass 1 sends its output to target one instead.
    one->Begin();
    effect->SetTexture(glow->GetColorMapHandle(), TextureOf(one));
    device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 2);

    // Back on the device's own surfaces, the screen quad draws target three with pass 1 still
    // active.
    render.RestorePrimarySurfaces();
    Stream(device, screenQuad);
    effect->SetTexture(glow->GetColorMapHandle(), TextureOf(three));
    device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 2);
    effect->End();
}

// The menu image a script chose, for one frame, through the fixed-function pipeline. An index
// outside the menu's images, or an empty slot, draws nothing.
void OverlayManager::RenderOverlayImage(gfx::Device* device) {
    const int index = render.overlayImage;
    const EffectInputs& in = render.effectInputs;
    if (index < 0 || !in.menuImages || index >= in.menuImageCount || !in.menuImages[index]) return;
    // Culling and the depth test are off for this draw. Afterwards they are set to
    // counter-clockwise culling and depth on, not to whatever they were before.
    device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
    device->SetRenderState(gfx::D3DRS_ZENABLE, FALSE);
    Stream(device, screenQuad);
    device->SetTexture(0, in.menuImages[index]);
    device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, 0, 2);
    device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_CCW);
    device->SetRenderState(gfx::D3DRS_ZENABLE, TRUE);
}
