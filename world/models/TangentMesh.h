// Bump-mapped meshes: a mesh replaced by its copy in the 44-byte layout of position, normal,
// texture coordinate and tangent, with its normals and tangents computed.
#pragma once

#include "platform/gfx/mesh.h"

// Releases mesh and puts the copy (managed memory) in its place; false, with mesh left as it was,
// when the copy cannot be made.
bool ReplaceWithTangentMesh(gfx::Mesh*& mesh);
