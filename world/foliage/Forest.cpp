/*
 * Holds one forest: a near and a far model and, for each tree, a placement matrix, a world volume,
 * a narrowed trunk volume and its reach. These are kept at the same index and bounded by
 * treeCount, along with one merged forest box and its reach. Add loads both models and builds
 * everything from terrain-sample positions. Hits tests a sphere against the forest box and then
 * HitTest's trunks. Render culls each tree by its volume and picks the model by eye distance. A
 * failed Add leaves treeCount 0, so the getters give null and nothing is hit or drawn.
 */
#include "world/foliage/Forest.h"

#include <new>

#include "engine/core/RandomRange.h"
#include "engine/core/Services.h"
#include "engine/render/Effect.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderResources.h"
#include "world/foliage/FoliageLevel.h"
#include "world/models/Model.h"
#include "world/models/ModelLoader.h"
#include "world/models/BoxReach.h"
#include "world/textures/TextureLoader.h"

namespace {

constexpr float kLargestYaw = 3.0f;
// With a model box 4 units across, the trunk box is 0.4 across, at full height.
constexpr float kTrunkShare = 10.0f;  // a trunk is this much narrower than its tree
// The subset with this index is drawn with the leaf setting on.
constexpr DWORD kLeafMaterial = 1;

}  // namespace

Forest::Forest(RenderResources& renderResources, ModelLoader& modelLoader, TextureLoader& textureLoader,
               FoliageGround& levelGround)
    : resources(renderResources), models(modelLoader), textures(textureLoader), ground(levelGround) {}

bool Forest::Add(int terrain, const char* nearModelName, const char* farModelName, const gfx::Vector2* positions,
                 int count, float switchDistance) {
    // Precondition: a non-negative count, and positions whenever there are trees.
    if (count < 0 || (count > 0 && !positions)) return false;
    nearModel = models.LoadModel(nearModelName);
    farModel = models.LoadModel(farModelName);
    const Model* nearEntry = models.GetModelEntry(nearModel);
    // Only the near model's entry is required here, for its bounds; Render skips a far model whose
    // entry is missing.
    if (nearModel == -1 || farModel == -1 || !nearEntry) return false;
    distance = switchDistance;
    // Returns false so each failure path can empty the forest and fail in one statement.
    const auto noTrees = [this] {
        treeMatrices.clear();
        treeVolumes.clear();
        trunkVolumes.clear();
        trunkReaches.clear();
        treeCount = 0;
        return false;
    };
    // The arrays are filled tree by tree, not sized first: a stop is seen between trees, and no
    // pass zeroes or copies millions of them.
    noTrees();  // a forest added again starts empty
    std::vector<BoundingVolume> extents;
    // Reserved up front so the push_backs below never reallocate; a count too large to allocate
    // leaves the forest empty.
    try {
        const auto trees = static_cast<size_t>(count);
        treeMatrices.reserve(trees);
        treeVolumes.reserve(trees);
        trunkVolumes.reserve(trees);
        trunkReaches.reserve(trees);
        extents.reserve(trees);
    } catch (const std::bad_alloc&) {
        return noTrees();
    }

    const float spacing = ground.GetTerrainSpacing();
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        if (EngineLevelLoadStopped()) return noTrees();
        gfx::Matrix matrix;
        gfx::MatrixRotationY(&matrix, RandomRange(0.0f, kLargestYaw));
        // The second component of each position is the z sample, and both scale by the terrain
        // spacing: sample (10, 4) at spacing 2 lands at x 20, z 8.
        const float x = positions[i].x * spacing, z = positions[i].y * spacing;
        matrix._41 = x;
        // The tree's base sits at the terrain height at its place, which is 0 where the terrain is
        // not loaded.
        matrix._42 = ground.GetTerrainHeight(terrain, x, z);
        matrix._43 = z;
        // The trunk keeps the model's local box; only its corners narrow.
        BoundingVolume tree = nearEntry->bounds;
        BoundingVolume trunk = nearEntry->bounds;
        for (gfx::Vector3& corner : trunk.localCorners) {
            corner.x /= kTrunkShare;
            corner.z /= kTrunkShare;
        }
        tree.Transform(matrix);
        trunk.Transform(matrix);
        treeMatrices.push_back(matrix);
        treeVolumes.push_back(tree);
        trunkVolumes.push_back(trunk);
        // The reach comes from the turned trunk's world corners and is used by HitTest.
        trunkReaches.push_back(BoxReach::Of(trunk.worldCorners));
        // The trees' world boxes are merged by their corners: the images of a turned tree's local
        // minimum and maximum need not bound it, and a forest box built from them could cull trees
        // in view.
        tree.EncloseWorldCorners();
        extents.push_back(tree);
    }
    volume = BoundingVolume{};
    MergeBounds(&volume, extents.data(), count);
    gfx::Matrix identity;
    gfx::MatrixIdentity(&identity);
    volume.Transform(identity);
    reach = BoxReach::Of(volume.localCorners);
    // Set last, so the getters and HitTest see trees only after every array is complete.
    treeCount = count;
    return true;
}

