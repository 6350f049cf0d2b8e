// Declarations as the mesh functions read them. Internal to platform/gfx.
#pragma once

#include "platform/gfx/mesh.h"
#include "platform/gfx/mesh_geometry.h"

namespace gfx {

// Vertex size of a stream-0 declaration ending in D3DDECL_END; 0 for one that cannot be read.
UINT DeclarationVertexSize(const VertexElement* declaration);
// Bytes of one element type (0 for an unknown type).
WORD DeclarationTypeSize(BYTE type);
// Where the algorithms find position, normal, texture set texStage (FLOAT2), tangent and binormal
// (FLOAT3 each, of the given usage indices).
// The materials as one buffer: the records, then the texture names they point to.
HRESULT CreateMaterialBuffer(const std::vector<XMaterial>& materials, DataBuffer** out);
// Position, then normal and texture coordinates where the geometry has them.
DWORD FvfOf(const meshgeo::Layout& layout);
meshgeo::Layout LayoutOf(const VertexElement* declaration, UINT stride, DWORD texStage, DWORD tangentIndex,
                         DWORD binormIndex);

}  // namespace gfx
