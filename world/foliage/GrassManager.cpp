/*
 * Builds one shared vertex buffer and one shared index buffer of 256 blade quads at construction,
 * then fills patches of blades and passes each patch's blade array to the grass effect through the
 * scene inputs. CreatePatches must run before AddPatch. AddPatch scatters blades with rand() and
 * records each patch twice: once in patches and once in the matching inputs entry. The scene
 * inputs point at the storage of inputs and carry the count of filled patches. Render culls each
 * patch by a sphere, then draws the visible ones between BeginRender and EndRender, which open and
 * close the effect's first pass.
 */
#include "world/foliage/GrassManager.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/RandomRange.h"
#include "engine/core/Services.h"
#include "engine/render/Effect.h"
#include "engine/render/Frustum.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderResources.h"
#include "world/foliage/FoliageBuffers.h"
#include "world/foliage/FoliageLevel.h"
#include "world/textures/TextureLoader.h"

namespace {

// The buffers are sized for every quad slot, 256 quads of four vertices and six indices, and
// BladeQuads and BladeIndices produce exactly these counts.
constexpr UINT kVertexBytes = kGrassQuads * 4 * sizeof(FoliageVertex);
constexpr UINT kIndexBytes = kGrassQuads * 6 * sizeof(uint16_t);
// Spreads beyond this are cut to it, so twice the spread stays an int.
constexpr float kLargestSpread = 1.0e9f;

// Quad i: the corners (-1, 1), (1, 1), (-1, -1), (1, -1) at z = i.
std::vector<FoliageVertex> BladeQuads() {
    std::vector<FoliageVertex> vertices;
    vertices.reserve(kGrassQuads * 4);
    for (int i = 0; i < kGrassQuads; ++i) {
        // All four corners of quad i carry i in z, and the effect uses that value to look up the
        // quad's blade; the last two fields run from 0 to 1 across the corners.
        const auto z = static_cast<float>(i);
        vertices.push_back({-1.0f, 1.0f, z, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f});
        vertices.push_back({1.0f, 1.0f, z, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f});
        vertices.push_back({-1.0f, -1.0f, z, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f});
        vertices.push_back({1.0f, -1.0f, z, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f});
    }
    return vertices;
}

std::vector<uint16_t> BladeIndices() {
    std::vector<uint16_t> indices;
    indices.reserve(kGrassQuads * 6);
    for (int q = 0; q < kGrassQuads; ++q) {
        // Each quad is two triangles, 0-1-2 and 3-2-1. The largest index, 4 * 255 + 3 = 1023, fits
        // in uint16_t.
        const auto first = static_cast<uint16_t>(4 * q);
        for (const int corner : {0, 1, 2, 3, 2, 1}) indices.push_back(static_cast<uint16_t>(first + corner));
    }
    return indices;
}

// An offset in -half .. half - 1 from rand(), or 0 when there is no range (half under 1).
float RandomOffset(float half) {
    // The test is written as a negation so that a NaN spread also gives 0.
    if (!(half >= 1.0f)) return 0.0f;
    // For example, half 2.7 truncates to 2, so rand() % 4 - 2 yields an offset in -2..1.
    const long long whole = static_cast<long long>(std::fmin(half, kLargestSpread));
    return static_cast<float>(std::rand() % (2 * whole) - whole);
}

}  // namespace

GrassManager::GrassManager(RenderResources& renderResources, TextureLoader& textureLoader,
                           FoliageGround& levelGround)
    : resources(renderResources), textures(textureLoader), ground(levelGround) {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    // The vertex buffer is filled once here, and every patch draws a prefix of it.
    vertexBuffer = CreateFoliageVertexBuffer(device, kVertexBytes, BladeQuads());
    if (!vertexBuffer) {
        LogEngineError("Failed To Create Grass Manager Vertex Buffer.");
        return;
    }
    indexBuffer = CreateFoliageIndexBuffer(device, kIndexBytes, BladeIndices());
    if (!indexBuffer) LogEngineError("Failed To Create Grass Manager Index Buffer.");
}

GrassManager::~GrassManager() {
    // The scene inputs name these patches only while this manager is the live one.
    EffectInputs& in = resources.effectInputs;
    if (!inputs.empty() && in.grassPatches == inputs.data()) {
        in.grassPatches = nullptr;
        in.grassPatchCount = 0;
    }
    gfx::SafeRelease(vertexBuffer);
    gfx::SafeRelease(indexBuffer);
}

bool GrassManager::CreatePatches(int count) {
    // The count drops to 0 before resizing, so patches added earlier are no longer counted,
    // whatever the outcome.
    patchCount = 0;
    if (!SizePatchArrays(count, patches, inputs)) return false;
    // Resizing can move the storage of inputs, so the scene's pointer is taken again here; the
    // count stays 0 until AddPatch fills an entry.
    resources.effectInputs.grassPatches = inputs.empty() ? nullptr : inputs.data();
    resources.effectInputs.grassPatchCount = 0;
    return true;
}

