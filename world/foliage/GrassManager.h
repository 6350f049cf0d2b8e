// The level's grass: patches of up to 240 blades scattered about a centre, drawn as camera-facing
// quads with the grass effect. One shared buffer of 256 quads serves every patch: quad i carries
// its blade's slot in z, and the effect places it from the patch's blade array, which goes to the
// effect through the scene inputs' grass patches.
#pragma once

#include <vector>

#include "engine/render/EffectInputs.h"
#include "platform/gfx/gfx.h"

class FoliageGround;
class Frustum;
class RenderResources;
class TextureLoader;

constexpr int kMaxGrassBlades = 240;
constexpr int kGrassQuads = 256;

struct GrassPatch {
    int terrain = 0;
    gfx::Vector3 centre{0.0f, 0.0f, 0.0f};
    int bladeCount = 0;
    gfx::Vector4 blades[kGrassQuads] = {};  // x offset, height, z offset, scale
    float radius = 0.0f;
    int texture = -1;
    float width = 0.0f;
    float depth = 0.0f;
    bool rectangular = false;
};

class GrassManager {
public:
    // Makes and fills the shared buffers; a failure is logged and leaves the later buffer unmade,
    // and a manager without buffers draws nothing.
    GrassManager(RenderResources& resources, TextureLoader& textures, FoliageGround& ground);
    virtual ~GrassManager();
    GrassManager(const GrassManager&) = delete;
    GrassManager& operator=(const GrassManager&) = delete;

    // Room for count patches (the foliage file's "PATCH#" records); false for a negative count or
    // one that cannot be allocated.
    bool CreatePatches(int count);
    // The next patch: its index, or -1 when its blade count is outside 0..240, the patches are
    // full, its texture cannot be loaded or its terrain is not a loaded one. Blades scatter over
    // the square of the radius (or the width x depth rectangle) at the first terrain's height; a
    // spread under 1 leaves them at the centre.
    int AddPatch(int terrain, const char* textureName, int bladeCount, gfx::Vector3 centre, float radius,
                 bool rectangular, int width, int depth);

    // Each patch whose sphere (twice its radius about its centre on its terrain) meets the
    // frustum, one draw of its blades each.
    void Render(const Frustum& frustum);
    bool BeginRender();
    void DrawPatch(int index);
    void EndRender();

    int GetPatchCount() const { return patchCount; }
    const GrassPatch* GetPatch(int index) const;

private:
    RenderResources& resources;
    TextureLoader& textures;
    FoliageGround& ground;
    std::vector<GrassPatch> patches;
    std::vector<EffectGrassPatchInput> inputs;  // one per patch, the scene inputs' grass patches
    gfx::VertexBuffer* vertexBuffer = nullptr;
    gfx::IndexBuffer* indexBuffer = nullptr;
    int patchCount = 0;
};
