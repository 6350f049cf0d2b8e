/*
 * Draws grass over the terrain as flat grid patches. One shared vertex buffer and one shared index
 * buffer hold the grid, and each patch carries its own world translation and a height per grid
 * point, sampled from the level's ground when the patch is added. CreatePatches sizes the patch
 * arrays and must come before AddPatch. Each added patch is mirrored into the effect inputs, so
 * the floor grass effect reads the same world matrix and heights. Render culls patches by sphere
 * and distance, then draws the grid several times per patch, one layer per draw with a rising
 * height value.
 */
#include "world/foliage/FloorGrassManager.h"


#include "engine/core/Services.h"
#include "engine/render/Effect.h"
#include "engine/render/Frustum.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderResources.h"
#include "world/foliage/FoliageBuffers.h"
#include "world/foliage/FoliageLevel.h"
#include "world/textures/TextureLoader.h"

namespace {

constexpr int kGridPoints = kFloorGrassGrid * kFloorGrassGrid;
constexpr int kCells = kFloorGrassGrid - 1;
constexpr UINT kVertexBytes = 324 * sizeof(FoliageVertex);
constexpr UINT kIndexBytes = 486 * sizeof(uint16_t);
constexpr UINT kDrawnVertices = 324;
constexpr UINT kTriangles = kCells * kCells * 2;
constexpr float kHalfPatch = 64.0f;
constexpr float kCullRadius = 128.0f;
constexpr int kMiddlePoint = 40;

std::vector<FoliageVertex> GridVertices() {
    std::vector<FoliageVertex> vertices;
    vertices.reserve(kGridPoints);
    // Row r and column c sit at (cell x c, 0, cell x r) with an up normal, and the texture
    // coordinate grows by 0.125 per grid step.
    for (int r = 0; r < kFloorGrassGrid; ++r)
        for (int c = 0; c < kFloorGrassGrid; ++c)
            vertices.push_back({kFloorGrassCell * static_cast<float>(c), 0.0f, kFloorGrassCell * static_cast<float>(r),
                                0.0f, 1.0f, 0.0f, 0.125f * static_cast<float>(c), 0.125f * static_cast<float>(r)});
    return vertices;
}

std::vector<uint16_t> GridIndices() {
    std::vector<uint16_t> indices;
    indices.reserve(kCells * kCells * 6);
    for (int r = 0; r < kCells; ++r) {
        for (int c = 0; c < kCells; ++c) {
            const int below = r * kFloorGrassGrid + c, above = (r + 1) * kFloorGrassGrid + c;
            // Each cell gives two triangles, (above, below + 1, below) and (above + 1, below + 1,
            // above). For r = 0 and c = 0, with G the grid width, these are (G, 1, 0) and (G + 1,
            // 1, G).
            for (const int i : {above, below + 1, below, above + 1, below + 1, above})
                indices.push_back(static_cast<uint16_t>(i));
        }
    }
    return indices;
}

}  // namespace

FloorGrassManager::FloorGrassManager(RenderResources& renderResources, TextureLoader& textureLoader,
                                     FoliageGround& levelGround)
    : resources(renderResources), textures(textureLoader), ground(levelGround) {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    vertexBuffer = CreateFoliageVertexBuffer(device, kVertexBytes, GridVertices());
    if (!vertexBuffer) {
        LogEngineError("Failed To Create Floor Grass Manager Vertex Buffer.");
        // A failed buffer leaves the effect handles unset, and Render then returns before drawing.
        return;
    }
    indexBuffer = CreateFoliageIndexBuffer(device, kIndexBytes, GridIndices());
    if (!indexBuffer) {
        LogEngineError("Failed To Create Floor Grass Manager Index Buffer.");
        return;
    }
    Effect* floorGrass = resources.GetEffect(resources.floorGrassEffect);
    if (gfx::Effect* effect = floorGrass ? floorGrass->GetEffect() : nullptr) {
        handles[kHeight] = effect->GetParameterByName(nullptr, "vHeight");
        handles[kShadowTexture] = effect->GetParameterByName(nullptr, "shadowTex");
        handles[kTextureAdjust] = effect->GetParameterByName(nullptr, "texAdjMat");
    }
}

FloorGrassManager::~FloorGrassManager() {
    EffectInputs& in = resources.effectInputs;
    // The shared effect input is cleared only while it still points at this manager's inputs.
    if (!inputs.empty() && in.floorGrassPatches == inputs.data()) {
        in.floorGrassPatches = nullptr;
        in.floorGrassPatchCount = 0;
    }
    gfx::SafeRelease(vertexBuffer);
    gfx::SafeRelease(indexBuffer);
}

bool FloorGrassManager::CreatePatches(int count) {
    patchCount = 0;
    if (!SizePatchArrays(count, patches, inputs)) return false;
    resources.effectInputs.floorGrassPatches = inputs.empty() ? nullptr : inputs.data();
    // The inputs are published with a count of 0 until patches are added.
    resources.effectInputs.floorGrassPatchCount = 0;
    return true;
}

