// Skin information and its conversion to an indexed, blended mesh.
#include "platform/gfx/skin_info.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gfx/mesh_layout.h"

namespace gfx {

// Create checks the bones through GatherInfluences and checks that every vertex's position is in
// range. It then builds an index from each position to its vertices: vertexStart_ holds prefix
// counts, and vertices_ holds vertex numbers grouped by position.
SkinInfo* SkinInfo::Create(std::vector<meshgeo::SkinBone> bones, uint32_t positionCount,
                           std::vector<uint32_t> positionOf) {
    std::vector<meshgeo::Influences> influences;
    uint32_t rawMaximum = 0;
    std::string error;
    if (!meshgeo::GatherInfluences(bones, positionCount, influences, rawMaximum, error)) return nullptr;
    for (uint32_t p : positionOf)
        if (p >= positionCount) return nullptr;
    auto* skin = new SkinInfo();
    skin->bones_ = std::move(bones);
    skin->influences_ = std::move(influences);
    skin->positionOf_ = std::move(positionOf);
    skin->rawMaximum_ = rawMaximum;
    // The vertices of each position, for the influences by vertex.
    skin->vertexStart_.assign(size_t{positionCount} + 1, 0);
    // Counting pass: vertexStart_[p + 1] gets the number of vertices at position p.
    for (uint32_t p : skin->positionOf_) ++skin->vertexStart_[p + 1];
    // Prefix sum: with positionOf {1, 0, 1} and 2 positions, the counts [0, 1, 2] become [0, 1,
    // 3]. Position 0 owns slots [0, 1) and position 1 owns slots [1, 3).
    for (size_t p = 0; p < positionCount; ++p) skin->vertexStart_[p + 1] += skin->vertexStart_[p];
    skin->vertices_.resize(skin->positionOf_.size());
    // Each position's write cursor starts at its first slot.
    std::vector<uint32_t> next(skin->vertexStart_.begin(), skin->vertexStart_.end() - 1);
    // Vertices are placed in increasing order, so each position's vertices stay sorted. The
    // example above yields vertices_ {1, 0, 2}.
    for (uint32_t v = 0; v < skin->positionOf_.size(); ++v) skin->vertices_[next[skin->positionOf_[v]]++] = v;
    return skin;
}

const char* SkinInfo::GetBoneName(DWORD bone) const {
    return bone < bones_.size() ? bones_[bone].name.c_str() : nullptr;
}

// The pointer refers into bones_, so a caller can change the offset in place.
Matrix* SkinInfo::GetBoneOffsetMatrix(DWORD bone) { return bone < bones_.size() ? &bones_[bone].offset : nullptr; }

DWORD SkinInfo::GetNumBoneInfluences(DWORD bone) const {
    if (bone >= bones_.size()) return 0;
    uint64_t count = 0;
    // A bone moves every vertex that shares one of its positions. The sum is kept in 64 bits and
    // clamped to a DWORD.
    for (uint32_t p : bones_[bone].positions) count += vertexStart_[p + 1] - vertexStart_[p];
    return static_cast<DWORD>(std::min<uint64_t>(count, 0xFFFFFFFFu));
}

// The caller's arrays need GetNumBoneInfluences(bone) entries; weight i of the bone goes to every
// vertex of its position i.
HRESULT SkinInfo::GetBoneInfluence(DWORD bone, DWORD* vertices, float* weights) const {
    if (bone >= bones_.size() || !vertices || !weights) return D3DERR_INVALIDCALL;
    const meshgeo::SkinBone& b = bones_[bone];
    for (size_t i = 0; i < b.positions.size(); ++i)
        for (uint32_t k = vertexStart_[b.positions[i]]; k < vertexStart_[b.positions[i] + 1]; ++k) {
            *vertices++ = vertices_[k];
            *weights++ = b.weights[i];
        }
    return D3D_OK;
}

HRESULT SkinInfo::GetMaxVertexInfluences(DWORD* maxVertexInfluences) const {
    if (!maxVertexInfluences) return D3DERR_INVALIDCALL;
    *maxVertexInfluences = rawMaximum_;
    return D3D_OK;
}

bool SkinInfo::Blend(const meshgeo::Geometry& in, DWORD paletteSize, meshgeo::BlendedMesh& out,
                     std::string& error) const {
    return meshgeo::BlendSkin(in, influences_, positionOf_, GetNumBones(), paletteSize, out, error);
}

namespace {

// The combinations as one buffer: the records, then each one's palette of bone numbers.
HRESULT CombinationBuffer(const std::vector<meshgeo::Combination>& combinations, DWORD paletteSize, DataBuffer** out) {
    // Layout: all records first, then paletteSize DWORDs per combination, so the bones of
    // combination 1 start paletteSize entries after those of combination 0.
    const size_t bytes = combinations.size() * (sizeof(BoneCombination) + size_t{paletteSize} * sizeof(DWORD));
    // A size above 0x7FFFFFFF cannot fit the DWORD size and is reported as out of memory.
    if (bytes > 0x7FFFFFFF) return E_OUTOFMEMORY;
    CreateBuffer(static_cast<DWORD>(bytes), out);
    auto* records = static_cast<BoneCombination*>((*out)->GetBufferPointer());
    auto* ids = reinterpret_cast<DWORD*>(records + combinations.size());
    for (const meshgeo::Combination& c : combinations) {
        *records++ = BoneCombination{c.attribute, c.faceStart, c.faceCount, c.vertexStart, c.vertexCount, ids};
        std::copy(c.bones.begin(), c.bones.end(), ids);
        ids += paletteSize;
    }
    return D3D_OK;
}

}  // namespace

HRESULT SkinInfo::ConvertToIndexedBlendedMesh(Mesh* meshIn, DWORD options, DWORD paletteSize, const DWORD* /*adjacencyIn*/,
                                              DWORD* adjacencyOut, DWORD* faceRemap, DataBuffer** vertexRemap,
                                              DWORD* maxFaceInfluences, DWORD* numBoneCombinations,
                                              DataBuffer** boneCombinationTable, Mesh** meshOut) {
    // The required outputs are cleared first, so a failure leaves them null.
    if (!meshIn || !numBoneCombinations || !boneCombinationTable || !meshOut) return D3DERR_INVALIDCALL;
    *meshOut = nullptr;
    *boneCombinationTable = nullptr;
    if (vertexRemap) *vertexRemap = nullptr;
    meshgeo::Geometry g;
    meshgeo::BlendedMesh blended;
    // The preset message is the one logged when ReadGeometry fails; Blend replaces it when Blend
    // itself fails.
    std::string error = "the mesh cannot be read";
    if (!meshIn->ReadGeometry(g) || !Blend(g, paletteSize, blended, error)) {
        std::fprintf(stderr, "ConvertToIndexedBlendedMesh: %s\n", error.c_str());
        return D3DERR_INVALIDCALL;
    }
    VertexElement declaration[MAX_FVF_DECL_SIZE];
    // The fixed layout that BlendSkin's geometry is written in, whatever the source layout was.
    DeclaratorFromFVF(D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_TEX1, declaration);
    Device* device = nullptr;
    meshIn->GetDevice(&device);
    Mesh* mesh = nullptr;
    HRESULT hr = Mesh::Create(device, options, declaration, blended.geometry, &mesh);
    device->Release();
    // The combination table is only built once the mesh exists; if it fails, the new mesh is
    // released.
    if (SUCCEEDED(hr)) hr = CombinationBuffer(blended.combinations, paletteSize, boneCombinationTable);
    if (FAILED(hr)) {
        SafeRelease(mesh);
        return hr;
    }
    std::vector<AttributeRange> table;
    // Range c takes attribute id c, so subset c of the new mesh is combination c.
    for (uint32_t c = 0; c < blended.combinations.size(); ++c) {
        const meshgeo::Combination& combo = blended.combinations[c];
        table.push_back({c, combo.faceStart, combo.faceCount, combo.vertexStart, combo.vertexCount});
    }
    mesh->SetAttributeTable(table.data(), static_cast<DWORD>(table.size()));

    *numBoneCombinations = static_cast<DWORD>(blended.combinations.size());
    if (maxFaceInfluences) *maxFaceInfluences = blended.maxVertexInfluences;
    // The caller's array needs one entry per face of the new mesh.
    if (faceRemap) std::copy(blended.faceRemap.begin(), blended.faceRemap.end(), faceRemap);
    if (vertexRemap) {
        CreateBuffer(static_cast<DWORD>(blended.vertexRemap.size() * sizeof(DWORD)), vertexRemap);
        std::copy(blended.vertexRemap.begin(), blended.vertexRemap.end(),
                  static_cast<DWORD*>((*vertexRemap)->GetBufferPointer()));
    }
    if (adjacencyOut) {
        // Adjacency is recomputed from the blended geometry with an epsilon of 0; adjacencyIn is
        // not used.
        const std::vector<uint32_t> adjacency = meshgeo::Adjacency(blended.geometry, 0.0f);
        std::copy(adjacency.begin(), adjacency.end(), adjacencyOut);
    }
    *meshOut = mesh;
    return D3D_OK;
}

}  // namespace gfx
