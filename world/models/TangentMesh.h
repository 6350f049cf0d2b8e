// The 44-byte layout of bump-mapped meshes (position, normal, texture coordinate, tangent), shared
// by the static models and the weapons.
#pragma once

#include "platform/gfx/mesh.h"

// Replaces mesh by a managed clone in that layout with normals and tangents computed; false,
// leaving mesh as it was, when a step fails.
bool CloneToTangentMesh(gfx::Mesh*& mesh);
