// The frame's culling: the frustum from the camera, and which world objects, terrains and pawns it
// shows.
#include "app/Engine.h"
#include "world/objects/WorldManager.h"
#include "world/terrain/Terrain.h"

void Engine::BuildFrustumPlanes(gfx::Matrix viewProjection) {
    frustum.Build(viewProjection);
}

bool Engine::BoxInFrustum(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) const {
    return frustum.BoxInFrustum(minX, minY, minZ, maxX, maxY, maxZ);
}

bool Engine::SphereInFrustum(float x, float y, float z, float radius) const {
    return frustum.SphereInFrustum(x, y, z, radius);
}

// World objects: a group outside the frustum hides all its objects; a shown object enters the
// visible list when its box is in the frustum and the near list when it is within the sun's
// height of the player. Objects that are not rendered, or have no model, enter neither.
// Terrains: each whose box is in the frustum, none indoors.
void Engine::UpdateVisibility() {
    const gfx::Vector3& player = effectInputs.playerPosition;
    const float playerRadius = effectInputs.playerRadius;
    const float reach = sun[1];

    visibleObjects.Clear();
    nearObjects.Clear();
    const int groupCount = worldManager ? worldManager->GetGroupCount() : 0;
    for (int g = 0; g < groupCount; ++g) {
        const WorldGroup& group = worldManager->groups[static_cast<size_t>(g)];
        const BoundingVolume& box = group.volume;
        if (!BoxInFrustum(box.worldMin.x, box.worldMin.y, box.worldMin.z, box.worldMax.x, box.worldMax.y,
                          box.worldMax.z))
            continue;
        for (int o = 0; o < group.objectCount; ++o) {
            const WorldObject& object = group.objects[static_cast<size_t>(o)];
            if (!object.render || object.model < 0) continue;
            const BoundingVolume& volume = object.volume;
            if (BoxInFrustum(volume.worldMin.x, volume.worldMin.y, volume.worldMin.z, volume.worldMax.x,
                             volume.worldMax.y, volume.worldMax.z))
                visibleObjects.Add(object.model, g, o, object.world);
            if (SpheresTouch(player.x, player.y, player.z, playerRadius, object.world._41, object.world._42,
                             object.world._43, reach - volume.radius))
                nearObjects.Add(object.model, g, o, object.world);
        }
    }
    if (visibleObjects.FirstOverflow()) LogError("Visible World Objects Past MAXSEGMENTS Left Out.");
    if (nearObjects.FirstOverflow()) LogError("Near World Objects Past MAXSEGMENTS Left Out.");

    visibleTerrains.clear();
    for (int t = 0; !Indoors && t < terrainCount && t < static_cast<int>(terrains.size()); ++t) {
        const Terrain& terrain = *terrains[static_cast<size_t>(t)];
        const gfx::Vector3& low = terrain.GetBoxMin();
        const gfx::Vector3& high = terrain.GetBoxMax();
        if (BoxInFrustum(low.x, low.y, low.z, high.x, high.y, high.z)) visibleTerrains.push_back(t);
    }
    visibleTerrains.push_back(-1);
    UpdatePawnVisibility();
}
