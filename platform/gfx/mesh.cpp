// Mesh objects: buffers, locks, subsets, attribute tables, adjacency and in-place optimisation.
#include "platform/gfx/mesh.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/mesh_layout.h"

namespace gfx {
namespace {

// The system-memory flag is tested first, so an options word with both bits set gets system
// memory; with neither bit set the default pool is used.
D3DPOOL PoolOf(DWORD options, DWORD systemFlag, DWORD managedFlag) {
    if (options & systemFlag) return D3DPOOL_SYSTEMMEM;
    if (options & managedFlag) return D3DPOOL_MANAGED;
    return D3DPOOL_DEFAULT;
}

}  // namespace

// The vector resize zero-fills the bytes; a zero size gives an empty buffer.
HRESULT CreateBuffer(DWORD numBytes, DataBuffer** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = new DataBuffer();
    (*buffer)->bytes_.resize(numBytes);
    return D3D_OK;
}

// ---- BaseMesh --------------------------------------------------------------------------------------

BaseMesh::~BaseMesh() {
    // Releases the references taken in Init and the declaration object that DrawRange caches.
    SafeRelease(vertexDeclaration_);
    SafeRelease(vertices_);
    SafeRelease(indices_);
    SafeRelease(device_);
}

HRESULT BaseMesh::Init(Device* device, DWORD options, const VertexElement* declaration, DWORD numVertices,
                       DWORD numIndices) {
    // Zero vertices or indices are rejected, so every initialised mesh has both buffers to lock.
    if (!device || !declaration || numVertices == 0 || numIndices == 0) return D3DERR_INVALIDCALL;
    stride_ = DeclarationVertexSize(declaration);
    if (stride_ == 0) return D3DERR_INVALIDCALL;
    // Above 65535 vertices a 16-bit index cannot reach every vertex, so 32-bit indices are forced:
    // 70000 vertices set D3DXMESH_32BIT even when the caller did not.
    if (numVertices > 0xFFFF) options |= D3DXMESH_32BIT;
    // Stored after the forced flag, so every later reader and writer of the index buffer agrees on
    // its width.
    options_ = options;
    device_ = device;
    // The mesh holds its own reference to the device, dropped in the destructor; it is taken
    // before the buffer creation below can fail.
    device_->AddRef();
    declaration_.clear();
    // Copies up to and including the end element (Stream 0xFF); the declaration must carry that
    // marker or the loop runs past its end.
    for (const VertexElement* e = declaration;; ++e) {
        declaration_.push_back(*e);
        if (e->Stream == 0xFF) break;
    }
    // Without an FVF code fvf_ stays 0, and DrawRange falls back to the vertex declaration.
    if (FVFFromDeclarator(declaration, &fvf_) != D3D_OK) fvf_ = 0;
    numVertices_ = numVertices;
    // 64-bit products cannot wrap: 0x10000 vertices at stride 0x10000 give 2^32 bytes, which the
    // limit below rejects instead of passing on a wrapped small size.
    const uint64_t vertexBytes = uint64_t{numVertices} * stride_;
    const uint64_t indexBytes = uint64_t{numIndices} * (options & D3DXMESH_32BIT ? 4 : 2);
    if (vertexBytes > 0x7FFFFFFF || indexBytes > 0x7FFFFFFF) return E_OUTOFMEMORY;
    HRESULT hr = device_->CreateVertexBuffer(static_cast<UINT>(vertexBytes), 0, fvf_,
                                             PoolOf(options, D3DXMESH_VB_SYSTEMMEM, D3DXMESH_VB_MANAGED), &vertices_,
                                             nullptr);
    if (FAILED(hr)) return hr;
    return device_->CreateIndexBuffer(static_cast<UINT>(indexBytes), 0,
                                      options & D3DXMESH_32BIT ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                      PoolOf(options, D3DXMESH_IB_SYSTEMMEM, D3DXMESH_IB_MANAGED), &indices_, nullptr);
}

// Copies every stored element, including the end marker.
HRESULT BaseMesh::GetDeclaration(VertexElement declaration[MAX_FVF_DECL_SIZE]) const {
    if (!declaration) return D3DERR_INVALIDCALL;
    std::copy(declaration_.begin(), declaration_.end(), declaration);
    return D3D_OK;
}

// The caller receives its own reference and must release it; the same holds for the two buffer
// getters below.
HRESULT BaseMesh::GetDevice(Device** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = device_;
    device_->AddRef();
    return D3D_OK;
}

HRESULT BaseMesh::GetVertexBuffer(VertexBuffer** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = vertices_;
    vertices_->AddRef();
    return D3D_OK;
}

HRESULT BaseMesh::GetIndexBuffer(IndexBuffer** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = indices_;
    indices_->AddRef();
    return D3D_OK;
}

// Offset 0 and size 0 lock the whole buffer.
HRESULT BaseMesh::LockVertexBuffer(DWORD flags, void** data) { return vertices_->Lock(0, 0, data, flags); }
HRESULT BaseMesh::UnlockVertexBuffer() { return vertices_->Unlock(); }
HRESULT BaseMesh::LockIndexBuffer(DWORD flags, void** data) { return indices_->Lock(0, 0, data, flags); }
HRESULT BaseMesh::UnlockIndexBuffer() { return indices_->Unlock(); }

// A null table returns only the size, so a caller can size its array first and then call again.
HRESULT BaseMesh::GetAttributeTable(AttributeRange* table, DWORD* size) const {
    if (!size) return D3DERR_INVALIDCALL;
    if (table) std::copy(table_.begin(), table_.end(), table);
    *size = static_cast<DWORD>(table_.size());
    return D3D_OK;
}

// An empty range returns before any device state is touched.
HRESULT BaseMesh::DrawRange(const AttributeRange& range, DWORD firstIndexOffset) {
    if (range.FaceCount == 0) return D3D_OK;
    if (fvf_) {
        device_->SetFVF(fvf_);
    } else {
        // The declaration object is created on first use and kept until UpdateSemantics releases
        // it.
        if (!vertexDeclaration_ && FAILED(device_->CreateVertexDeclaration(declaration_.data(), &vertexDeclaration_)))
            return D3DERR_INVALIDCALL;
        device_->SetVertexDeclaration(vertexDeclaration_);
    }
    device_->SetStreamSource(0, vertices_, 0, stride_);
    device_->SetIndices(indices_);
    // Drawing starts at index firstIndexOffset + FaceStart * 3, so FaceStart 10 starts at index
    // 30; VertexStart and VertexCount bound the vertices those indices use.
    return device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, range.VertexStart, range.VertexCount,
                                         firstIndexOffset + range.FaceStart * 3, range.FaceCount);
}

