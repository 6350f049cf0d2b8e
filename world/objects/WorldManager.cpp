/*
 * Builds the level's placed scenery from the world file and answers queries over it. Load reads
 * the whole file into memory, runs the world-file reader with the manager itself as the sink, and
 * on success publishes the world texture to the shared effect inputs; any failure clears the
 * groups. Group turns each record into world matrices and bounding volumes, loading models as it
 * goes, and ComputeGroupBounds wraps a group around its placed volumes. The free functions walk
 * the groups, pass over any group whose box misses the sphere, and then test that group's objects.
 */
#include "world/objects/WorldManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/Services.h"
#include "engine/render/Effect.h"
#include "engine/render/RenderResources.h"
#include "platform/os/files.h"
#include "world/models/Model.h"
#include "world/models/ModelLoader.h"
#include "world/models/SphereTests.h"
#include "world/terrain/GroundHeight.h"
#include "world/textures/Texture.h"
#include "world/textures/TextureLoader.h"

namespace {

// 256 MiB is the largest world file that is read in.
constexpr size_t kMaxWorldFileBytes = size_t{256} << 20;

}  // namespace

WorldManager::WorldManager(RenderResources& renderResources, TextureLoader& textures, ModelLoader& models,
                           GroundHeight& ground)
    : resources(renderResources), textureLoader(textures), modelLoader(models), groundHeight(ground) {
    // Without services the scale stays 0, which would put every object at its group origin.
    if (Services()) worldScale = static_cast<float>(Services()->worldScale);
}

WorldManager::~WorldManager() {
    Clear();
}

// The texture array owns the world texture and may be gone already; the scene input must not
// outlive this level.
void WorldManager::Clear() {
    groups.clear();
    // The input is cleared only while it still holds this manager's texture, so a texture set from
    // elsewhere stays.
    if (published && resources.effectInputs.worldTexture == published) resources.effectInputs.worldTexture = nullptr;
    published = nullptr;
    worldTexture = -1;
}

bool WorldManager::Load(const char* name) {
    // Clearing first means a failed load leaves no groups from an earlier one.
    Clear();
    EngineServices* services = Services();
    if (!services) return false;
    const char* path = services->ContentPath(folder::kData, name);
    // A file that cannot be opened is the level loader's to report; one that cannot be read,
    // too large for instance, says why.
    FILE* file = path ? os::OpenFile(path, "rb") : nullptr;
    if (!file) return false;
    std::vector<unsigned char> bytes;
    std::string reason;
    const bool read = os::ReadOpenedFile(file, kMaxWorldFileBytes, &bytes, &reason);
    std::fclose(file);
    if (!read) {
        services->LogError("Could Not Read World File:", name);
        services->LogError(reason.c_str());
        return false;
    }

    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!ReadWorldFile(text, *this, &reason)) {
        // An empty reason: the world texture could not be loaded, which its loader has logged, or
        // the level load was stopped.
        if (!reason.empty()) {
            services->LogError("Could Not Read World File:", name);
            services->LogError(reason.c_str());
        }
        Clear();
        return false;
    }
    const Texture* texture = textureLoader.GetTextureEntry(worldTexture);
    // worldTexture is not -1 here, since the read stops when WorldTexture fails; a null entry
    // publishes nothing.
    published = texture ? texture->textures->texture : nullptr;
    resources.effectInputs.worldTexture = published;
    if (Effect* objects = resources.GetEffect(resources.bumpMappingEffect)) objects->SetWorldConstants();
    return true;
}

bool WorldManager::WorldTexture(const char* name) {
    worldTexture = textureLoader.LoadTexture(name);
    return worldTexture != -1;
}

void WorldManager::Group(const WorldGroupRecord& record) {
    WorldGroup& group = groups.emplace_back();
    group.index = static_cast<int>(groups.size()) - 1;
    group.position = gfx::Vector3(record.x, record.y, record.z);
    group.objectCount = static_cast<int>(record.objects.size());
    group.objects.resize(record.objects.size());
    // placed is scratch space, emptied for each group so that only this group's volumes feed its
    // bounds.
    placed.clear();
    for (size_t o = 0; o < record.objects.size(); ++o) {
        if (EngineLevelLoadStopped()) return;  // the read fails next, and the groups go
        const WorldObjectRecord& in = record.objects[o];
        WorldObject& object = group.objects[o];
        object.model = modelLoader.LoadModel(in.model);
        gfx::MatrixRotationY(&object.world, in.yaw * kDegreesToRadians);
        // Local offsets are scaled and the group origin is not: x 2 with scale 64, in a group at x
        // 100, lands at 228.
        object.world._41 = in.x * worldScale + record.x;
        object.world._43 = in.z * worldScale + record.z;
        // A ground height is used as it is: no scale, no group origin.
        object.world._42 = in.onGround ? groundHeight.FirstTerrainHeight(object.world._41, object.world._43)
                                       : in.y * worldScale + record.y;
        object.boxCollision = in.boxCollision;
        object.hitParticle = ParticleIndexOf(in.hitParticle);
        object.hitSound = SoundIndexOf(in.hitSound);
        object.farDistance = in.farDistance;
        object.farDetail = in.farDetail;
        object.middleDistance = in.middleDistance;
        object.middleDetail = in.middleDetail;
        object.nearDistance = in.nearDistance;
        object.nearDetail = in.nearDetail;
        object.render = in.render;

        // A failed model load gives -1, whose entry is null; the object keeps an empty volume and
        // is left out of the group bounds.
        const Model* model = modelLoader.GetModelEntry(object.model);
        if (!model) {
            object.volume = BoundingVolume{};
            continue;
        }
        object.volume = model->bounds;
        object.volume.Transform(object.world);
        // Under a rotation the images of the two local corner points need not bound the object.
        object.volume.EncloseWorldCorners();
        object.reach = BoxReach::Of(object.volume.worldCorners);
        placed.push_back(object.volume);
    }
    group.volume = ComputeGroupBounds(placed.data(), static_cast<int>(placed.size()));
    gfx::Matrix identity;
    gfx::MatrixIdentity(&identity);
    // The bounds are already in world space, so the group is placed by the identity.
    group.volume.Transform(identity);
    group.reach = BoxReach::Of(group.volume.worldCorners);
}

