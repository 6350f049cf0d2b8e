// Skin information of a mesh: its bones (each named after the frame it follows, with an offset
// matrix from mesh space into that frame's space) and the vertices each bone moves; and the
// conversion of the mesh into an indexed, blended mesh drawn one bone combination at a time.
//
// The converted mesh has one vertex layout, whatever the source had (missing elements are zero):
//   POSITION FLOAT3 @0, BLENDWEIGHT FLOAT3 @12, BLENDINDICES UBYTE4 @24, NORMAL FLOAT3 @28,
//   TEXCOORD0 FLOAT2 @40 (48 bytes; FVF XYZB4 | LASTBETA_UBYTE4 | NORMAL | TEX1).
// A vertex keeps its four strongest bones, renormalised; the three weights stored are the
// strongest, the fourth is 1 - their sum. Slot bytes are palette slots of the vertex's combination
// in the order of the weights. Retyped to D3DCOLOR (as the engine does with UpdateSemantics),
// a vertex program receives the bytes as (slot 2, slot 1, slot 0, slot 3) / 255, so the effects
// decode the slots as inBlendIndices.zyxw * 255.001953.
#pragma once

#include <vector>

#include "platform/gfx/mesh.h"
#include "platform/gfx/mesh_skin.h"
#include "platform/gfx/unknown.h"

namespace gfx {

// One bone combination of an indexed, blended mesh: the faces and vertices drawn with one palette
// (DrawSubset of the combination's number), the material they take, and the bone in each palette
// slot (UINT_MAX for a slot that no bone uses).
struct BoneCombination {
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
    DWORD* BoneId;  // palette-size entries, inside the same buffer
};

class SkinInfo : public Unknown {
public:
    DWORD GetNumBones() const { return static_cast<DWORD>(bones_.size()); }
    // Null for a bone past the last.
    const char* GetBoneName(DWORD bone) const;
    Matrix* GetBoneOffsetMatrix(DWORD bone);
    // Vertices of the mesh the skin was made for (before any conversion), with their weights as the
    // file gives them. A bone past the last has 0 influences and GetBoneInfluence fails.
    DWORD GetNumBoneInfluences(DWORD bone) const;
    HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, float* weights) const;
    // The largest number of bones moving one vertex, before the cut to four.
    HRESULT GetMaxVertexInfluences(DWORD* maxVertexInfluences) const;

    // Options are the new mesh's (pool, 32-bit indices); paletteSize 1 to 256 bones per
    // combination. adjacencyIn is not needed and may be null; adjacencyOut (three per face),
    // faceRemap (the old face of each new face) and vertexRemap (the old vertex of each new vertex)
    // are written when given. maxFaceInfluences gets the largest number of bones kept for one
    // vertex. Fails when the mesh is not the one the skin was made for or when a face needs more
    // bones than the palette holds.
    HRESULT ConvertToIndexedBlendedMesh(Mesh* meshIn, DWORD options, DWORD paletteSize, const DWORD* adjacencyIn,
                                        DWORD* adjacencyOut, DWORD* faceRemap, DataBuffer** vertexRemap,
                                        DWORD* maxFaceInfluences, DWORD* numBoneCombinations,
                                        DataBuffer** boneCombinationTable, Mesh** meshOut);

    // For the loaders of this module: a skin over positionCount positions, and the position of each
    // vertex of the mesh it belongs to. Null when a bone names a missing position.
    static SkinInfo* Create(std::vector<meshgeo::SkinBone> bones, uint32_t positionCount,
                            std::vector<uint32_t> positionOf);
    // The device-free part of the conversion.
    bool Blend(const meshgeo::Geometry& in, DWORD paletteSize, meshgeo::BlendedMesh& out, std::string& error) const;

private:
    SkinInfo() = default;
    std::vector<meshgeo::SkinBone> bones_;
    std::vector<meshgeo::Influences> influences_;  // per position
    std::vector<uint32_t> positionOf_;             // per vertex
    std::vector<uint32_t> vertexStart_;            // per position + 1: its vertices in vertices_
    std::vector<uint32_t> vertices_;
    uint32_t rawMaximum_ = 0;
};

}  // namespace gfx
