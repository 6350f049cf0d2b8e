// One height-map landscape of the level: 897 x 897 samples (896 x 896 cells of the terrain list's
// spacing, from the origin) cut into 64 x 64 patches of 15 x 15 vertices that share one small
// vertex and index buffer, each patch sending its heights to the terrain effect; the patches are
// culled four at a time in 32 x 32 nodes. It answers the ground height for everything that stands
// or moves on it.
//
// A terrain that never loaded, or whose last load failed, draws nothing and answers height 0,
// normal (0, 0, 0) and patch -1. Loading again releases what the previous load made.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/effect.h"
#include "platform/gfx/gfx.h"
#include "platform/os/large_array.h"
#include "world/terrain/HeightMap.h"

class Effect;
class Frustum;
class RenderResources;
class TerrainLevel;
class Texture;
class TextureLoader;

constexpr int kTerrainPatchesPerSide = 64;
constexpr int kTerrainPatchCount = kTerrainPatchesPerSide * kTerrainPatchesPerSide;
constexpr int kTerrainNodesPerSide = 32;
constexpr int kTerrainNodeCount = kTerrainNodesPerSide * kTerrainNodesPerSide;
constexpr int kPatchSide = 15;                             // vertices per patch row
constexpr int kPatchCells = kPatchSide - 1;                // cells per patch row
constexpr int kPatchVertices = kPatchSide * kPatchSide;    // 225
constexpr int kPatchTriangles = kPatchCells * kPatchCells * 2;  // 392
constexpr int kTerrainLights = 8;

// A patch: its place (translation 14 s px, 0, 14 s pz) and, for vertex k = 15 r + c, the
// (height, u, v, 1) of the sample at row 14 pz + r and column 14 px + c.
struct TerrainPatch {
    gfx::Matrix world;
    gfx::Vector4 samples[kPatchVertices];
};

// Four patches (i, i + 1, i + 64, i + 65 with i = 128 nz + 2 nx) under one culling box.
struct TerrainNode {
    int index;
    gfx::Vector3 boxMin;
    gfx::Vector3 boxMax;
    int patches[4];
};

class Terrain {
public:
    Terrain(RenderResources& resources, TextureLoader& textures, const TerrainLevel& level);
    virtual ~Terrain();
    Terrain(const Terrain&) = delete;
    Terrain& operator=(const Terrain&) = delete;

    // The height map and four layer textures (files in textures/), with the level's scale and
    // spacing. False when the terrain effect, a layer or its normal map, the height map (logged),
    // the spacing (logged), or a device buffer is missing, and when the level load is stopped
    // (EngineLevelLoadStopped); a terrain that fails is released.
    bool Load(const char* heightMapName, const char* layerA, const char* layerB, const char* layerC,
              const char* layerD);
    bool IsLoaded() const { return loaded; }

    // The frame's drawing, first terrain only: culls the nodes, begins the effect's pass 0 and
    // sets the frame's values; RenderPatches (on each visible terrain) draws the culled nodes;
    // EndRender ends the effect.
    void BeginRender(const Frustum& frustum);
    void RenderPatches();
    void EndRender();
    // Between BeginRender and EndRender: pass 1, lit by up to eight lights (x, y, z, radius).
    void SetLights(const gfx::Vector4* positions, int count);
    // One patch-sized grid of the first patch's heights with the terrain's own world matrix,
    // inside the effect pass begun by BeginRender.
    void RenderWhole();
    // Writes "TerrainShadow.bmp" into the program's folder: 1024 x 1024 grey, each sample lit by
    // the sun direction and darkened where the ground towards the sun stands higher.
    bool BuildShadowTexture(const gfx::Vector3& sunDirection) const;

