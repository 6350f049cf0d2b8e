// The level's foliage in the engine: read from the level's "FOLIAGE#" file, drawn in the scene
// after the glow source is taken (forests, grass, floor grass) and, forests only, into the shadow
// maps; retired with the level.
#include <new>

#include "app/Engine.h"
#include "engine/core/HashManager.h"
#include "engine/core/KeywordReader.h"
#include "engine/render/Camera.h"
#include "engine/render/Effect.h"
#include "world/foliage/FloorGrassManager.h"
#include "world/foliage/FoliageFile.h"
#include "world/foliage/FoliageLoader.h"
#include "world/foliage/Forest.h"
#include "world/foliage/GrassManager.h"
#include "world/terrain/Terrain.h"

namespace {

// Without a camera the view stands at the origin with a far plane of 0; the shadow flag is passed
// through unchanged.
FoliageView ViewOf(const Frustum& frustum, const Camera* camera, bool shadowPass) {
    return FoliageView{frustum, camera ? camera->GetEyePosition() : gfx::Vector3(0.0f, 0.0f, 0.0f),
                       camera ? camera->farPlane : 0.0f, shadowPass};
}

}  // namespace

// The counts are zeroed first, so a load that fails leaves them at 0. The reader is counted before
// anything is built, so the forests and both grass managers are sized before ReadFoliageRecords
// fills them through the loader. Each count is set only once its container exists. The result is
// that of reading the records, and the loader's counts are logged either way.
bool Engine::LoadFoliage(const char* name) {
    forestCount = grassCount = floorGrassCount = 0;
    const char* path = ContentPath(folder::kData, name);
    KeywordReader reader;
    if (!path || !reader.Open(path)) return false;
    const FoliageCounts counts = CountFoliageRecords(reader);
    // A load stopped by a signal returns false without logging a failure of its own.
    if (LevelLoadStopped()) return false;
    if (!CreateForests(counts.forests)) {
        // A creation that failed because the load was stopped goes unlogged here.
        if (!LevelLoadStopped()) LogError("Failed To Create Forest Manager.");
        return false;
    }
    forestCount = counts.forests;
    grassManager = new (std::nothrow) GrassManager(*this, *this, *this);
    if (!grassManager || !grassManager->CreatePatches(counts.grassPatches)) {
        LogError("Failed To Create Grass Manager.");
        return false;
    }
    grassCount = counts.grassPatches;
    floorGrassManager = new (std::nothrow) FloorGrassManager(*this, *this, *this);
    if (!floorGrassManager || !floorGrassManager->CreatePatches(counts.floorGrassPatches)) {
        LogError("Failed To Create Floor Grass Manager.");
        return false;
    }
    floorGrassCount = counts.floorGrassPatches;
    FoliageLoader loader(forests, *grassManager, *floorGrassManager, terrainSpacing, hashManager);
    const bool read = ReadFoliageRecords(reader, name, loader);
    loader.LogCounts(name);
    return read;
}

// A negative count fails at once. Forests are built one at a time, checking for a stop between
// them. A stop or a bad_alloc empties the vector, so no partial set is kept: a count of 3 stopped
// at i = 1 leaves no forests and returns false.
bool Engine::CreateForests(int count) {
    if (count < 0) return false;
    try {
        forests.clear();
        forests.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            if (LevelLoadStopped()) {
                forests.clear();
                return false;
            }
            forests.push_back(std::make_unique<Forest>(*this, *this, *this, *this));
        }
    } catch (const std::bad_alloc&) {
        forests.clear();
        return false;
    }
    return true;
}

// Returns the first forest, in vector order, whose Hits passes, or null when foliage is not
// loaded. With collidingOnly, forests whose collide is off are skipped; HitsTree asks this way,
// using the query radius for both radii.
const Forest* Engine::ForestHit(const gfx::Vector3& point, float boxRadius, float trunkRadius,
                                bool collidingOnly) const {
    if (!foliageLoaded) return nullptr;
    for (const std::unique_ptr<Forest>& forest : forests) {
        if (!forest || (collidingOnly && !forest->collide)) continue;
        if (forest->Hits(point, boxRadius, trunkRadius)) return forest.get();
    }
    return nullptr;
}

float Engine::GetTerrainHeight(int terrain, float x, float z) { return LoadedTerrainHeight(terrain, x, z); }

// In the scene pass (renderMode false) this begins the tree effect's pass 0 itself and ends it
// below. In PreRender's shadow passes it draws under the shadow-map effect that PreRender has
// already begun. A missing tree effect draws nothing.
void Engine::RenderForests() {
    if (forests.empty()) return;
    gfx::Effect* trees = nullptr;
    if (!renderMode) {
        Effect* tree = GetEffect(treeEffect);
        trees = tree ? tree->GetEffect() : nullptr;
        if (!trees) return;
        trees->SetTechnique(tree->GetTechnique());
        trees->Begin(nullptr, 0);
        trees->Pass(0);
        tree->SetFogAndDepth();
    }
    // The shadow passes cull with the camera's frustum too.
    const FoliageView view = ViewOf(frustum, camera, renderMode);
    for (const std::unique_ptr<Forest>& forest : forests) {
        const BoundingVolume& box = forest->GetVolume();
        // Forests with no trees, or whose world box lies outside the frustum, are not drawn.
        if (forest->GetTreeCount() > 0 && BoxInFrustum(box.worldMin.x, box.worldMin.y, box.worldMin.z,
                                                       box.worldMax.x, box.worldMax.y, box.worldMax.z))
            forest->Render(view);
    }
    if (trees) trees->End();
}

void Engine::RenderFoliage() {
    if (!foliageLoaded) return;
    RenderForests();
    if (grassManager) grassManager->Render(frustum);
    // Floor grass is always given a scene view, never a shadow one.
    if (floorGrassManager) floorGrassManager->Render(ViewOf(frustum, camera, false));
}

// Only flags, counts and the effect inputs' patch pointers are cleared here; the foliage objects
// themselves are freed by the Delete functions below.
void Engine::ForgetLevelFoliage() {
    foliageLoaded = false;
    forestCount = grassCount = floorGrassCount = 0;
    effectInputs.grassPatches = nullptr;
    effectInputs.grassPatchCount = 0;
    effectInputs.floorGrassPatches = nullptr;
    effectInputs.floorGrassPatchCount = 0;
}

void Engine::DeleteForests(LevelObjects& level) {
    level.forests.clear();
}

void Engine::DeleteFloorGrassManager(LevelObjects& level) {
    // The pointer is nulled as it is taken, so a second call deletes nothing.
    delete std::exchange(level.floorGrassManager, nullptr);
}

void Engine::DeleteGrassManager(LevelObjects& level) {
    delete std::exchange(level.grassManager, nullptr);
}
