// Loading a terrain: layers, height map, the shared patch grid, patches and nodes.
#include "world/terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/Services.h"
#include "engine/render/Effect.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderResources.h"
#include "platform/os/files.h"
#include "world/terrain/TerrainLevel.h"
#include "world/textures/Texture.h"
#include "world/textures/TextureLoader.h"

namespace {

// Position plus one texture coordinate, the layout GridVertex fills; TerrainRender sets the same
// format before it draws.
constexpr DWORD kGridFvf = gfx::D3DFVF_XYZ | gfx::D3DFVF_TEX1;  // 258
// Six indices for the two triangles of each of the 14 x 14 cells of a patch: 1176 in all.
constexpr int kPatchIndices = kPatchCells * kPatchCells * 6;
// Height images are small; a larger file is not one.
constexpr size_t kMaxHeightMapBytes = size_t{64} << 20;

// One vertex of the shared 15 x 15 patch grid; u and v run from 0 to 1 across the patch as column
// and row / 14.
struct GridVertex {
    float x, y, z;  // column, own index k, row: the shader finds its height at k
    float u, v;
};
// TerrainRender binds the stream with a stride of 20, so the vertex must stay exactly this size.
static_assert(sizeof(GridVertex) == 20);

}  // namespace

Terrain::Terrain(RenderResources& renderResources, TextureLoader& textures, const TerrainLevel& terrainLevel)
    : resources(renderResources), textureLoader(textures), level(terrainLevel) {
    gfx::MatrixIdentity(&world);
}

Terrain::~Terrain() {
    Release();
}

// Returns every member a load sets to its unloaded value; it runs from the destructor, at the
// start of each Load, and after any failed step.
void Terrain::Release() {
    gfx::SafeRelease(vertexBuffer);
    gfx::SafeRelease(indexBuffer);
    patches = {};
    nodes.reset();
    // The visible list always keeps its -1 end marker, so a reader of GetVisibleNodes stops at
    // once.
    visibleNodes.assign(1, -1);
    heights = {};
    normals = {};
    ground = {};
    // -2 is below the -1 lower bound GetHeight tests, so no coordinate passes its range test until
    // a load succeeds.
    groundLimit = -2.0f;
    effect = nullptr;
    loaded = false;
    begun = false;
}

bool Terrain::Load(const char* heightMapName, const char* layerA, const char* layerB, const char* layerC,
                   const char* layerD) {
    // Frees the previous load first, so a failure below leaves nothing of either load behind.
    Release();
    heightScale = level.GetTerrainScale();
    spacing = level.GetTerrainSpacing();
    effect = resources.GetEffect(resources.terrainEffect);
    if (!effect || !effect->GetEffect()) return false;
    EngineServices* services = Services();
    // Heights are divided by the spacing and the box is its multiple: only a real distance works.
    if (!std::isfinite(spacing) || spacing <= 0.0f) {
        if (services) services->LogError("Terrain Spacing Must Be Above 0:", std::to_string(spacing).c_str());
        return false;
    }
    if (!std::isfinite(heightScale)) {
        if (services) services->LogError("Terrain Scale Must Be A Number:", std::to_string(heightScale).c_str());
        return false;
    }
    // GetHeight and CellTriangle multiply by this to turn world x and z into sample units.
    inverseSpacing = 1.0f / spacing;

    static constexpr const char* kHandleNames[kHandleCount] = {
        "matWorldViewProj", "matWorld", "texAdjMat", "fxHeight", "eyePos", "fogStart", "fogEnd",
        "Exposure", "lightPos", "projTexture", "fogColor", "squareSpace", "Tex0", "Tex1", "Tex2",
        "Tex3", "bTex0", "bTex1", "bTex2", "volTex", "numLights"};
    for (int i = 0; i < kHandleCount; ++i)
        handles[i] = effect->GetEffect()->GetParameterByName(nullptr, kHandleNames[i]);

    // The steps short-circuit, so the first failure or stop skips the rest; the height map must
    // come before the buffers and the box.
    if (!LoadLayers(layerA, layerB, layerC, layerD) || EngineLevelLoadStopped() || !LoadHeightMap(heightMapName) ||
        EngineLevelLoadStopped() || !BuildVertexBuffer() || !BuildIndexBuffer()) {
        Release();
        return false;
    }
    // Needs lowHeight and boundHeight, which LoadHeightMap has just set.
    BuildBox();
    // nothrow turns an allocation failure into a null pointer, which the next test treats as a
    // failed load.
    nodes.reset(new (std::nothrow) TerrainNode[kTerrainNodeCount]);
    if (!nodes || EngineLevelLoadStopped() || !BuildPatches()) {
        Release();
        return false;
    }
    BuildNodes();
    // 1024 nodes plus the -1 marker, so CullNodes never reallocates during a frame.
    visibleNodes.reserve(kTerrainNodeCount + 1);
    SetStaticParameters();
    // Set last, which enables GetHeight only after a full load; with 897, u can reach just under
    // 897, so c = 896 and row0[1] reads ring column 898, the last one.
    groundLimit = static_cast<float>(kTerrainSamples);
    loaded = true;
    return true;
}

