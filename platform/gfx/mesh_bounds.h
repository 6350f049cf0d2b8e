// Bounds of vertex positions: the first position and a stride in bytes walk the vertices.
#pragma once

#include "platform/gfx/math.h"

namespace gfx {

// Smallest and largest x, y and z. Fails (E_INVALIDARG) without vertices or outputs.
HRESULT ComputeBoundingBox(const Vector3* firstPosition, DWORD numVertices, DWORD stride, Vector3* min, Vector3* max);
// Centre = the mean of the positions; radius = the largest distance from it.
HRESULT ComputeBoundingSphere(const Vector3* firstPosition, DWORD numVertices, DWORD stride, Vector3* center,
                              float* radius);

}  // namespace gfx
