// Face adjacency: corners are merged into points (positions equal within epsilon), and two faces
// that use one edge between the same two points, in opposite directions, are neighbours.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "platform/gfx/mesh_geometry.h"

namespace gfx::meshgeo {
namespace {

// point[v]: the lowest-numbered vertex at the same place as v.
std::vector<uint32_t> Points(const Geometry& g, float epsilon) {
    const UINT n = g.VertexCount();
    std::vector<Vector3> p(n);
    for (UINT v = 0; v < n; ++v) p[v] = g.Read3(v, g.layout.position);
    std::vector<uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return p[a].x < p[b].x || (p[a].x == p[b].x && a < b);
    });
    std::vector<uint32_t> point(n);
    std::iota(point.begin(), point.end(), 0u);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t a = order[i];
        if (point[a] != a) continue;
        for (size_t j = i + 1; j < n && p[order[j]].x - p[a].x <= epsilon; ++j) {
            const uint32_t b = order[j];
            if (point[b] == b && std::fabs(p[b].y - p[a].y) <= epsilon && std::fabs(p[b].z - p[a].z) <= epsilon) {
                point[b] = std::min(a, b);
                point[a] = std::min(point[a], b);
            }
        }
    }
    // Resolve chains so every vertex names its group's lowest vertex.
    for (UINT v = 0; v < n; ++v)
        while (point[point[v]] != point[v]) point[v] = point[point[v]];
    return point;
}

}  // namespace

std::vector<uint32_t> Adjacency(const Geometry& g, float epsilon) {
    const UINT faces = g.FaceCount();
    std::vector<uint32_t> adjacency(size_t{faces} * 3, kNoFace);
    const std::vector<uint32_t> point = Points(g, std::max(epsilon, 0.0f));
    // Directed edge (from, to) -> first face edge slot that uses it.
    std::unordered_map<uint64_t, uint32_t> open;
    open.reserve(size_t{faces} * 3);
    for (uint32_t f = 0; f < faces; ++f)
        for (uint32_t e = 0; e < 3; ++e) {
            const uint32_t a = point[g.indices[f * 3 + e]];
            const uint32_t b = point[g.indices[f * 3 + (e + 1) % 3]];
            if (a == b) continue;
            auto twin = open.find((uint64_t{b} << 32) | a);
            if (twin != open.end()) {
                const uint32_t slot = twin->second;
                if (slot / 3 != f && adjacency[slot] == kNoFace) {
                    adjacency[slot] = f;
                    adjacency[f * 3 + e] = slot / 3;
                    open.erase(twin);
                    continue;
                }
            }
            open.emplace((uint64_t{a} << 32) | b, f * 3 + e);
        }
    return adjacency;
}

}  // namespace gfx::meshgeo
