// One forest of the level: trees sharing a near and a far model, each with its own place and yaw,
// drawn with the tree effect (the far model beyond the switching distance) and solid at their
// trunks: boxes of the near model's with a tenth of its width and depth.
#pragma once

#include <vector>

#include "platform/gfx/math.h"
#include "world/models/BoundingVolume.h"
#include "world/models/BoxReach.h"

class FoliageGround;
class ModelLoader;
class RenderResources;
class TextureLoader;
struct FoliageView;

class Forest {
public:
    Forest(RenderResources& resources, ModelLoader& models, TextureLoader& textures, FoliageGround& ground);
    virtual ~Forest() = default;
    Forest(const Forest&) = delete;
    Forest& operator=(const Forest&) = delete;

    // count trees at the positions (x, z in terrain samples, scaled by the terrain spacing) on the
    // terrain, each turned by a random yaw in [0, 3) radians. False, with no trees, for a negative
    // count, a model that cannot be loaded or a stopped level load (EngineLevelLoadStopped).
    bool Add(int terrain, const char* nearModelName, const char* farModelName, const gfx::Vector2* positions,
             int count, float distance);
    // Each tree whose sphere meets the view's frustum: in the scene with the tree effect (its pass
    // begun by the caller), in a shadow pass with the shadow-map effect, near trees only.
    void Render(const FoliageView& view);
    // Whether the sphere lies within any tree's trunk box.
    bool HitTest(const gfx::Vector3& centre, float radius) const;
    // Whether the sphere (centre, boxRadius) meets the box around every tree and the sphere (centre,
    // trunkRadius) lies within a trunk box.
    bool Hits(const gfx::Vector3& centre, float boxRadius, float trunkRadius) const;

    // Set by the level before Add: whether the trees stop the player, and the particle effect and
    // sound index a projectile sets off at a tree (-1 for none).
    bool collide = true;
    int hitParticle = -1;
    int hitSound = -1;

    int GetTreeCount() const { return treeCount; }
    int GetNearModel() const { return nearModel; }
    int GetFarModel() const { return farModel; }
    float GetDistance() const { return distance; }
    // Tree i's world matrix (its yaw, and its place in the fourth row); null outside 0..count - 1.
    const gfx::Matrix* GetTreeMatrix(int index) const;
    const gfx::Matrix* GetTreeMatrices() const { return treeMatrices.empty() ? nullptr : treeMatrices.data(); }
    // The near model's box carried by tree i's matrix, and its trunk box; null outside the trees.
    const BoundingVolume* GetTreeVolume(int index) const;
    const BoundingVolume* GetTrunkVolume(int index) const;
    // The box around every tree: localMin, localMax and the eight localCorners (world space).
    const BoundingVolume& GetVolume() const { return volume; }

private:
    RenderResources& resources;
    ModelLoader& models;
    TextureLoader& textures;
    FoliageGround& ground;
    int treeCount = 0;
    int nearModel = -1;
    int farModel = -1;
    std::vector<gfx::Matrix> treeMatrices;
    std::vector<BoundingVolume> trunkVolumes;
    std::vector<BoxReach> trunkReaches;  // one a trunk: the pre-check before its box test
    BoundingVolume volume{};
    BoxReach reach;
    std::vector<BoundingVolume> treeVolumes;
    float distance = 0.0f;
};
