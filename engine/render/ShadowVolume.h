// A shadow-volume mesh built from a triangle mesh: each face as a triangle carrying its face normal,
// and for each edge that two faces share, a quad of two degenerate triangles joining the edge's
// copy in one face with its copy in the other, each vertex with its own face's normal, so an
// effect can stretch the volume along the light. Nothing in the engine makes one yet.
#pragma once

#include <vector>

#include "platform/gfx/math.h"
#include "platform/gfx/mesh.h"

struct ShadowVolumeVertex {
    gfx::Vector3 position;
    gfx::Vector3 normal;
};

class ShadowVolume {
public:
    ShadowVolume() = default;
    virtual ~ShadowVolume() = default;
    ShadowVolume(const ShadowVolume&) = delete;
    ShadowVolume& operator=(const ShadowVolume&) = delete;

    // Builds the volume of the mesh, replacing any earlier one. Corners closer than 0.001 are one
    // point; an edge met by k faces joins each of their k(k-1)/2 pairs. On failure the volume is
    // empty and the result negative.
    HRESULT BuildFromMesh(gfx::Mesh* mesh);
    // Draws the triangles built (nothing when empty).
    HRESULT Render();
    void Clear();

    DWORD GetTriangleCount() const { return triangleCount; }
    const std::vector<ShadowVolumeVertex>& GetVertices() const { return vertices; }

private:
    std::vector<ShadowVolumeVertex> vertices;  // three per triangle
    DWORD triangleCount = 0;
};