// With a table, only the first entry with the id is drawn; an id with no entry draws nothing and
// still succeeds.
HRESULT BaseMesh::DrawSubset(DWORD attribId) {
    if (!table_.empty()) {
        for (const AttributeRange& r : table_)
            if (r.AttribId == attribId) return DrawRange(r, 0);
        return D3D_OK;
    }
    // Not sorted yet: draw each run of faces of the subset, over the whole vertex range.
    for (DWORD f = 0; f < numFaces_;) {
        if (attributes_[f] != attribId) {
            ++f;
            continue;
        }
        DWORD end = f;
        while (end < numFaces_ && attributes_[end] == attribId) ++end;
        const HRESULT hr = DrawRange(AttributeRange{attribId, f, end - f, 0, numVertices_}, 0);
        if (FAILED(hr)) return hr;
        f = end;
    }
    return D3D_OK;
}

// Widens every index to 32 bits and returns false on the first one that is not below the vertex
// count.
bool BaseMesh::ReadGeometry(meshgeo::Geometry& g, DWORD texStage, DWORD tangentIndex, DWORD binormIndex) {
    g.layout = LayoutOf(declaration_.data(), stride_, texStage, tangentIndex, binormIndex);
    g.vertices.assign(vertices_->Bytes(), vertices_->Bytes() + size_t{numVertices_} * stride_);
    g.indices.resize(size_t{numFaces_} * 3);
    const BYTE* ib = indices_->Bytes();
    for (size_t i = 0; i < g.indices.size(); ++i) {
        if (options_ & D3DXMESH_32BIT) {
            std::memcpy(&g.indices[i], ib + i * 4, 4);
        } else {
            uint16_t v;
            std::memcpy(&v, ib + i * 2, 2);
            g.indices[i] = v;
        }
        if (g.indices[i] >= numVertices_) return false;  // written through a lock by the caller
    }
    g.attributes.assign(attributes_.begin(), attributes_.end());
    return true;
}

bool BaseMesh::WriteVertices(const meshgeo::Geometry& g) {
    void* data = nullptr;
    // The byte size must match exactly, so this rewrites vertex contents but never changes the
    // count or the stride.
    if (g.vertices.size() != size_t{numVertices_} * stride_ || FAILED(LockVertexBuffer(0, &data))) return false;
    std::memcpy(data, g.vertices.data(), g.vertices.size());
    UnlockVertexBuffer();
    return true;
}

// Needs a position element; the caller's array must hold three entries per face, one per edge,
// with kNoFace where an edge has no neighbour.
HRESULT BaseMesh::GenerateAdjacency(float epsilon, DWORD* adjacency) {
    if (!adjacency) return D3DERR_INVALIDCALL;
    meshgeo::Geometry g;
    if (!ReadGeometry(g) || g.layout.position < 0) return D3DERR_INVALIDCALL;
    const std::vector<uint32_t> result = meshgeo::Adjacency(g, epsilon);
    std::copy(result.begin(), result.end(), adjacency);
    return D3D_OK;
}