// Layers A, B and C get their normal maps made again; D has none.
bool Terrain::LoadLayers(const char* layerA, const char* layerB, const char* layerC, const char* layerD) {
    const char* names[4] = {layerA, layerB, layerC, layerD};
    // A layer the loader cannot load comes back as -1 and fails the whole load.
    for (int i = 0; i < 4; ++i) {
        layers[i] = textureLoader.LoadTexture(names[i]);
        if (layers[i] == -1) return false;
    }
    for (int i = 0; i < 3; ++i) {
        Texture* layer = textureLoader.GetTextureEntry(layers[i]);
        if (!layer || EngineLevelLoadStopped() || !layer->CreateBumpMap()) return false;
    }
    return true;
}

bool Terrain::LoadHeightMap(const char* name) {
    EngineServices* services = Services();
    if (!services) return false;
    // The reason logged if ContentPath gives no path.
    std::string reason = "the name leaves the textures folder or does not fit";
    const char* path = services->ContentPath(folder::kTextures, name);
    std::vector<unsigned char> file;
    HeightMap map;
    if (!path || !os::ReadWholeFile(path, kMaxHeightMapBytes, &file, &reason) ||
        !ReadHeightMap(file, &map, &reason)) {
        services->LogError("Could Not Load Height Map:", name ? name : "");
        services->LogError(reason.c_str());
        return false;
    }
    // One float per image byte, 960 x 960, scaled below.
    heights = os::LargeArray<float>(map.bytes.size());
    ground = os::LargeArray<float>(static_cast<size_t>(kGroundSide) * kGroundSide);
    if (heights.empty() || ground.empty()) {
        services->LogError("Could Not Load Height Map:", name);
        services->LogError("no memory for the samples");
        return false;
    }
    // Both start at 0, so the box always contains height 0; a negative scale only lowers
    // lowHeight.
    boundHeight = 0.0f;
    lowHeight = 0.0f;
    for (size_t i = 0; i < map.bytes.size(); ++i) {
        heights[i] = static_cast<float>(map.bytes[i]) * heightScale;
        // The bound is twice the highest sample: with scale 2 and a byte of 100, the sample is 200
        // and the bound 400.
        boundHeight = std::max(boundHeight, 2.0f * heights[i]);
        lowHeight = std::min(lowHeight, heights[i]);
    }
    normals = std::move(map.normals);
    constexpr size_t side = kGroundSide;
    // Zeros the ring's first and last rows; each inner row then gets zero ends and 897 samples.
    // For example, ground row 1, columns 1 to 897, holds heights row 0.
    std::fill_n(&ground[0], side, 0.0f);
    std::fill_n(&ground[(side - 1) * side], side, 0.0f);
    for (size_t r = 1; r + 1 < side; ++r) {
        ground[r * side] = ground[r * side + side - 1] = 0.0f;
        std::copy_n(&heights[(r - 1) * kHeightMapSide], kTerrainSamples, &ground[r * side + 1]);
    }
    return true;
}

