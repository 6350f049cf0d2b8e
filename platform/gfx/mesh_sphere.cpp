// Sphere geometry.
#include <cmath>
#include <numbers>

#include "platform/gfx/mesh_geometry.h"

namespace gfx::meshgeo {

// Builds a sphere of 24-byte vertices (position at 0, normal at 12): a top pole, stacks - 1 rings
// of slices vertices, and a bottom pole. Example: slices 4 and stacks 3 give 10 vertices and 4 + 8
// + 4 = 16 faces.
Geometry Sphere(float radius, UINT slices, UINT stacks) {
    Geometry g;
    g.layout = Layout{24, 0, 12, -1, -1, -1};
    auto add = [&](const Vector3& normal) {
        const UINT v = g.VertexCount();
        g.vertices.resize(g.vertices.size() + 24);
        g.Write3(v, 0, normal * radius);
        g.Write3(v, 12, normal);
    };
    add(Vector3(0, 1, 0));
    for (UINT stack = 1; stack < stacks; ++stack) {
        const float phi = std::numbers::pi_v<float> * static_cast<float>(stack) / static_cast<float>(stacks);
        for (UINT slice = 0; slice < slices; ++slice) {
            const float theta = 2.0f * std::numbers::pi_v<float> * static_cast<float>(slice) / static_cast<float>(slices);
            add(Vector3(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)));
        }
    }
    add(Vector3(0, -1, 0));
    const uint32_t bottom = g.VertexCount() - 1;
    // ring maps a stack from 1 to stacks - 1 and a slice to its vertex, taking the slice modulo
    // slices so that slice + 1 at the seam wraps to the ring's first vertex.
    auto ring = [&](UINT stack, UINT slice) { return 1 + (stack - 1) * slices + slice % slices; };
    auto face = [&](uint32_t a, uint32_t b, uint32_t c) {
        g.indices.insert(g.indices.end(), {a, b, c});
        g.attributes.push_back(0);
    };
    // Theta grows from +x towards +z, which seen from outside runs counter-clockwise around the
    // top; the corners are listed the other way to face outwards.
    for (UINT slice = 0; slice < slices; ++slice) face(0, ring(1, slice + 1), ring(1, slice));
    // Each band between rings stack and stack + 1 takes two triangles per slice, sharing the
    // diagonal from ring(stack, slice + 1) to ring(stack + 1, slice).
    for (UINT stack = 1; stack + 1 < stacks; ++stack)
        for (UINT slice = 0; slice < slices; ++slice) {
            face(ring(stack, slice), ring(stack, slice + 1), ring(stack + 1, slice));
            face(ring(stack, slice + 1), ring(stack + 1, slice + 1), ring(stack + 1, slice));
        }
    // The bottom cap lists its ring corners in the opposite order to the top cap, because from
    // outside it is seen from below.
    for (UINT slice = 0; slice < slices; ++slice) face(bottom, ring(stacks - 1, slice), ring(stacks - 1, slice + 1));
    return g;
}

}  // namespace gfx::meshgeo
