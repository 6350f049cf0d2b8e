// Normals, tangents and spheres on device meshes.
#include "platform/gfx/mesh.h"
#include "platform/gfx/mesh_geometry.h"

namespace gfx {

// Reads the mesh into CPU geometry, recomputes normals there and writes the vertices back,
// ignoring adjacency. A failure at any of the three steps gives D3DERR_INVALIDCALL.
HRESULT ComputeNormals(BaseMesh* mesh, const DWORD* /*adjacency*/) {
    meshgeo::Geometry g;
    if (!mesh || !mesh->ReadGeometry(g) || !meshgeo::ComputeNormals(g)) return D3DERR_INVALIDCALL;
    return mesh->WriteVertices(g) ? D3D_OK : D3DERR_INVALIDCALL;
}

// Works like ComputeNormals, but the read looks for texture set texStage and the tangent and
// binormal usage indices; wrap and adjacency are ignored.
HRESULT ComputeTangent(Mesh* mesh, DWORD texStage, DWORD tangentIndex, DWORD binormIndex, DWORD /*wrap*/,
                       const DWORD* /*adjacency*/) {
    meshgeo::Geometry g;
    if (!mesh || !mesh->ReadGeometry(g, texStage, tangentIndex, binormIndex) || !meshgeo::ComputeTangents(g))
        return D3DERR_INVALIDCALL;
    return mesh->WriteVertices(g) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT CreateSphere(Device* device, float radius, UINT slices, UINT stacks, Mesh** mesh, DataBuffer** adjacency) {
    // Slices and stacks must each lie in 2..4096; a radius of zero is accepted.
    if (!device || !mesh || radius < 0.0f || slices < 2 || stacks < 2 || slices > 4096 || stacks > 4096)
        return D3DERR_INVALIDCALL;
    const meshgeo::Geometry g = meshgeo::Sphere(radius, slices, stacks);
    VertexElement declaration[MAX_FVF_DECL_SIZE];
    DeclaratorFromFVF(D3DFVF_XYZ | D3DFVF_NORMAL, declaration);
    HRESULT hr = Mesh::Create(device, D3DXMESH_MANAGED, declaration, g, mesh);
    if (FAILED(hr)) return hr;
    if (adjacency) {
        // With epsilon 0, corners count as one point only when all their coordinates are equal;
        // the result holds three entries per face.
        const std::vector<uint32_t> faces = meshgeo::Adjacency(g, 0.0f);
        CreateBuffer(static_cast<DWORD>(faces.size() * sizeof(DWORD)), adjacency);
        std::copy(faces.begin(), faces.end(), static_cast<DWORD*>((*adjacency)->GetBufferPointer()));
    }
    return D3D_OK;
}

}  // namespace gfx
