// The CPU side of skinning: which bones move each vertex, and the split of a skinned mesh into
// bone combinations that fit a matrix palette. Internal to platform/gfx; skin_info.h is the
// interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/math.h"
#include "platform/gfx/mesh_geometry.h"

namespace gfx::meshgeo {

// One bone of a skin: the frame it follows, the matrix from mesh space into that frame's space, and
// the positions it moves with their weights. Positions are the mesh's own (before vertices were
// split by normals); a skin maps each vertex to its position.
struct SkinBone {
    std::string name;
    Matrix offset;
    std::vector<uint32_t> positions;
    std::vector<float> weights;  // one per position
};

constexpr uint32_t kMaxVertexInfluences = 4;
constexpr uint32_t kNoBone = 0xFFFFFFFF;

// The bones that move one position: at most four, strongest first, weights summing to 1.
struct Influences {
    uint32_t count = 0;
    uint32_t bones[kMaxVertexInfluences] = {};
    float weights[kMaxVertexInfluences] = {};
};

// Per position: the weights of a bone listed more than once add up; weights that are not positive
// and finite are dropped; the four strongest stay (ties: lower bone first), renormalised.
// rawMaximum is the largest number of distinct bones at one position before the cut. Fails for a
// bone that names a position past positionCount.
bool GatherInfluences(const std::vector<SkinBone>& bones, uint32_t positionCount, std::vector<Influences>& out,
                      uint32_t& rawMaximum, std::string& error);

// A skinned vertex as the skinning effects read it: three weights (the fourth is 1 - their sum),
// four palette slots as bytes in slot order, then normal and texture coordinates.
struct BlendedVertex {
    Vector3 position;
    float weights[3];
    uint8_t slots[4];
    Vector3 normal;
    Vector2 uv;
};
static_assert(sizeof(BlendedVertex) == 48);

// Faces [faceStart, faceStart + faceCount) of one material drawn with one palette: bones[j] is
// the bone in slot j (ascending), kNoBone past the bones used.
struct Combination {
    uint32_t attribute, faceStart, faceCount, vertexStart, vertexCount;
    std::vector<uint32_t> bones;
};

struct BlendedMesh {
    Geometry geometry;  // BlendedVertex layout; face attribute = combination number
    std::vector<Combination> combinations;
    std::vector<uint32_t> faceRemap;    // new face -> old face
    std::vector<uint32_t> vertexRemap;  // new vertex -> old vertex
    uint32_t maxVertexInfluences = 0;
};

// Splits the faces of each material, in order, into combinations of at most paletteSize bones
// (1 to 256). A vertex used by several combinations is copied into each, so every combination has
// its own vertex range. A vertex without influences takes slot 0 with weight 1. positionOf maps each
// vertex of in to its entry of influences. Fails when a face needs more bones than the palette holds.
bool BlendSkin(const Geometry& in, const std::vector<Influences>& influences, const std::vector<uint32_t>& positionOf,
               uint32_t boneCount, uint32_t paletteSize, BlendedMesh& out, std::string& error);

}  // namespace gfx::meshgeo