    // Ground height at a world point: the cell's triangle under (x, z), samples outside the grid
    // counting 0; 0 for points further than one cell outside, NaN or huge coordinates.
    float GetHeight(float x, float z) const;
    // Node cell under a world point, x-major (ix x 32 + iz); -1 outside the terrain.
    int GetPatchIndex(float x, float z) const;
    // One sample; outside rows and columns 0 to 896 the height is 0 and the normal (0, 0, 0).
    float GetHeightAt(int row, int column) const;
    gfx::Vector3 GetNormalAt(int row, int column) const;
    // Stores a sample (same bounds), into the drawn patches too.
    void SetHeightAt(int row, int column, float height);
    // Mean of the three sample normals of the cell triangle under a point, and its plane.
    gfx::Vector3 GetNormal(float x, float z) const;
    gfx::Plane GetPlane(float x, float z) const;

    int GetHitParticle() const { return hitParticle; }
    int GetHitSound() const { return hitSound; }
    void SetHitParticle(int index) { hitParticle = index; }
    void SetHitSound(int index) { hitSound = index; }

    // Bounds: (0, lowest sample or 0, 0) to (896 s, twice the highest sample or 0, 896 s).
    const gfx::Vector3& GetBoxMin() const { return boxMin; }
    const gfx::Vector3& GetBoxMax() const { return boxMax; }
    const gfx::Vector3* GetCorners() const { return corners; }
    const TerrainNode* GetNodes() const { return nodes.get(); }
    // The nodes that passed the last culling, ended by -1.
    const int* GetVisibleNodes() const { return visibleNodes.data(); }
    float GetSpacing() const { return spacing; }
    float GetBoundHeight() const { return boundHeight; }

private:
    enum Handle {
        kWorldViewProj, kWorld, kTextureAdjust, kHeights, kEyePosition, kFogStart, kFogEnd,
        kExposure, kLightPosition, kProjectedTexture, kFogColour, kSquareSpace, kTex0, kTex1, kTex2,
        kTex3, kBumpTex0, kBumpTex1, kBumpTex2, kVolumeTexture, kLightCount, kHandleCount
    };

    void Release();
    bool LoadLayers(const char* layerA, const char* layerB, const char* layerC, const char* layerD);
    bool LoadHeightMap(const char* name);
    bool BuildVertexBuffer();
    bool BuildIndexBuffer();
    void BuildBox();
    bool BuildPatches();
    void BuildNodes();
    void SetStaticParameters();
    void CullNodes(const Frustum& frustum);
    void SetFrameParameters();
    void DrawPatch(const TerrainPatch& patch);
    // The three samples (row, column) of the cell triangle under a point; false off the grid.
    bool CellTriangle(float x, float z, int rows[3], int columns[3]) const;

    RenderResources& resources;
    TextureLoader& textureLoader;
    const TerrainLevel& level;

    gfx::Vector3 boxMin{0.0f, 0.0f, 0.0f};
    gfx::Vector3 boxMax{0.0f, 0.0f, 0.0f};
    gfx::Matrix world;
    gfx::Vector3 corners[8] = {};
    int hitSound = -1;
    int hitParticle = -1;
    float heightScale = 0.0f;
    Effect* effect = nullptr;
    os::LargeArray<TerrainPatch> patches;
    std::unique_ptr<TerrainNode[]> nodes;
    std::vector<int> visibleNodes{-1};
    gfx::D3DXHANDLE handles[kHandleCount] = {};
    gfx::VertexBuffer* vertexBuffer = nullptr;
    gfx::IndexBuffer* indexBuffer = nullptr;
    float spacing = 0.0f;
    float inverseSpacing = 0.0f;
    os::LargeArray<float> heights;          // kHeightMapSide x kHeightMapSide
    os::LargeArray<gfx::Vector3> normals;   // the same layout
    // The terrain's samples inside a ring of zeros, (r + 1) x kGroundSide + (c + 1), so a height
    // query reads its four samples after one range test; the range is empty until a load.
    static constexpr int kGroundSide = kTerrainSamples + 2;
    os::LargeArray<float> ground;
    float groundLimit = -2.0f;
    float boundHeight = 0.0f;
    float lowHeight = 0.0f;
    int layers[4] = {-1, -1, -1, -1};    // A, B, C, D
    bool loaded = false;
    bool begun = false;
};
