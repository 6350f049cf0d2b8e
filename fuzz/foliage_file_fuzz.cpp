// The foliage file: any bytes are read without a fault into forests and grass patches that stay
// within the first pass's counts and their blade limit. Models and textures are stubbed: a name
// loads unless it is empty or starts with 'x'; every model is a 20-unit box. There is no device,
// so the managers have no buffers.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "data_file.h"
#include "engine/core/HashManager.h"
#include "engine/core/KeywordReader.h"
#include "engine/render/RenderResources.h"
#include "world/foliage/FloorGrassManager.h"
#include "world/foliage/FoliageFile.h"
#include "world/foliage/FoliageLevel.h"
#include "world/foliage/FoliageLoader.h"
#include "world/foliage/Forest.h"
#include "world/foliage/GrassManager.h"
#include "world/models/Model.h"
#include "world/models/ModelLoader.h"
#include "world/textures/TextureLoader.h"

namespace {

bool Loads(const char* name) { return name[0] && name[0] != 'x'; }

class StubTextures : public TextureLoader {
public:
    // Loaded textures take the indices 0, 1, 2 and so on in load order. A failure gives -1, and no
    // entry is ever returned.
    int LoadTexture(const char* name) override { return Loads(name) ? loaded++ : -1; }
    Texture* GetTextureEntry(int) override { return nullptr; }
    int loaded = 0;
};

class StubModels : public ModelLoader {
public:
    StubModels() {
        box.bounds.localMin = gfx::Vector3(-10, 0, -10);
        box.bounds.localMax = gfx::Vector3(10, 20, 10);
        box.bounds.localCentre = gfx::Vector3(0, 10, 0);
        // The box's half-diagonal from its centre is sqrt(10² + 10² + 10²) = sqrt(300) ≈ 17.32, so
        // a radius of 17.4 encloses the whole box.
        box.bounds.radius = 17.4f;
        box.bounds.SetLocalCorners();
    }
    // Every model that loads is index 0, the one box.
    int LoadModel(const char* name) override { return Loads(name) ? 0 : -1; }
    Model* GetModelEntry(int index) override { return index == 0 ? &box : nullptr; }
    Model box;
};

class SlopedGround : public FoliageGround {
public:
    int GetLoadedTerrainCount() const override { return 1; }
    // Terrain 0 rises 1 unit per 8 in x and 1 unit per 4 in z, so at (16, 8) its height is 2 + 2 =
    // 4. Any other terrain is flat at 0.
    float GetTerrainHeight(int terrain, float x, float z) override { return terrain == 0 ? x / 8 + z / 4 : 0.0f; }
    float GetTerrainSpacing() const override { return 8.0f; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // It is static, so the name table stays alive across inputs.
    static HashManager names;
    KeywordReader reader;
    if (!reader.Open(WriteScratchFile(data, size))) return 0;
    // The first pass counts the records. The forests and patches are made from these counts before
    // the second pass reads the records into them.
    const FoliageCounts counts = CountFoliageRecords(reader);
    RenderResources resources;
    StubTextures textures;
    StubModels models;
    SlopedGround ground;
    std::vector<std::unique_ptr<Forest>> forests;
    for (int i = 0; i < counts.forests; ++i)
        forests.push_back(std::make_unique<Forest>(resources, models, textures, ground));
    GrassManager grass(resources, textures, ground);
    FloorGrassManager floorGrass(resources, textures, ground);
    if (!grass.CreatePatches(counts.grassPatches) || !floorGrass.CreatePatches(counts.floorGrassPatches))
        std::abort();
    FoliageLoader loader(forests, grass, floorGrass, ground.GetTerrainSpacing(), &names);
    ReadFoliageRecords(reader, "fuzz", loader);

    // The second pass must not add more patches or forests than the first pass counted.
    if (grass.GetPatchCount() > counts.grassPatches || floorGrass.GetPatchCount() > counts.floorGrassPatches ||
        loader.GetForestsAdded() > counts.forests)
        std::abort();
    for (int i = 0; i < grass.GetPatchCount(); ++i) {
        const GrassPatch& patch = *grass.GetPatch(i);
        // Each patch must keep its blade count within 0 to kMaxGrassBlades, and every blade
        // position must be finite.
        if (patch.bladeCount < 0 || patch.bladeCount > kMaxGrassBlades) std::abort();
        for (int b = 0; b < patch.bladeCount; ++b)
            if (!std::isfinite(patch.blades[b].x) || !std::isfinite(patch.blades[b].z)) std::abort();
    }
    for (const std::unique_ptr<Forest>& forest : forests) {
        if (forest->GetTreeCount() < 0) std::abort();
        for (int t = 0; t < forest->GetTreeCount(); ++t)
            if (!std::isfinite(forest->GetTreeMatrix(t)->_42)) std::abort();
        // A hit test with radius 1 at the origin runs over whatever trees were placed.
        forest->HitTest(gfx::Vector3(0, 0, 0), 1.0f);
    }
    return 0;
}
