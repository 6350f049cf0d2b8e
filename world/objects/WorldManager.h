// The level's static scenery: models placed in groups from the world file (data/), each object
// with its own world matrix, its model's bounds carried to its place, collision and render
// switches, a hit particle and sound, and three distance and detail pairs for its progressive
// mesh. A group's bounds enclose its objects so visibility and collision can pass over a whole
// group at once. Filled once by Load and then only read; it draws nothing itself.
//
// An object whose model failed to load keeps its place with model -1 and an empty volume; it is
// left out of the group bounds and must be left out of every list (visible, near, collision).
#pragma once

#include <vector>

#include "platform/gfx/math.h"
#include "platform/gfx/texture.h"
#include "world/models/BoundingVolume.h"
#include "world/models/BoxReach.h"
#include "world/objects/WorldFile.h"

class GroundHeight;
class ModelLoader;
class RenderResources;
class TextureLoader;

constexpr float kGroupBoxMargin = 128.0f;
constexpr float kDegreesToRadians = 0.017453293005625408f;

struct WorldObject {
    BoundingVolume volume;  // its model's bounds by its world matrix; the box encloses the corners
    gfx::Matrix world;      // rotation about y by the yaw, the position in the translation row
    int model;              // -1 when the model failed to load
    bool boxCollision;      // the player collides with the box, else with the model's mesh
    int hitParticle;        // -1 for none
    int hitSound;           // -1 for none
    float nearDistance;
    float nearDetail;
    float middleDistance;
    float middleDetail;
    float farDistance;      // kept with the far detail; the detail rule does not read it
    float farDetail;
    bool render;            // false: never drawn nor hit by projectiles, still collides
    BoxReach reach;         // the volume's corners as the sphere tests' pre-check sees them
};

struct WorldGroup {
    // The box grown by the margin (worldMin to worldMax) is what the frustum tests; the corners,
    // without the margin, are what spheres collide with.
    BoundingVolume volume;
    BoxReach reach;  // the corners as the sphere tests' pre-check sees them
    int objectCount;
    std::vector<WorldObject> objects;
    int index;
    gfx::Vector3 position;  // the group origin as written, not scaled
};

class WorldManager : private WorldFileSink {
public:
    // The world scale is the configuration's "WORLDSCALE#" when the manager is made.
    WorldManager(RenderResources& resources, TextureLoader& textures, ModelLoader& models,
                 GroundHeight& ground);
    virtual ~WorldManager();
    WorldManager(const WorldManager&) = delete;
    WorldManager& operator=(const WorldManager&) = delete;

    // Reads data/ + name. False when the file cannot be opened, cannot be read (logged with the
    // reason), or its world texture cannot be loaded; a failed load leaves no groups. Loading
    // again replaces what the previous load made.
    bool Load(const char* name);
    int GetGroupCount() const { return static_cast<int>(groups.size()); }

    // The group volume around the world boxes of volumes: maxima from 0, minima from there, the
    // frustum box grown by the margin, corners without it, centre, radius and largest extent set.
    static BoundingVolume ComputeGroupBounds(const BoundingVolume* volumes, int count);

    std::vector<WorldGroup> groups;
    int worldTexture = -1;
    float worldScale = 0.0f;

private:
    void Clear();
    // The reader's sink: the world texture, then each group placed and bounded as it is read.
    bool WorldTexture(const char* name) override;
    void Group(const WorldGroupRecord& record) override;

    RenderResources& resources;
    TextureLoader& textureLoader;
    ModelLoader& modelLoader;
    GroundHeight& groundHeight;
    gfx::BaseTexture* published = nullptr;  // the world texture as the scene inputs hold it
    std::vector<BoundingVolume> placed;      // the volumes of the group being placed
};

struct WorldObjectIndex {
    int group;
    int object;
};

// The objects whose boxes hold the sphere, in order, at most most of them into found; a group is
// passed over whole when its own box does not hold it, and an object without a model has no box.
// Returns how many were found.
int FindWorldObjectsHolding(const WorldManager& world, const gfx::Vector3& centre, float radius,
                            WorldObjectIndex* found, int most);

// The first object (groups, then objects, in order) a shot at point meets: in a group whose box
// holds the sphere (point, groupRadius), a drawn object whose box holds (point, boxRadius) and whose
// collision mesh, placed by its world matrix, holds (point, meshRadius). Null when none does.
const WorldObject* FirstObjectShot(const WorldManager& world, ModelLoader& models, const gfx::Vector3& point,
                                   float groupRadius, float boxRadius, float meshRadius);

// The detail rule: the far detail, the middle one within the middle distance, the near one within
// the near distance, for the squared distance from the player.
float WorldObjectDetail(const WorldObject& object, float squaredDistance);