bool Terrain::BuildVertexBuffer() {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    // 225 vertices x 20 bytes in the managed pool.
    if (!device || FAILED(device->CreateVertexBuffer(kPatchVertices * sizeof(GridVertex), 0, kGridFvf,
                                                     gfx::D3DPOOL_MANAGED, &vertexBuffer, nullptr))) {
        vertexBuffer = nullptr;
        return false;
    }
    void* bytes = nullptr;
    // A failed lock returns with the buffer still held; Load's Release frees it.
    if (FAILED(vertexBuffer->Lock(0, 0, &bytes, 0))) return false;
    auto* vertices = static_cast<GridVertex*>(bytes);
    for (int r = 0; r < kPatchSide; ++r) {
        for (int c = 0; c < kPatchSide; ++c) {
            const int k = r * kPatchSide + c;
            // For r = 1, c = 2: k = 17, vertex (2, 17, 1, 2/14, 1/14).
            vertices[k] = {static_cast<float>(c), static_cast<float>(k), static_cast<float>(r),
                           static_cast<float>(c) / kPatchCells, static_cast<float>(r) / kPatchCells};
        }
    }
    vertexBuffer->Unlock();
    return true;
}

// Two triangles a cell; the diagonal runs from (r, c + 1) to (r + 1, c), as the height query
// splits the cell. A buffer that cannot be made fails the load: nothing could be drawn from it.
bool Terrain::BuildIndexBuffer() {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    // 1176 16-bit indices; the highest index is 224, which fits.
    if (!device || FAILED(device->CreateIndexBuffer(kPatchIndices * sizeof(uint16_t), gfx::D3DUSAGE_WRITEONLY,
                                                    gfx::D3DFMT_INDEX16, gfx::D3DPOOL_DEFAULT, &indexBuffer,
                                                    nullptr))) {
        indexBuffer = nullptr;
        if (Services()) Services()->LogError("Terrain Index Buffer Error.");
        return false;
    }
    void* bytes = nullptr;
    if (FAILED(indexBuffer->Lock(0, 0, &bytes, 0))) return false;
    auto* indices = static_cast<uint16_t*>(bytes);
    for (int r = 0; r < kPatchCells; ++r) {
        for (int c = 0; c < kPatchCells; ++c) {
            // For r = 0, c = 0: triangles (15, 1, 0) and (16, 1, 15), both on the diagonal from
            // vertex 1 to vertex 15.
            const uint16_t cell[6] = {
                static_cast<uint16_t>((r + 1) * kPatchSide + c), static_cast<uint16_t>(r * kPatchSide + c + 1),
                static_cast<uint16_t>(r * kPatchSide + c),       static_cast<uint16_t>((r + 1) * kPatchSide + c + 1),
                static_cast<uint16_t>(r * kPatchSide + c + 1),   static_cast<uint16_t>((r + 1) * kPatchSide + c)};
            std::memcpy(indices, cell, sizeof cell);
            indices += 6;
        }
    }
    indexBuffer->Unlock();
    return true;
}

// A negative scale puts the ground below 0: the box reaches down to the lowest sample.
void Terrain::BuildBox() {
    // The world matrix is the identity here, so the two transforms leave the box as computed.
    gfx::MatrixIdentity(&world);
    // 14 cells x 64 patches = 896 cells, so the side is 896 x spacing.
    const float side = static_cast<float>(kPatchCells * kTerrainPatchesPerSide) * spacing;
    boxMin = gfx::Vector3(0.0f, lowHeight, 0.0f);
    boxMax = gfx::Vector3(side, boundHeight, side);
    gfx::Vec3TransformCoord(&boxMin, &boxMin, &world);
    gfx::Vec3TransformCoord(&boxMax, &boxMax, &world);
    // Bit 2 of i picks max x, bit 4 max y and bit 1 max z; i = 5 gives (min x, max y, max z).
    for (int i = 0; i < 8; ++i)
        corners[i] = gfx::Vector3(i & 2 ? boxMax.x : boxMin.x, i & 4 ? boxMax.y : boxMin.y,
                                  i & 1 ? boxMax.z : boxMin.z);
}

