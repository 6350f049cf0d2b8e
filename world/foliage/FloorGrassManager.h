// The level's floor grass: 128 x 128 squares of ground cover on a 9 x 9 grid that follows the
// terrain, drawn as stacked layers with the floor-grass effect ("vHeight" 0.0, 0.1, ... per layer):
// eleven near the eye, two beyond the patch's distance, none beyond the far plane. One shared grid
// serves every patch; each patch's heights go to the effect through the scene inputs.
#pragma once

#include <vector>

#include "engine/render/EffectInputs.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/gfx.h"

class FoliageGround;
class RenderResources;
class TextureLoader;
struct FoliageView;

constexpr int kFloorGrassGrid = 9;  // grid points a side, 16 apart
constexpr float kFloorGrassCell = 16.0f;
constexpr int kFloorGrassNearLayers = 11;
constexpr int kFloorGrassFarLayers = 2;

struct FloorGrassPatch {
    int texture = -1;
    gfx::Matrix world{};                     // identity with translation (corner x, 1, corner z)
    float heights[kFloorGrassFloats] = {};   // grid point (r, c) at r x 9 + c, then a spare value
    float distance = 0.0f;
};

class FloorGrassManager {
public:
    // Makes and fills the shared grid and takes the effect's "vHeight"; a failure is logged and
    // leaves the later buffer unmade, and a manager without buffers draws nothing.
    FloorGrassManager(RenderResources& resources, TextureLoader& textures, FoliageGround& ground);
    virtual ~FloorGrassManager();
    FloorGrassManager(const FloorGrassManager&) = delete;
    FloorGrassManager& operator=(const FloorGrassManager&) = delete;

    // Room for count patches (the foliage file's "FLOOR#" records); false for a negative count or
    // one that cannot be allocated.
    bool CreatePatches(int count);
    // The next patch, covering x - 64 .. x + 64 and z - 64 .. z + 64 with the terrain's heights
    // every 16 units; false when the patches are full or the texture cannot be loaded.
    bool AddPatch(int terrain, const char* textureName, float x, float z, float distance);
    // Each patch whose middle meets the frustum, in the layers its distance from the eye gives.
    void Render(const FoliageView& view);
    // The layers a patch gets at squared distance d2 from the eye.
    static int LayersAt(float d2, float patchDistance, float farPlane);

    int GetPatchCount() const { return patchCount; }
    const FloorGrassPatch* GetPatch(int index) const;

private:
    enum Handle { kHeight, kShadowTexture, kTextureAdjust, kHandleCount };

    RenderResources& resources;
    TextureLoader& textures;
    FoliageGround& ground;
    std::vector<FloorGrassPatch> patches;
    std::vector<EffectFloorGrassPatchInput> inputs;  // the scene inputs' floor-grass patches
    gfx::VertexBuffer* vertexBuffer = nullptr;
    gfx::IndexBuffer* indexBuffer = nullptr;
    gfx::D3DXHANDLE handles[kHandleCount] = {};
    int patchCount = 0;
};
