// Mesh optimisation: attribute sort, vertex-cache order (meshoptimizer) and vertex compaction.
#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <numeric>

#include "platform/gfx/mesh_geometry.h"

namespace gfx::meshgeo {

// Splits the face list into runs of consecutive equal attributes, each with its face start and
// count and the vertex span from the lowest to the highest index it uses. Example: attributes 0,
// 0, 1 give one range for faces 0 and 1 and one for face 2. Unsorted attributes give several
// ranges for one attribute; no faces give no ranges.
std::vector<Range> AttributeRanges(const Geometry& g) {
    std::vector<Range> ranges;
    const UINT faces = g.FaceCount();
    for (uint32_t f = 0; f < faces;) {
        uint32_t end = f;
        uint32_t low = 0xFFFFFFFF, high = 0;
        while (end < faces && g.attributes[end] == g.attributes[f]) {
            for (int k = 0; k < 3; ++k) {
                low = std::min(low, g.indices[end * 3 + k]);
                high = std::max(high, g.indices[end * 3 + k]);
            }
            ++end;
        }
        ranges.push_back({g.attributes[f], f, end - f, low, high - low + 1});
        f = end;
    }
    return ranges;
}

Remap Optimize(Geometry& g, unsigned steps) {
    const UINT faces = g.FaceCount();
    const UINT vertexCount = g.VertexCount();
    Remap remap;
    remap.faces.resize(faces);
    std::iota(remap.faces.begin(), remap.faces.end(), 0u);
    // Vertex-cache ordering works on contiguous subsets, so it forces the attribute sort as well;
    // stability keeps each attribute's faces in their original relative order.
    if (steps & (kAttributeSort | kVertexCache)) {
        std::stable_sort(remap.faces.begin(), remap.faces.end(),
                         [&](uint32_t a, uint32_t b) { return g.attributes[a] < g.attributes[b]; });
        std::vector<uint32_t> indices(g.indices.size()), attributes(faces);
        for (uint32_t f = 0; f < faces; ++f) {
            for (int k = 0; k < 3; ++k) indices[f * 3 + k] = g.indices[remap.faces[f] * 3 + k];
            attributes[f] = g.attributes[remap.faces[f]];
        }
        g.indices.swap(indices);
        g.attributes.swap(attributes);
    }
    if (steps & kVertexCache) {
        // Each subset is reordered on its own so subsets stay contiguous; the face remap follows
        // by matching the reordered triangles back to their sources (corners compared from the
        // lowest index, in case a triangle comes back rotated).
        for (const Range& r : AttributeRanges(g)) {
            // Each range's indices are reordered in place from a copy, with the whole vertex count
            // as the bound because indices are not rebased to the range.
            uint32_t* first = g.indices.data() + size_t{r.faceStart} * 3;
            const size_t count = size_t{r.faceCount} * 3;
            std::vector<uint32_t> before(first, first + count);
            meshopt_optimizeVertexCache(first, before.data(), count, vertexCount);
            auto canonical = [](const uint32_t* t, uint32_t f) {
                int s = 0;
                if (t[1] < t[s]) s = 1;
                if (t[2] < t[s]) s = 2;
                return std::array<uint32_t, 4>{t[s], t[(s + 1) % 3], t[(s + 2) % 3], f};
            };
            std::vector<std::array<uint32_t, 4>> old(r.faceCount), now(r.faceCount);
            for (uint32_t f = 0; f < r.faceCount; ++f) {
                old[f] = canonical(&before[f * 3], f);
                now[f] = canonical(first + f * 3, f);
            }
            std::sort(old.begin(), old.end());
            std::sort(now.begin(), now.end());
            std::vector<uint32_t> order(r.faceCount);
            // After both sorts old[i] and now[i] are the same triangle, so the new position
            // now[i][3] takes the source face of old position old[i][3]; identical triangles pair
            // up in face order.
            for (uint32_t i = 0; i < r.faceCount; ++i) order[now[i][3]] = remap.faces[r.faceStart + old[i][3]];
            std::copy(order.begin(), order.end(), remap.faces.begin() + r.faceStart);
        }
    }
    // Vertices in order of first use; unused ones follow unless compacting drops them.
    std::vector<uint32_t> newIndex(vertexCount, kNoFace);
    remap.vertices.clear();
    // Renumbering follows index order, so a vertex's new number is its first appearance. Example:
    // one face (2, 0, 3) over four vertices gives remap.vertices 2, 0, 3 and indices (0, 1, 2);
    // vertex 1 then becomes 3 unless compacting.
    if (steps & (kVertexCache | kCompact)) {
        for (uint32_t& i : g.indices) {
            if (newIndex[i] == kNoFace) {
                newIndex[i] = static_cast<uint32_t>(remap.vertices.size());
                remap.vertices.push_back(i);
            }
            i = newIndex[i];
        }
        if (!(steps & kCompact))
            for (uint32_t v = 0; v < vertexCount; ++v)
                if (newIndex[v] == kNoFace) {
                    newIndex[v] = static_cast<uint32_t>(remap.vertices.size());
                    remap.vertices.push_back(v);
                }
        // The vertex bytes are rebuilt in remap order; with compaction the buffer shrinks to the
        // used vertices.
        std::vector<uint8_t> vertices(remap.vertices.size() * g.layout.stride);
        for (size_t v = 0; v < remap.vertices.size(); ++v)
            std::copy_n(g.vertices.data() + size_t{remap.vertices[v]} * g.layout.stride, g.layout.stride,
                        vertices.data() + v * g.layout.stride);
        g.vertices.swap(vertices);
    } else {
        // Without renumbering, the vertex remap is the identity.
        remap.vertices.resize(vertexCount);
        std::iota(remap.vertices.begin(), remap.vertices.end(), 0u);
    }
    return remap;
}

}  // namespace gfx::meshgeo
