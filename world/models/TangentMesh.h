// Bump-mapped meshes: a copy of a mesh in the 44-byte layout of position, normal, texture
// coordinate and tangent, with its normals and tangents computed.
#pragma once

#include "platform/gfx/mesh.h"

// The copy (a new reference, managed memory), or null when it cannot be made; mesh is left as it was.
gfx::Mesh* CloneWithTangents(gfx::Mesh* mesh);