const gfx::Matrix* Forest::GetTreeMatrix(int index) const {
    return index >= 0 && index < treeCount ? &treeMatrices[static_cast<size_t>(index)] : nullptr;
}

const BoundingVolume* Forest::GetTreeVolume(int index) const {
    return index >= 0 && index < treeCount ? &treeVolumes[static_cast<size_t>(index)] : nullptr;
}

const BoundingVolume* Forest::GetTrunkVolume(int index) const {
    return index >= 0 && index < treeCount ? &trunkVolumes[static_cast<size_t>(index)] : nullptr;
}

bool Forest::HitTest(const gfx::Vector3& centre, float radius) const {
    for (size_t i = 0; i < static_cast<size_t>(treeCount); ++i)
        if (SphereInBox(radius, centre, trunkVolumes[i].worldCorners, trunkReaches[i])) return true;
    return false;
}

bool Forest::Hits(const gfx::Vector3& centre, float boxRadius, float trunkRadius) const {
    // The forest box, tested with boxRadius, rejects distant spheres before any trunk is tested
    // with trunkRadius.
    return SphereInBox(boxRadius, centre, volume.localCorners, reach) && HitTest(centre, trunkRadius);
}

void Forest::Render(const FoliageView& view) {
    Effect* effect = resources.GetEffect(view.shadowPass ? resources.shadowMapEffect : resources.treeEffect);
    if (!effect) return;
    // Comparing squared lengths avoids a root: with distance 50, a tree 40 away gives 1600 < 2500
    // and draws its near model.
    const float switchSquared = distance * distance;
    for (int i = 0; i < treeCount; ++i) {
        const BoundingVolume& tree = treeVolumes[static_cast<size_t>(i)];
        // A tree is kept while a sphere of twice its radius touches the frustum.
        if (!view.frustum.SphereInFrustum(tree.worldCentre.x, tree.worldCentre.y, tree.worldCentre.z,
                                          2.0f * tree.radius))
            continue;
        const gfx::Matrix& matrix = treeMatrices[static_cast<size_t>(i)];
        if (view.shadowPass) effect->SetShadowMatrices(matrix, nullptr, 0);
        else effect->SetWorldViewProj(matrix);
        const gfx::Vector3 offset(matrix._41 - view.eyePosition.x, matrix._42 - view.eyePosition.y,
                                  matrix._43 - view.eyePosition.z);
        const bool close = gfx::Vec3LengthSq(&offset) < switchSquared;
        // Far trees cast no shadow.
        if (view.shadowPass && !close) continue;
        Model* model = models.GetModelEntry(close ? nearModel : farModel);
        if (!model) continue;
        for (DWORD j = 0; j < model->materialCount; ++j) {
            // The shadow pass sets no materials; it draws only each subset's geometry.
            if (!view.shadowPass) {
                effect->SetLeaf(j == kLeafMaterial ? 1.0f : 0.0f);
                // A model without texture indices hands LoadedImage -1 for each subset.
                const int texture = model->textureIndices ? model->textureIndices[j] : -1;
                effect->SetColorMap(LoadedImage(textures, texture));
                if (model->hasLightmap && model->lightmapIndices)
                    effect->SetStyleMap(LoadedImage(textures, model->lightmapIndices[j]));
            }
            model->DrawFullSubset(j);
        }
    }
}