BoundingVolume WorldManager::ComputeGroupBounds(const BoundingVolume* volumes, int count) {
    gfx::Vector3 maximum(0.0f, 0.0f, 0.0f);
    // Starting the maximum at zero keeps the origin inside it: boxes reaching (10,5,-3) and
    // (4,8,-1) give a maximum of (10,8,0).
    for (int i = 0; i < count; ++i) gfx::Vec3Maximize(&maximum, &maximum, &volumes[i].worldMax);
    // The minimum starts from the maximum so it can only shrink toward the boxes; with no volumes,
    // both stay at the origin.
    gfx::Vector3 minimum = maximum;
    for (int i = 0; i < count; ++i) gfx::Vec3Minimize(&minimum, &minimum, &volumes[i].worldMin);

    BoundingVolume group{};
    const gfx::Vector3 margin(kGroupBoxMargin, kGroupBoxMargin, kGroupBoxMargin);
    group.localMin = minimum;
    group.localMax = maximum;
    group.SetLocalCorners();  // the box without the margin, which spheres collide with
    group.localMin = minimum - margin;
    group.localMax = maximum + margin;
    group.localCentre = (minimum + maximum) * 0.5f;
    const gfx::Vector3 halfDiagonal = (maximum - minimum) * 0.5f;
    // The radius comes from the box without the margin: corners (0,0,0) and (6,8,0) give a half
    // diagonal of (3,4,0) and a radius of 5.
    group.radius = gfx::Vec3Length(&halfDiagonal);
    group.largestExtent = 0.0f;
    // The largest absolute coordinate of the box with the margin: a minimum x of -10 becomes -138
    // and counts as 138.
    for (const float extent : {group.localMin.x, group.localMin.y, group.localMin.z, group.localMax.x,
                               group.localMax.y, group.localMax.z})
        group.largestExtent = std::max(group.largestExtent, std::fabs(extent));
    return group;
}

float WorldObjectDetail(const WorldObject& object, float squaredDistance) {
    float detail = object.farDetail;
    // Squared distances are compared, so no root is taken: with a middle distance of 100 and a
    // near distance of 20, a squared distance of 900 picks the middle detail.
    if (object.middleDistance * object.middleDistance >= squaredDistance) detail = object.middleDetail;
    if (object.nearDistance * object.nearDistance >= squaredDistance) detail = object.nearDetail;
    return detail;
}

int FindWorldObjectsHolding(const WorldManager& world, const gfx::Vector3& centre, float radius,
                            WorldObjectIndex* found, int most) {
    int count = 0;
    // Both loops stop once most indices are stored; a most of 0 or less stores nothing and returns
    // 0.
    for (int g = 0; g < world.GetGroupCount() && count < most; ++g) {
        const WorldGroup& group = world.groups[static_cast<size_t>(g)];
        if (!SphereInBox(radius, centre, group.volume.worldCorners, group.reach)) continue;
        for (size_t o = 0; o < group.objects.size() && count < most; ++o) {
            const WorldObject& object = group.objects[o];
            if (object.model != -1 && SphereInBox(radius, centre, object.volume.worldCorners, object.reach))
                found[count++] = WorldObjectIndex{g, static_cast<int>(o)};
        }
    }
    return count;
}

const WorldObject* FirstObjectShot(const WorldManager& world, ModelLoader& models, const gfx::Vector3& point,
                                   float groupRadius, float boxRadius, float meshRadius) {
    // The collision test takes the point as a plain array of three floats.
    const float at[3] = {point.x, point.y, point.z};
    for (const WorldGroup& group : world.groups) {
        if (!SphereInBox(groupRadius, point, group.volume.worldCorners, group.reach)) continue;
        for (const WorldObject& object : group.objects) {
            // Objects that are not rendered are skipped, so a shot passes through them.
            if (!object.render || !SphereInBox(boxRadius, point, object.volume.worldCorners, object.reach)) continue;
            Model* model = models.GetModelEntry(object.model);
            if (!model || !model->collisionModel) continue;
            // A model entry can serve several objects, so its collision transform is set to this
            // object's matrix before each test.
            model->collisionModel->setTransform(&object.world._11);
            // The returned pointer points into groups and stays valid only until the groups
            // change.
            if (model->collisionModel->sphereCollision(at, meshRadius)) return &object;
        }
    }
    return nullptr;
}
