// D3DX meshes on the device: meshes loaded from X files, cloned, optimised, given normals and
// tangents; progressive meshes for distance-dependent detail; spheres; the data buffers that carry
// materials and adjacency.
//
// A mesh keeps its vertices and triangles in a device vertex and index buffer (16-bit indices,
// or 32-bit with D3DXMESH_32BIT or more than 65535 vertices) and one attribute (subset number) per
// face in memory. DrawSubset binds the mesh's buffers and vertex format and draws the faces of one
// subset: through the attribute table once the mesh is attribute-sorted, else every run of faces
// that carries the subset.
#pragma once

#include <vector>

#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/mesh_bounds.h"
#include "platform/gfx/types.h"
#include "platform/gfx/unknown.h"

namespace gfx {

// ---- options and flags ---------------------------------------------------------------------------
constexpr DWORD D3DXMESH_32BIT = 0x001;
constexpr DWORD D3DXMESH_DONOTCLIP = 0x002;
constexpr DWORD D3DXMESH_VB_SYSTEMMEM = 0x010;
constexpr DWORD D3DXMESH_VB_MANAGED = 0x020;
constexpr DWORD D3DXMESH_VB_WRITEONLY = 0x040;
constexpr DWORD D3DXMESH_VB_DYNAMIC = 0x080;
constexpr DWORD D3DXMESH_IB_SYSTEMMEM = 0x100;
constexpr DWORD D3DXMESH_IB_MANAGED = 0x200;
constexpr DWORD D3DXMESH_IB_WRITEONLY = 0x400;
constexpr DWORD D3DXMESH_IB_DYNAMIC = 0x800;
constexpr DWORD D3DXMESH_SYSTEMMEM = 0x110;
constexpr DWORD D3DXMESH_MANAGED = 0x220;
constexpr DWORD D3DXMESH_WRITEONLY = 0x440;
constexpr DWORD D3DXMESH_DYNAMIC = 0x880;

constexpr DWORD D3DXMESHOPT_DEVICEINDEPENDENT = 0x00400000;
constexpr DWORD D3DXMESHOPT_COMPACT = 0x01000000;
constexpr DWORD D3DXMESHOPT_ATTRSORT = 0x02000000;
constexpr DWORD D3DXMESHOPT_VERTEXCACHE = 0x04000000;
constexpr DWORD D3DXMESHOPT_STRIPREORDER = 0x08000000;
constexpr DWORD D3DXMESHOPT_IGNOREVERTS = 0x10000000;
constexpr DWORD D3DXMESHOPT_DONOTSPLIT = 0x20000000;

constexpr DWORD D3DXMESHSIMP_VERTEX = 0x1;
constexpr DWORD D3DXMESHSIMP_FACE = 0x2;

constexpr UINT MAX_FVF_DECL_SIZE = MAXD3DDECLLENGTH + 1;

// ---- records -------------------------------------------------------------------------------------
struct AttributeRange {
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
};

// A material of a loaded mesh; the texture name (null when none) lives in the same buffer.
struct ExtendedMaterial {
    Material MatD3D;
    char* pTextureFilename;
};

// A block of bytes handed out by the loaders (materials, adjacency, remaps).
class DataBuffer : public Unknown {
public:
    void* GetBufferPointer() { return bytes_.data(); }
    DWORD GetBufferSize() const { return static_cast<DWORD>(bytes_.size()); }

private:
    friend HRESULT CreateBuffer(DWORD numBytes, DataBuffer** buffer);
    DataBuffer() = default;
    std::vector<BYTE> bytes_;
};
HRESULT CreateBuffer(DWORD numBytes, DataBuffer** buffer);

class Mesh;
namespace meshgeo { struct Geometry; struct Layout; }

// ---- meshes --------------------------------------------------------------------------------------
class BaseMesh : public Unknown {
public:
    HRESULT DrawSubset(DWORD attribId);
    DWORD GetNumFaces() const { return numFaces_; }
    DWORD GetNumVertices() const { return numVertices_; }
    DWORD GetFVF() const { return fvf_; }  // 0 when the layout has no FVF code
    HRESULT GetDeclaration(VertexElement declaration[MAX_FVF_DECL_SIZE]) const;
    DWORD GetNumBytesPerVertex() const { return stride_; }
    DWORD GetOptions() const { return options_; }
    HRESULT GetDevice(Device** device);
    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, Device* device, Mesh** cloneMesh);
    HRESULT CloneMesh(DWORD options, const VertexElement* declaration, Device* device, Mesh** cloneMesh);
    HRESULT GetVertexBuffer(VertexBuffer** buffer);
    HRESULT GetIndexBuffer(IndexBuffer** buffer);
    HRESULT LockVertexBuffer(DWORD flags, void** data);
    HRESULT UnlockVertexBuffer();
    HRESULT LockIndexBuffer(DWORD flags, void** data);
    HRESULT UnlockIndexBuffer();
    // Copies the table; with a null table only the size is given.
    HRESULT GetAttributeTable(AttributeRange* table, DWORD* size) const;
    HRESULT GenerateAdjacency(float epsilon, DWORD* adjacency);
    // Renames the vertex elements; the vertex size must stay the same.
    HRESULT UpdateSemantics(const VertexElement declaration[MAX_FVF_DECL_SIZE]);

