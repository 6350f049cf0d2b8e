// Cloning a mesh into another vertex layout: each element of the new layout takes the element of
// the same usage and usage index from the old one; float elements of other widths are widened
// with zeros (w = 1 for a four-float position) or cut; elements the old layout lacks are zero.
#include <algorithm>
#include <cstring>

#include "platform/gfx/mesh.h"
#include "platform/gfx/mesh_geometry.h"
#include "platform/gfx/mesh_layout.h"

namespace gfx {
namespace {

int FloatCount(BYTE type) {
    return type <= D3DDECLTYPE_FLOAT4 ? type + 1 : 0;
}

const VertexElement* Find(const std::vector<VertexElement>& elements, BYTE usage, BYTE index) {
    for (const VertexElement& e : elements)
        if (e.Stream != 0xFF && e.Usage == usage && e.UsageIndex == index) return &e;
    return nullptr;
}

}  // namespace

HRESULT BaseMesh::CloneMesh(DWORD options, const VertexElement* declaration, Device* device, Mesh** cloneMesh) {
    if (!declaration || !device || !cloneMesh) return D3DERR_INVALIDCALL;
    *cloneMesh = nullptr;
    const UINT stride = DeclarationVertexSize(declaration);
    if (stride == 0) return D3DERR_INVALIDCALL;
    meshgeo::Geometry g;
    if (!ReadGeometry(g)) return D3DERR_INVALIDCALL;
    meshgeo::Geometry out;
    out.layout.stride = stride;
    out.vertices.assign(size_t{numVertices_} * stride, 0);
    out.indices = g.indices;
    out.attributes = g.attributes;
    for (const VertexElement* e = declaration; e->Stream != 0xFF; ++e) {
        const VertexElement* from = Find(declaration_, e->Usage, e->UsageIndex);
        if (!from) continue;
        const WORD fromBytes = DeclarationTypeSize(from->Type);
        const WORD toBytes = DeclarationTypeSize(e->Type);
        const int fromFloats = FloatCount(from->Type), toFloats = FloatCount(e->Type);
        for (DWORD v = 0; v < numVertices_; ++v) {
            const uint8_t* src = g.vertices.data() + size_t{v} * stride_ + from->Offset;
            uint8_t* dst = out.vertices.data() + size_t{v} * stride + e->Offset;
            if (from->Type == e->Type) {
                std::memcpy(dst, src, toBytes);
            } else if (fromFloats > 0 && toFloats > 0) {
                float values[4] = {0, 0, 0, e->Usage == D3DDECLUSAGE_POSITION ? 1.0f : 0.0f};
                std::memcpy(values, src, size_t(std::min(fromFloats, toFloats)) * 4);
                std::memcpy(dst, values, size_t(toFloats) * 4);
            } else if (fromBytes == toBytes) {
                std::memcpy(dst, src, toBytes);  // same size, other packing: bits kept
            }
        }
    }
    if (options_ & D3DXMESH_32BIT) options |= D3DXMESH_32BIT;
    const HRESULT hr = Mesh::Create(device, options, declaration, out, cloneMesh);
    if (FAILED(hr)) return hr;
    (*cloneMesh)->table_ = table_;
    return D3D_OK;
}

HRESULT BaseMesh::CloneMeshFVF(DWORD options, DWORD fvf, Device* device, Mesh** cloneMesh) {
    VertexElement declaration[MAX_FVF_DECL_SIZE];
    const HRESULT hr = DeclaratorFromFVF(fvf, declaration);
    if (FAILED(hr)) return hr;
    return CloneMesh(options, declaration, device, cloneMesh);
}

}  // namespace gfx
