// Bounds of a mesh from its vertex positions: the axis box, the sphere and the box's corners.
#pragma once

#include "platform/gfx/mesh.h"
#include "world/models/BoundingVolume.h"

// Fills the local box, centre, radius and corners; false when the vertices cannot be read.
bool ComputeMeshBounds(gfx::BaseMesh* mesh, BoundingVolume* volume);
