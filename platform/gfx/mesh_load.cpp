// Meshes from X files and empty meshes of a given layout.
#include <cstring>
#include <string>

#include "platform/gfx/mesh.h"
#include "platform/gfx/mesh_geometry.h"
#include "platform/gfx/mesh_layout.h"
#include "platform/gfx/xfile.h"

namespace gfx {
namespace {

ColorValue Rgba(float r, float g, float b, float a) { return ColorValue{r, g, b, a}; }

}  // namespace

// Lays out one allocation as all ExtendedMaterial records followed by the texture names, each with
// its terminator. Example: two materials where only the second has a 5-character name need 2 *
// sizeof(ExtendedMaterial) + 6 bytes, and that name starts right after the second record.
HRESULT CreateMaterialBuffer(const std::vector<XMaterial>& materials, DataBuffer** out) {
    size_t bytes = materials.size() * sizeof(ExtendedMaterial);
    for (const XMaterial& m : materials)
        if (m.hasTexture) bytes += m.textureFilename.size() + 1;
    // CreateBuffer takes a DWORD, so totals past 0x7FFFFFFF are refused before the cast.
    if (bytes > 0x7FFFFFFF) return E_OUTOFMEMORY;
    HRESULT hr = CreateBuffer(static_cast<DWORD>(bytes), out);
    if (FAILED(hr)) return hr;
    auto* records = static_cast<ExtendedMaterial*>((*out)->GetBufferPointer());
    char* names = reinterpret_cast<char*>(records + materials.size());
    for (size_t i = 0; i < materials.size(); ++i) {
        const XMaterial& m = materials[i];
        Material& d = records[i].MatD3D;
        d.Diffuse = Rgba(m.faceColor.r, m.faceColor.g, m.faceColor.b, m.faceColor.a);
        // Ambient is always zeroed; specular and emissive take alpha 1, while diffuse keeps the
        // material's own alpha.
        d.Ambient = Rgba(0, 0, 0, 0);
        d.Specular = Rgba(m.specularColor.r, m.specularColor.g, m.specularColor.b, 1.0f);
        d.Emissive = Rgba(m.emissiveColor.r, m.emissiveColor.g, m.emissiveColor.b, 1.0f);
        d.Power = m.power;
        // Untextured records keep a null name pointer; textured ones point into the tail, which
        // advances past each name's terminator.
        records[i].pTextureFilename = nullptr;
        if (m.hasTexture) {
            std::memcpy(names, m.textureFilename.c_str(), m.textureFilename.size() + 1);
            records[i].pTextureFilename = names;
            names += m.textureFilename.size() + 1;
        }
    }
    return D3D_OK;
}

// Position is always declared and at most one texture set; a layout whose normal and texture
// offsets are negative gives plain D3DFVF_XYZ.
DWORD FvfOf(const meshgeo::Layout& layout) {
    DWORD fvf = D3DFVF_XYZ;
    if (layout.normal >= 0) fvf |= D3DFVF_NORMAL;
    if (layout.texCoord >= 0) fvf |= D3DFVF_TEX1;
    return fvf;
}

HRESULT LoadMeshFromX(const char* filename, DWORD options, Device* device, DataBuffer** adjacency,
                      DataBuffer** materials, DataBuffer** effectInstances, DWORD* numMaterials, Mesh** mesh) {
    if (!filename || !device || !mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    // Requested outputs are cleared before any work, so a return before they are filled leaves
    // them null.
    if (adjacency) *adjacency = nullptr;
    if (materials) *materials = nullptr;
    if (effectInstances) *effectInstances = nullptr;  // effect instances are not read
    XFile file;
    std::string error;
    if (!LoadXFile(filename, file, error)) return E_FAIL;
    meshgeo::Geometry g;
    std::vector<XMaterial> found;
    if (!meshgeo::FromXFile(file, g, found, error)) return E_FAIL;

    VertexElement declaration[MAX_FVF_DECL_SIZE];
    // The declaration comes from the loaded geometry's layout, so the mesh gets position plus
    // whichever of normal and texture coordinates the file supplied.
    DeclaratorFromFVF(FvfOf(g.layout), declaration);
    HRESULT hr = Mesh::Create(device, options, declaration, g, mesh);
    if (FAILED(hr)) return hr;
    // A failed material buffer releases the mesh just created, so the caller does not receive it.
    if (materials && FAILED(hr = CreateMaterialBuffer(found, materials))) {
        SafeRelease(*mesh);
        return hr;
    }
    if (numMaterials) *numMaterials = static_cast<DWORD>(found.size());
    if (adjacency) {
        const std::vector<uint32_t> faces = meshgeo::Adjacency(g, 0.0f);
        CreateBuffer(static_cast<DWORD>(faces.size() * sizeof(DWORD)), adjacency);
        std::memcpy((*adjacency)->GetBufferPointer(), faces.data(), faces.size() * sizeof(DWORD));
    }
    return D3D_OK;
}

HRESULT CreateMesh(DWORD numFaces, DWORD numVertices, DWORD options, const VertexElement* declaration,
                   Device* device, Mesh** mesh) {
    if (!declaration || !mesh || numFaces == 0 || numVertices == 0) return D3DERR_INVALIDCALL;
    const UINT stride = DeclarationVertexSize(declaration);
    // A stride of 0 means the declaration could not be read; the face limit keeps numFaces * 3
    // indices within 0x7FFFFFFF.
    if (stride == 0 || numFaces > 0x7FFFFFFF / 3) return D3DERR_INVALIDCALL;
    meshgeo::Geometry g;
    g.layout.stride = stride;
    // Vertex bytes, indices and attributes all start zeroed, so every face first points at vertex
    // 0 with attribute 0.
    g.vertices.assign(size_t{numVertices} * stride, 0);
    g.indices.assign(size_t{numFaces} * 3, 0);
    g.attributes.assign(numFaces, 0);
    return Mesh::Create(device, options, declaration, g, mesh);
}

HRESULT CreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, Device* device, Mesh** mesh) {
    VertexElement declaration[MAX_FVF_DECL_SIZE];
    // An FVF that cannot be converted returns the conversion's failure without creating a mesh.
    const HRESULT hr = DeclaratorFromFVF(fvf, declaration);
    if (FAILED(hr)) return hr;
    return CreateMesh(numFaces, numVertices, options, declaration, device, mesh);
}

}  // namespace gfx