bool FloorGrassManager::AddPatch(int terrain, const char* textureName, float x, float z, float distance) {
    if (patchCount >= static_cast<int>(patches.size())) return false;
    FloorGrassPatch& patch = patches[static_cast<size_t>(patchCount)];
    // The slot is cleared first, so a failed texture load leaves an empty patch that is not
    // counted.
    patch = FloorGrassPatch{};
    patch.texture = textures.LoadTexture(textureName);
    if (patch.texture == -1) return false;
    // The patch is centred on (x, z): a centre of (100, 200) gives the corner (36, 136).
    const float cornerX = x - kHalfPatch, cornerZ = z - kHalfPatch;
    gfx::MatrixTranslation(&patch.world, cornerX, 1.0f, cornerZ);
    for (int r = 0; r < kFloorGrassGrid; ++r)
        for (int c = 0; c < kFloorGrassGrid; ++c)
            patch.heights[r * kFloorGrassGrid + c] =
                ground.GetTerrainHeight(terrain, cornerX + kFloorGrassCell * static_cast<float>(c),
                                        cornerZ + kFloorGrassCell * static_cast<float>(r));
    patch.distance = distance;

    EffectFloorGrassPatchInput& input = inputs[static_cast<size_t>(patchCount)];
    input.world = patch.world;
    input.heights = patch.heights;
    ++patchCount;
    resources.effectInputs.floorGrassPatches = inputs.data();
    // The count is published after each add, so the effect sees only patches that are already
    // filled.
    resources.effectInputs.floorGrassPatchCount = patchCount;
    return true;
}

const FloorGrassPatch* FloorGrassManager::GetPatch(int index) const {
    return index >= 0 && index < patchCount ? &patches[static_cast<size_t>(index)] : nullptr;
}

int FloorGrassManager::LayersAt(float d2, float patchDistance, float farPlane) {
    int layers = kFloorGrassNearLayers;
    // Distances are compared squared. With a patch distance of 50 and a far plane of 200, d2 =
    // 3600 (60 units) gives far layers, and d2 = 50000 gives none.
    if (patchDistance * patchDistance < d2) layers = kFloorGrassFarLayers;
    if (farPlane * farPlane < d2) layers = 0;
    return layers;
}

void FloorGrassManager::Render(const FoliageView& view) {
    Effect* floorGrass = resources.GetEffect(resources.floorGrassEffect);
    gfx::Effect* effect = floorGrass ? floorGrass->GetEffect() : nullptr;
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!effect || !device || !vertexBuffer || !indexBuffer) return;
    const EffectInputs& in = resources.effectInputs;
    device->SetFVF(kFoliageFvf);
    device->SetIndices(indexBuffer);
    device->SetStreamSource(0, vertexBuffer, 0, sizeof(FoliageVertex));
    effect->SetTechnique(floorGrass->GetTechnique());
    effect->Begin(nullptr, 0);
    effect->Pass(0);
    floorGrass->SetFog();
    for (int i = 0; i < patchCount; ++i) {
        const FloorGrassPatch& patch = patches[static_cast<size_t>(i)];
        const gfx::Vector3 middle(patch.world._41 + kHalfPatch, patch.heights[kMiddlePoint],
                                  patch.world._43 + kHalfPatch);
        // A patch is skipped when a sphere of radius 128 around its middle, at the height sampled
        // for grid point kMiddlePoint, lies outside the frustum.
        if (!view.frustum.SphereInFrustum(middle.x, middle.y, middle.z, kCullRadius)) continue;
        const gfx::Vector3 offset = middle - view.eyePosition;
        const int layers = LayersAt(gfx::Vec3LengthSq(&offset), patch.distance, view.farPlane);
        if (layers == 0) continue;

        floorGrass->SetColorMap(LoadedImage(textures, patch.texture));
        // Without a projected shadow, the shadow texture parameter keeps whatever it held before.
        if (in.projectedShadow) effect->SetTexture(handles[kShadowTexture], in.projectedTexture);
        gfx::Matrix lightSpace, projected, adjusted;
        gfx::MatrixMultiply(&lightSpace, &patch.world, &in.lightView);
        gfx::MatrixMultiply(&projected, &lightSpace, &in.projection);
        // The matrix handed to the effect is patch world x light view x projection x texture
        // adjust, multiplied in that order.
        gfx::MatrixMultiply(&adjusted, &projected, &in.textureAdjust);
        effect->SetMatrix(handles[kTextureAdjust], &adjusted);
        for (int k = 0; k < layers; ++k) {
            // Layer k draws the same grid with a height value of 0.1 k, so three layers give 0,
            // 0.1 and 0.2.
            effect->SetFloat(handles[kHeight], 0.1f * static_cast<float>(k));
            floorGrass->SetFloorGrass(i);
            device->DrawIndexedPrimitive(gfx::D3DPT_TRIANGLELIST, 0, 0, kDrawnVertices, 0, kTriangles);
        }
    }
    // Begin, one pass and End enclose every patch's draws.
    effect->End();
}
