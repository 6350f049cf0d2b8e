// Drawing a terrain: node culling, the effect's frame values, one draw of the shared grid a patch.
#include <algorithm>

#include "engine/render/Effect.h"
#include "engine/render/Frustum.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderResources.h"
#include "world/terrain/Terrain.h"

namespace {

constexpr DWORD kGridFvf = gfx::D3DFVF_XYZ | gfx::D3DFVF_TEX1;  // 258

}  // namespace

void Terrain::BeginRender(const Frustum& frustum) {
    if (!loaded) return;
    CullNodes(frustum);
    gfx::Effect* fx = effect->GetEffect();
    UINT passes = 0;
    fx->SetTechnique(effect->GetTechnique());
    fx->Begin(&passes, 0);
    fx->Pass(0);
    begun = true;
    SetFrameParameters();
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    device->SetFVF(kGridFvf);
    device->SetStreamSource(0, vertexBuffer, 0, 20);
    device->SetIndices(indexBuffer);
}

void Terrain::CullNodes(const Frustum& frustum) {
    visibleNodes.clear();
    for (int i = 0; i < kTerrainNodeCount; ++i) {
        const TerrainNode& node = nodes[static_cast<size_t>(i)];
        if (frustum.BoxInFrustum(node.boxMin.x, node.boxMin.y, node.boxMin.z, node.boxMax.x, node.boxMax.y,
                                 node.boxMax.z))
            visibleNodes.push_back(node.index);
    }
    visibleNodes.push_back(-1);
}

// The fog colour and light volume go with the frame's values: a level sets its fog after the
// terrain list is read, and the inputs hold the level's values only from its first frame on.
void Terrain::SetFrameParameters() {
    const EffectInputs& in = resources.effectInputs;
    gfx::Effect* fx = effect->GetEffect();
    const gfx::Vector4 eye(-in.eye.x, -in.eye.y, -in.eye.z, 1.0f);
    fx->SetVector(handles[kEyePosition], &eye);
    fx->SetFloat(handles[kFogEnd], in.fogEnd);
    fx->SetFloat(handles[kFogStart], in.fogStart);
    fx->SetFloat(handles[kExposure], in.exposure);
    const gfx::Vector4 fogColour(in.fogColour);
    fx->SetVector(handles[kFogColour], &fogColour);
    fx->SetTexture(handles[kVolumeTexture], in.volumeTexture);
    if (in.projectedShadow) fx->SetTexture(handles[kProjectedTexture], in.projectedTexture);
    // The muzzle flash or the flashlight, as the lit objects get it (first of the eight lights).
    fx->SetVector(handles[kLightPosition], &in.objectLight);
}

void Terrain::RenderPatches() {
    if (!loaded || !begun) return;
    for (const int node : visibleNodes) {
        if (node < 0) break;
        for (const int patch : nodes[static_cast<size_t>(node)].patches) DrawPatch(patches[static_cast<size_t>(patch)]);
    }
}

void Terrain::DrawPatch(const TerrainPatch& patch) {
    const EffectInputs& in = resources.effectInputs;
    gfx::Effect* fx = effect->GetEffect();
    fx->SetMatrix(handles[kWorld], &patch.world);
    const gfx::Matrix worldViewProj = patch.world * in.view * in.projection;
    fx->SetMatrix(handles[kWorldViewProj], &worldViewProj);
    const gfx::Matrix textureAdjust = patch.world * in.lightView * in.projection * in.textureAdjust;
    fx->SetMatrix(handles[kTextureAdjust], &textureAdjust);
    fx->SetVectorArray(handles[kHeights], patch.samples, kPatchVertices);
    GraphicsDevice::Instance()->GetDevice()->DrawIndexedPrimitive(gfx::D3DPT_TRIANGLELIST, 0, 0, kPatchVertices, 0,
                                                                  kPatchTriangles);
}

void Terrain::EndRender() {
    if (!begun) return;
    effect->GetEffect()->End();
    begun = false;
}

void Terrain::SetLights(const gfx::Vector4* positions, int count) {
    if (!begun) return;
    gfx::Vector4 lights[kTerrainLights] = {};
    const int used = positions ? std::clamp(count, 0, kTerrainLights) : 0;
    std::copy(positions, positions + used, lights);
    gfx::Effect* fx = effect->GetEffect();
    fx->Pass(1);
    fx->SetVectorArray(handles[kLightPosition], lights, kTerrainLights);
    fx->SetInt(handles[kLightCount], used);
}

// The first patch's heights on the terrain's own (identity) place.
void Terrain::RenderWhole() {
    if (!begun) return;
    TerrainPatch whole = patches[0];
    whole.world = world;
    DrawPatch(whole);
}