    // For the mesh functions of this module.
    bool ReadGeometry(meshgeo::Geometry& g, DWORD texStage = 0, DWORD tangentIndex = 0, DWORD binormIndex = 0);
    bool WriteVertices(const meshgeo::Geometry& g);

protected:
    friend class Mesh;
    BaseMesh() = default;
    ~BaseMesh() override;
    HRESULT Init(Device* device, DWORD options, const VertexElement* declaration, DWORD numVertices,
                 DWORD numIndices);
    HRESULT DrawRange(const AttributeRange& range, DWORD firstIndexOffset);

    Device* device_ = nullptr;
    DWORD options_ = 0;
    std::vector<VertexElement> declaration_;  // with D3DDECL_END
    VertexDeclaration* vertexDeclaration_ = nullptr;
    DWORD fvf_ = 0;
    DWORD stride_ = 0;
    DWORD numFaces_ = 0;
    DWORD numVertices_ = 0;
    VertexBuffer* vertices_ = nullptr;
    IndexBuffer* indices_ = nullptr;
    std::vector<DWORD> attributes_;  // one per face
    std::vector<AttributeRange> table_;
};

class Mesh : public BaseMesh {
public:
    HRESULT LockAttributeBuffer(DWORD flags, DWORD** data);
    HRESULT UnlockAttributeBuffer();
    // Flags: D3DXMESHOPT_COMPACT, _ATTRSORT, _VERTEXCACHE (which implies the attribute sort);
    // the others are accepted. faceRemap gets the old face of each new face; vertexRemap a buffer
    // with the old vertex of each new vertex.
    HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                            DataBuffer** vertexRemap);
    HRESULT SetAttributeTable(const AttributeRange* table, DWORD size);

    // For the mesh functions of this module.
    static HRESULT Create(Device* device, DWORD options, const VertexElement* declaration,
                          const meshgeo::Geometry& g, Mesh** mesh);
    HRESULT CopyFacesFrom(const BaseMesh& source);

private:
    Mesh() = default;
    friend class BaseMesh;
    bool attributesLocked_ = false;
};

// A mesh reduced to a set of detail levels (meshoptimizer's simplifier), each subset simplified on
// its own. SetNumFaces and SetNumVertices choose the most detailed level within the count (the
// least detailed when none is); DrawSubset draws the chosen level.
class PMesh : public BaseMesh {
public:
    DWORD GetMaxFaces() const;
    DWORD GetMinFaces() const;
    DWORD GetMaxVertices() const;
    DWORD GetMinVertices() const;
    HRESULT SetNumFaces(DWORD faces);
    HRESULT SetNumVertices(DWORD vertices);

private:
    friend HRESULT GeneratePMesh(Mesh*, const DWORD*, const void*, const float*, DWORD, DWORD, PMesh**);
    PMesh() = default;
    struct Level {
        DWORD faces;
        DWORD vertices;
        std::vector<AttributeRange> ranges;  // FaceStart counts faces from the start of the index buffer
    };
    std::vector<Level> levels_;  // most detailed first
    size_t current_ = 0;
    void Select(size_t level);
};

// ---- functions -----------------------------------------------------------------------------------

// Loads every mesh of an X file as one mesh: frame transforms applied, polygons fan-triangulated,
// vertices split where normals differ; one material per material of each mesh, in file order.
// Vertex format: position, then normal and one texture set when the file has them.
HRESULT LoadMeshFromX(const char* filename, DWORD options, Device* device, DataBuffer** adjacency,
                      DataBuffer** materials, DataBuffer** effectInstances, DWORD* numMaterials, Mesh** mesh);
HRESULT CreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, Device* device, Mesh** mesh);
HRESULT CreateMesh(DWORD numFaces, DWORD numVertices, DWORD options, const VertexElement* declaration,
                   Device* device, Mesh** mesh);
// Replaces the normals (FLOAT3, usage NORMAL) with the mean of the normals of the faces at each
// vertex. The adjacency is not needed and may be null.
HRESULT ComputeNormals(BaseMesh* mesh, const DWORD* adjacency);
// Tangents along +u of texture set texStage into TANGENT usage tangentIndex, perpendicular to the
// normal, and binormals into BINORMAL binormIndex when the layout has them.
HRESULT ComputeTangent(Mesh* mesh, DWORD texStage, DWORD tangentIndex, DWORD binormIndex, DWORD wrap,
                       const DWORD* adjacency);
HRESULT CreateSphere(Device* device, float radius, UINT slices, UINT stacks, Mesh** mesh, DataBuffer** adjacency);
// Options D3DXMESHSIMP_FACE or _VERTEX say whether minValue counts faces or vertices.
HRESULT GeneratePMesh(Mesh* mesh, const DWORD* adjacency, const void* attributeWeights, const float* vertexWeights,
                      DWORD minValue, DWORD options, PMesh** pmesh);

UINT GetFVFVertexSize(DWORD fvf);
HRESULT DeclaratorFromFVF(DWORD fvf, VertexElement declaration[MAX_FVF_DECL_SIZE]);
HRESULT FVFFromDeclarator(const VertexElement* declaration, DWORD* fvf);

}  // namespace gfx