int GrassManager::AddPatch(int terrain, const char* textureName, int bladeCount, gfx::Vector3 centre,
                           float radius, bool rectangular, int width, int depth) {
    if (bladeCount < 0 || bladeCount > kMaxGrassBlades) return -1;
    if (patchCount >= static_cast<int>(patches.size())) return -1;
    // The slot is overwritten before the checks below. A refused patch leaves its fields in the
    // slot without being counted, and the next AddPatch reuses that slot.
    GrassPatch& patch = patches[static_cast<size_t>(patchCount)];
    patch = GrassPatch{};
    patch.terrain = terrain;
    patch.centre = centre;
    patch.bladeCount = bladeCount;
    patch.radius = radius;
    patch.rectangular = rectangular;
    patch.width = static_cast<float>(width);
    patch.depth = static_cast<float>(depth);
    patch.texture = textures.LoadTexture(textureName);
    // This check runs after the texture load, so a bad terrain index still loads the texture.
    if (patch.texture == -1 || terrain < 0 || terrain >= ground.GetLoadedTerrainCount()) return -1;

    // The radius counts by its whole part; the blades always stand on the first terrain.
    const float spreadX = rectangular ? patch.width : std::trunc(radius);
    const float spreadZ = rectangular ? patch.depth : std::trunc(radius);
    for (int i = 0; i < bladeCount; ++i) {
        // For example, radius 3.9 truncates to 3 and gives offsets -3..2 on each axis. A rectangle
        // of width 10 gives -10..9 on x, so it is twice as wide as width.
        const float x = RandomOffset(spreadX);
        const float z = RandomOffset(spreadZ);
        // The height is sampled at the blade's world x, z and stored beside the offsets, so each
        // blade carries its absolute ground height.
        const float height = ground.GetTerrainHeight(0, centre.x + x, centre.z + z);
        patch.blades[i] = gfx::Vector4(x, height, z, RandomRange(0.5f, 1.5f));
    }

    // The input shares the patch's index and points into that patch's own blade array, so the
    // patches vector must keep its storage while the scene inputs use it.
    EffectGrassPatchInput& input = inputs[static_cast<size_t>(patchCount)];
    input.centre = centre;
    input.texture = LoadedImage(textures, patch.texture);
    input.blades = patch.blades;
    input.bladeCount = bladeCount;
    ++patchCount;
    // The pointer and count are published again after each add, so the effect sees exactly the
    // filled entries.
    resources.effectInputs.grassPatches = inputs.data();
    resources.effectInputs.grassPatchCount = patchCount;
    return patchCount - 1;
}

const GrassPatch* GrassManager::GetPatch(int index) const {
    return index >= 0 && index < patchCount ? &patches[static_cast<size_t>(index)] : nullptr;
}

void GrassManager::Render(const Frustum& frustum) {
    if (!BeginRender()) return;
    for (int i = 0; i < patchCount; ++i) {
        const GrassPatch& patch = patches[static_cast<size_t>(i)];
        const float height = ground.GetTerrainHeight(patch.terrain, patch.centre.x, patch.centre.z);
        // The sphere is centred at the ground height under the patch centre on the patch's own
        // terrain; for example, radius 4 culls with a sphere of radius 8.
        if (frustum.SphereInFrustum(patch.centre.x, height, patch.centre.z, 2.0f * patch.radius)) DrawPatch(i);
    }
    EndRender();
}

bool GrassManager::BeginRender() {
    Effect* grass = resources.GetEffect(resources.grassEffect);
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    // If any piece is missing, the whole frame's grass is skipped, and EndRender is not reached
    // because Begin never ran.
    if (!grass || !grass->GetEffect() || !device || !vertexBuffer || !indexBuffer) return false;
    device->SetFVF(kFoliageFvf);
    device->SetIndices(indexBuffer);
    device->SetStreamSource(0, vertexBuffer, 0, sizeof(FoliageVertex));
    grass->GetEffect()->SetTechnique(grass->GetTechnique());
    // Pass 0 opens here and stays in use for every DrawPatch until EndRender.
    grass->GetEffect()->Begin(nullptr, 0);
    grass->GetEffect()->Pass(0);
    return true;
}

void GrassManager::DrawPatch(int index) {
    const GrassPatch* patch = GetPatch(index);
    Effect* grass = resources.GetEffect(resources.grassEffect);
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!patch || patch->bladeCount == 0 || !grass || !device) return;
    // The effect is told which patch's inputs to read before the draw, so it can place each quad
    // from its z slot.
    grass->SetGrassPatch(index);
    const auto blades = static_cast<UINT>(patch->bladeCount);
    // Only the first bladeCount quads are drawn, each with 4 vertices and 2 triangles; for
    // example, 100 blades draw 400 vertices and 200 triangles from index 0.
    device->DrawIndexedPrimitive(gfx::D3DPT_TRIANGLELIST, 0, 0, 4 * blades, 0, 2 * blades);
}

void GrassManager::EndRender() {
    Effect* grass = resources.GetEffect(resources.grassEffect);
    // Render calls this only after BeginRender has succeeded; the guard covers a direct call.
    if (grass && grass->GetEffect()) grass->GetEffect()->End();
}
