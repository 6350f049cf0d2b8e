// The CPU side of meshes: vertices, triangles and per-face attributes in memory, and the
// algorithms that the mesh objects run on them (X-file merging, adjacency, optimisation, normals,
// tangents, spheres). Internal to platform/gfx; mesh.h is the interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/math.h"
#include "platform/gfx/xfile.h"

namespace gfx::meshgeo {

// Byte offsets of the elements the algorithms read or write inside one vertex; -1 when absent.
// Position, normal, tangent and binormal are three floats, texture coordinates two.
struct Layout {
    UINT stride = 0;
    int position = -1;
    int normal = -1;
    int texCoord = -1;  // set 0
    int tangent = -1;
    int binormal = -1;
};

struct Geometry {
    Layout layout;
    std::vector<uint8_t> vertices;   // layout.stride bytes per vertex
    std::vector<uint32_t> indices;   // three per face
    std::vector<uint32_t> attributes;  // one per face

    UINT VertexCount() const { return layout.stride ? static_cast<UINT>(vertices.size() / layout.stride) : 0; }
    UINT FaceCount() const { return static_cast<UINT>(attributes.size()); }
    Vector3 Read3(UINT vertex, int offset) const;
    Vector2 Read2(UINT vertex, int offset) const;
    void Write3(UINT vertex, int offset, const Vector3& v);
};

struct Range {
    uint32_t attribute, faceStart, faceCount, vertexStart, vertexCount;
};

constexpr uint32_t kNoFace = 0xFFFFFFFF;

// Every mesh of the file, its frames' transforms applied: polygons become triangle fans, and a
// position used with different normals becomes one vertex per normal. Layout: position, then a
// normal when any mesh has normals, then texture coordinates when any mesh has them. Materials
// follow the meshes in order (a mesh without a material list gets one default material), and
// face attributes index them.
bool FromXFile(const XFile& file, Geometry& out, std::vector<XMaterial>& materials, std::string& error);
// One mesh as it stands in its own frame (no transform applied), built like FromXFile;
// positionOf[v] is the mesh position that output vertex v came from.
bool FromXMesh(const XMesh& mesh, Geometry& out, std::vector<XMaterial>& materials, std::vector<uint32_t>& positionOf,
               std::string& error);

// Three entries per face: the face across each edge (corners 0-1, 1-2, 2-0), or kNoFace.
// Corners are the same point when their positions differ by at most epsilon in each coordinate.
std::vector<uint32_t> Adjacency(const Geometry& g, float epsilon);

// Faces grouped by attribute (stable), indices reordered for the vertex cache, vertices
// renumbered in order of first use (unused ones dropped when compact). faceRemap[new] = old and
// vertexRemap[new] = old (kNoFace past the kept vertices).
struct Remap {
    std::vector<uint32_t> faces;
    std::vector<uint32_t> vertices;
};
enum OptimizeSteps : unsigned { kCompact = 1, kAttributeSort = 2, kVertexCache = 4 };
Remap Optimize(Geometry& g, unsigned steps);

// One range per attribute value present, faces assumed grouped by attribute.
std::vector<Range> AttributeRanges(const Geometry& g);

// Per-vertex normals: the mean of the unit normals of the faces that use the vertex.
bool ComputeNormals(Geometry& g);
// Per-vertex tangents along +u of the texture coordinates, made perpendicular to the normal and
// of unit length; binormals (normal x tangent) when the layout has them.
bool ComputeTangents(Geometry& g);

// A sphere around the origin: poles on the y axis, slices around it and stacks from top to bottom;
// position and normal per vertex, clockwise faces seen from outside.
Geometry Sphere(float radius, UINT slices, UINT stacks);

}  // namespace gfx::meshgeo