HRESULT BaseMesh::UpdateSemantics(const VertexElement declaration[MAX_FVF_DECL_SIZE]) {
    // An equal vertex size keeps the existing vertex bytes valid under the new element names.
    if (!declaration || DeclarationVertexSize(declaration) != stride_) return D3DERR_INVALIDCALL;
    std::vector<VertexElement> elements;
    for (const VertexElement* e = declaration;; ++e) {
        elements.push_back(*e);
        if (e->Stream == 0xFF) break;
    }
    declaration_.swap(elements);
    if (FVFFromDeclarator(declaration, &fvf_) != D3D_OK) fvf_ = 0;
    // Drops the cached declaration object so the next DrawRange builds one from the new elements.
    SafeRelease(vertexDeclaration_);
    return D3D_OK;
}

// ---- Mesh ------------------------------------------------------------------------------------------

HRESULT Mesh::Create(Device* device, DWORD options, const VertexElement* declaration, const meshgeo::Geometry& g,
                     Mesh** mesh) {
    if (!mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    Mesh* m = new Mesh();
    // Init does not set the face count; it is taken from the geometry afterwards.
    HRESULT hr = m->Init(device, options, declaration, g.VertexCount(), static_cast<DWORD>(g.indices.size()));
    // The vertex bytes are copied raw below, so the declaration's stride must equal the geometry
    // layout's.
    if (FAILED(hr) || m->stride_ != g.layout.stride) {
        m->Release();
        return FAILED(hr) ? hr : D3DERR_INVALIDCALL;
    }
    m->numFaces_ = g.FaceCount();
    m->attributes_.assign(g.attributes.begin(), g.attributes.end());
    void* data = nullptr;
    if (SUCCEEDED(m->LockVertexBuffer(0, &data))) {
        std::memcpy(data, g.vertices.data(), g.vertices.size());
        m->UnlockVertexBuffer();
    }
    if (SUCCEEDED(m->LockIndexBuffer(0, &data))) {
        for (size_t i = 0; i < g.indices.size(); ++i) {
            if (m->options_ & D3DXMESH_32BIT) {
                static_cast<uint32_t*>(data)[i] = g.indices[i];
            } else {
                // The cast cannot truncate a valid index, because Init forces 32-bit indices once
                // there are more than 65535 vertices.
                static_cast<uint16_t*>(data)[i] = static_cast<uint16_t>(g.indices[i]);
            }
        }
        m->UnlockIndexBuffer();
    }
    *mesh = m;
    return D3D_OK;
}

HRESULT Mesh::LockAttributeBuffer(DWORD /*flags*/, DWORD** data) {
    // Only one lock is allowed at a time; the flags are ignored and the caller writes straight
    // into attributes_.
    if (!data || attributesLocked_) return D3DERR_INVALIDCALL;
    attributesLocked_ = true;
    *data = attributes_.data();
    return D3D_OK;
}

HRESULT Mesh::UnlockAttributeBuffer() {
    if (!attributesLocked_) return D3DERR_INVALIDCALL;
    // Until a new table is set, DrawSubset walks runs of faces.
    attributesLocked_ = false;
    table_.clear();  // the faces may have changed subsets
    return D3D_OK;
}

HRESULT Mesh::SetAttributeTable(const AttributeRange* table, DWORD size) {
    if (!table && size > 0) return D3DERR_INVALIDCALL;
    // Each bound is checked by subtraction so that FaceStart + FaceCount cannot overflow: with 100
    // faces, FaceStart 90 and FaceCount 20 fail because 20 > 100 − 90.
    for (DWORD i = 0; i < size; ++i)
        if (table[i].FaceStart > numFaces_ || table[i].FaceCount > numFaces_ - table[i].FaceStart ||
            table[i].VertexStart > numVertices_ || table[i].VertexCount > numVertices_ - table[i].VertexStart)
            return D3DERR_INVALIDCALL;
    // A size of 0 empties the table, which puts DrawSubset back on face runs.
    table_.assign(table, table + size);
    return D3D_OK;
}

HRESULT Mesh::OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                              DataBuffer** vertexRemap) {
    meshgeo::Geometry g;
    if (!ReadGeometry(g)) return D3DERR_INVALIDCALL;
    unsigned steps = 0;
    if (flags & D3DXMESHOPT_COMPACT) steps |= meshgeo::kCompact;
    if (flags & D3DXMESHOPT_ATTRSORT) steps |= meshgeo::kAttributeSort;
    // Strip reordering is handled as vertex-cache ordering.
    if (flags & (D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER)) steps |= meshgeo::kVertexCache;
    // Optimize rewrites g in place, and remap records the old numbers of the new faces and
    // vertices.
    const meshgeo::Remap remap = meshgeo::Optimize(g, steps);
    if (g.VertexCount() == 0) return D3DERR_INVALIDCALL;

    // New buffers when the vertex count changed; the index count never does.
    const DWORD newVertices = g.VertexCount();
    // The new buffer takes the old buffer's pool, and the old buffer is released only once the new
    // one exists, so a failed creation leaves the mesh unchanged.
    if (newVertices != numVertices_) {
        VertexBuffer* buffer = nullptr;
        const HRESULT hr = device_->CreateVertexBuffer(newVertices * stride_, 0, fvf_, vertices_->Pool(), &buffer, nullptr);
        if (FAILED(hr)) return hr;
        SafeRelease(vertices_);
        vertices_ = buffer;
        numVertices_ = newVertices;
    }
    void* data = nullptr;
    if (FAILED(LockVertexBuffer(0, &data))) return D3DERR_INVALIDCALL;
    std::memcpy(data, g.vertices.data(), g.vertices.size());
    UnlockVertexBuffer();
    if (FAILED(LockIndexBuffer(0, &data))) return D3DERR_INVALIDCALL;
    for (size_t i = 0; i < g.indices.size(); ++i) {
        if (options_ & D3DXMESH_32BIT) static_cast<uint32_t*>(data)[i] = g.indices[i];
        else static_cast<uint16_t*>(data)[i] = static_cast<uint16_t>(g.indices[i]);
    }
    UnlockIndexBuffer();
    attributes_.assign(g.attributes.begin(), g.attributes.end());
    table_.clear();
    // Ranges are rebuilt only when faces were sorted by attribute, since only then does each
    // subset occupy one contiguous run.
    if (steps & (meshgeo::kAttributeSort | meshgeo::kVertexCache))
        for (const meshgeo::Range& r : meshgeo::AttributeRanges(g))
            table_.push_back({r.attribute, r.faceStart, r.faceCount, r.vertexStart, r.vertexCount});

    if (faceRemap) std::copy(remap.faces.begin(), remap.faces.end(), faceRemap);
    if (adjacencyOut) {
        if (adjacencyIn) {
            // Faces moved: the neighbours' numbers follow them.
            std::vector<uint32_t> newFace(numFaces_);
            // Inverts the face remap: remap.faces = [2, 0, 1] gives newFace[2] = 0, newFace[0] = 1
            // and newFace[1] = 2.
            for (uint32_t f = 0; f < numFaces_; ++f) newFace[remap.faces[f]] = f;
            for (uint32_t f = 0; f < numFaces_; ++f)
                for (int e = 0; e < 3; ++e) {
                    const DWORD old = adjacencyIn[remap.faces[f] * 3 + e];
                    // Each new face takes its old face's three edges in order; neighbour numbers
                    // are renumbered, and kNoFace or any value not below the face count becomes
                    // kNoFace.
                    adjacencyOut[f * 3 + e] = old < numFaces_ ? newFace[old] : meshgeo::kNoFace;
                }
        } else {
            // Without input adjacency, it is computed from the optimised geometry with epsilon 0,
            // so only exactly equal positions are merged.
            GenerateAdjacency(0.0f, adjacencyOut);
        }
    }
    if (vertexRemap) {
        // Holds one DWORD per new vertex, giving its old vertex number.
        CreateBuffer(static_cast<DWORD>(remap.vertices.size() * sizeof(DWORD)), vertexRemap);
        std::memcpy((*vertexRemap)->GetBufferPointer(), remap.vertices.data(), remap.vertices.size() * sizeof(DWORD));
    }
    return D3D_OK;
}

// Copies numFaces_ * 3 indices from source, converting between 16-bit and 32-bit widths, so the
// source needs at least as many faces as this mesh; its attributes and table are copied too.
HRESULT Mesh::CopyFacesFrom(const BaseMesh& source) {
    void* data = nullptr;
    if (FAILED(LockIndexBuffer(0, &data))) return D3DERR_INVALIDCALL;
    const BYTE* from = source.indices_->Bytes();
    const bool from32 = source.options_ & D3DXMESH_32BIT;
    for (size_t i = 0; i < size_t{numFaces_} * 3; ++i) {
        uint32_t v = 0;
        if (from32) std::memcpy(&v, from + i * 4, 4);
        else {
            uint16_t s;
            std::memcpy(&s, from + i * 2, 2);
            v = s;
        }
        if (options_ & D3DXMESH_32BIT) static_cast<uint32_t*>(data)[i] = v;
        else static_cast<uint16_t*>(data)[i] = static_cast<uint16_t>(v);
    }
    UnlockIndexBuffer();
    attributes_ = source.attributes_;
    table_ = source.table_;
    return D3D_OK;
}

}  // namespace gfx
