/*
 * Swaps a mesh for a copy that carries tangents: the device is taken from the mesh, the copy is
 * made in the layout below, its normals and tangents are computed, and only then is the old mesh
 * released.
 */
#include "world/models/TangentMesh.h"

namespace {

// Offsets 0, 12, 24 and 32, with a final three-float tangent, give a 44-byte vertex.
const gfx::VertexElement kTangentLayout[] = {
    {0, 0, gfx::D3DDECLTYPE_FLOAT3, gfx::D3DDECLMETHOD_DEFAULT, gfx::D3DDECLUSAGE_POSITION, 0},
    {0, 12, gfx::D3DDECLTYPE_FLOAT3, gfx::D3DDECLMETHOD_DEFAULT, gfx::D3DDECLUSAGE_NORMAL, 0},
    {0, 24, gfx::D3DDECLTYPE_FLOAT2, gfx::D3DDECLMETHOD_DEFAULT, gfx::D3DDECLUSAGE_TEXCOORD, 0},
    {0, 32, gfx::D3DDECLTYPE_FLOAT3, gfx::D3DDECLMETHOD_DEFAULT, gfx::D3DDECLUSAGE_TANGENT, 0},
    gfx::D3DDECL_END()};

}  // namespace

bool ReplaceWithTangentMesh(gfx::Mesh*& mesh) {
    gfx::Device* device = nullptr;
    if (!mesh || FAILED(mesh->GetDevice(&device))) return false;
    gfx::Mesh* clone = nullptr;
    const HRESULT hr = mesh->CloneMesh(gfx::D3DXMESH_MANAGED, kTangentLayout, device, &clone);
    // GetDevice added a reference, which is dropped here whether or not the copy succeeded.
    device->Release();
    if (FAILED(hr)) return false;
    if (FAILED(gfx::ComputeNormals(clone, nullptr)) || FAILED(gfx::ComputeTangent(clone, 0, 0, 0, 1, nullptr))) {
        clone->Release();
        return false;
    }
    mesh->Release();
    mesh = clone;
    return true;
}
