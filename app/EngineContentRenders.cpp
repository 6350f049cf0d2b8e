// The content tool's pictures from the engine's level: the owner hands the level's world objects,
// forests and models to ContentRenders (world/renders) and puts the camera back in mode 0.
#include <memory>
#include <vector>

#include "app/Engine.h"
#include "engine/core/HashManager.h"
#include "world/foliage/Forest.h"
#include "world/renders/ContentRenders.h"

bool Engine::RenderTopView(const gfx::Vector3& eye, const gfx::Vector3& at, float width, float height,
                           float nearPlane, float farPlane) {
    if (!materialsManager) return false;
    std::vector<ContentForest> trees;
    if (foliageLoaded) {
        for (const std::unique_ptr<Forest>& forest : forests)
            if (forest) trees.push_back({forest->GetTreeMatrices(), forest->GetTreeCount(), forest->GetNearModel()});
    }
    ContentRenders renders(*this, *this, *this, *materialsManager);
    const bool saved = renders.RenderTopView({eye, at, width, height, nearPlane, farPlane}, worldManager, trees);
    cameraMode = 0;
    return saved;
}

bool Engine::RenderSideViews(float lookHeight, float distance, const char* modelName) {
    const int model = hashManager && modelName ? hashManager->GetModelIndex(modelName) : -1;
    if (!materialsManager || !camera || model == -1) return false;
    ContentRenders renders(*this, *this, *this, *materialsManager);
    const bool saved = renders.RenderSideViews(*camera, lookHeight, distance, model);
    cameraMode = 0;
    return saved;
}
