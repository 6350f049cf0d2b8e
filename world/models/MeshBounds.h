// The local bounds of a mesh from its vertex positions: box, sphere, largest extent and corners.
#pragma once

#include "platform/gfx/mesh.h"
#include "world/models/BoundingVolume.h"

// False, bounds untouched, when the vertex buffer cannot be read.
bool ComputeMeshBounds(gfx::Mesh* mesh, BoundingVolume& bounds);