// Texture coordinates run over the terrain as column and row / 1024, the expected image size.
bool Terrain::BuildPatches() {
    patches = os::LargeArray<TerrainPatch>(kTerrainPatchCount);
    if (patches.empty()) return false;
    for (int pz = 0; pz < kTerrainPatchesPerSide; ++pz) {
        for (int px = 0; px < kTerrainPatchesPerSide; ++px) {
            TerrainPatch& patch = patches[static_cast<size_t>(pz * kTerrainPatchesPerSide + px)];
            gfx::MatrixTranslation(&patch.world, static_cast<float>(kPatchCells * px) * spacing, 0.0f,
                                   static_cast<float>(kPatchCells * pz) * spacing);
            for (int r = 0; r < kPatchSide; ++r) {
                for (int c = 0; c < kPatchSide; ++c) {
                    // Patch pz ends on row 14 pz + 14, where the next one starts, so neighbours
                    // share their edge samples; the last row is 896, inside the 960 kept.
                    const int row = kPatchCells * pz + r, column = kPatchCells * px + c;
                    // x carries the height the shader reads at vertex k; column 448 gives u =
                    // 0.4375.
                    patch.samples[r * kPatchSide + c] =
                        gfx::Vector4(heights[static_cast<size_t>(row * kHeightMapSide + column)],
                                     static_cast<float>(column) / 1024.0f, static_cast<float>(row) / 1024.0f, 1.0f);
                }
            }
        }
    }
    return true;
}

void Terrain::BuildNodes() {
    // A node is two patches wide: 28 cells x spacing.
    const float nodeSide = static_cast<float>(2 * kPatchCells) * spacing;
    for (int nz = 0; nz < kTerrainNodesPerSide; ++nz) {
        for (int nx = 0; nx < kTerrainNodesPerSide; ++nx) {
            TerrainNode& node = nodes[static_cast<size_t>(nz * kTerrainNodesPerSide + nx)];
            node.index = nz * kTerrainNodesPerSide + nx;
            // Every node takes the whole terrain's height range, so its box can only be larger
            // than its ground.
            node.boxMin = gfx::Vector3(nodeSide * static_cast<float>(nx), lowHeight, nodeSide * static_cast<float>(nz));
            node.boxMax = gfx::Vector3(nodeSide * static_cast<float>(nx + 1), boundHeight,
                                       nodeSide * static_cast<float>(nz + 1));
            // For nz = 1, nx = 3, first = 134, so the node holds patches 134, 135, 198 and 199.
            const int first = 2 * nz * kTerrainPatchesPerSide + 2 * nx;
            node.patches[0] = first;
            node.patches[1] = first + 1;
            node.patches[2] = first + kTerrainPatchesPerSide;
            node.patches[3] = first + kTerrainPatchesPerSide + 1;
        }
    }
}

// The layers go to Tex0..Tex3 as A, C, B, D and their normal maps to bTex0..bTex2 as A, C, B.
void Terrain::SetStaticParameters() {
    gfx::Effect* fx = effect->GetEffect();
    fx->SetFloat(handles[kSquareSpace], spacing);
    // Picks layers A, C, B, D for slots 0 to 3.
    const int order[4] = {0, 2, 1, 3};
    const Handle colourSlots[4] = {kTex0, kTex1, kTex2, kTex3};
    const Handle bumpSlots[3] = {kBumpTex0, kBumpTex1, kBumpTex2};
    for (int i = 0; i < 4; ++i) {
        const Texture* layer = textureLoader.GetTextureEntry(layers[order[i]]);
        // A missing entry leaves that slot and its bump slot unset.
        if (!layer) continue;
        fx->SetTexture(handles[colourSlots[i]], layer->textures->texture);
        // Only the first three slots have a normal-map parameter, matching the three layers given
        // one in LoadLayers.
        if (i < 3) fx->SetTexture(handles[bumpSlots[i]], layer->textures->bumpTexture);
    }
}
