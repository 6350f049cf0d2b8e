/*
 * Gives a physical object an identity world matrix when it is made. LoadModel fills the object's
 * local bounding volume and box size from its model's bounds, so the simulation box and the
 * culling volume start from the same model extents.
 */
#include "world/physics/PhysicalObject.h"

#include "engine/core/Services.h"
#include "world/models/Model.h"
#include "world/models/ModelLoader.h"

PhysicalObject::PhysicalObject() {
    gfx::MatrixIdentity(&world);
}

bool PhysicalObject::LoadModel(const char* name, ModelLoader& models) {
    model = models.LoadModel(name);
    const Model* entry = models.GetModelEntry(model);
    if (!entry) {
        // Reset so a failed load leaves no stale model index behind.
        model = -1;
        if (!EngineLevelLoadStopped()) LogEngineError("Could Not Load Object:", name);
        return false;
    }
    const BoundingVolume& bounds = entry->bounds;
    volume.localMin = bounds.localMin;
    volume.localMax = bounds.localMax;
    volume.localCentre = bounds.localCentre;
    volume.radius = bounds.radius;
    volume.largestExtent = bounds.largestExtent;
    for (int i = 0; i < 8; ++i) volume.localCorners[i] = bounds.localCorners[i];
    boxSize = bounds.localMax - bounds.localMin;
    return true;
}
