// Per-vertex normals and tangents.
#include <cmath>

#include "platform/gfx/mesh_geometry.h"

namespace gfx::meshgeo {
namespace {

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Unit(const Vector3& v) {
    const float len = std::sqrt(Dot(v, v));
    return len > 0.0f ? v / len : Vector3(0, 0, 0);
}

}  // namespace

bool ComputeNormals(Geometry& g) {
    if (g.layout.normal < 0 || g.layout.position < 0) return false;
    const UINT n = g.VertexCount();
    std::vector<Vector3> sum(n, Vector3(0, 0, 0));
    for (UINT f = 0; f < g.FaceCount(); ++f) {
        const uint32_t* t = &g.indices[f * 3];
        const Vector3 a = g.Read3(t[0], g.layout.position);
        // Clockwise corners seen from the front give (b - a) x (c - a) towards the viewer.
        const Vector3 normal = Unit(Cross(g.Read3(t[1], g.layout.position) - a, g.Read3(t[2], g.layout.position) - a));
        for (int k = 0; k < 3; ++k) sum[t[k]] += normal;
    }
    for (UINT v = 0; v < n; ++v) g.Write3(v, g.layout.normal, Unit(sum[v]));
    return true;
}

bool ComputeTangents(Geometry& g) {
    const Layout& L = g.layout;
    if (L.position < 0 || L.normal < 0 || L.texCoord < 0 || L.tangent < 0) return false;
    const UINT n = g.VertexCount();
    std::vector<Vector3> sum(n, Vector3(0, 0, 0));
    for (UINT f = 0; f < g.FaceCount(); ++f) {
        const uint32_t* t = &g.indices[f * 3];
        const Vector3 p0 = g.Read3(t[0], L.position);
        const Vector2 uv0 = g.Read2(t[0], L.texCoord);
        const Vector3 e1 = g.Read3(t[1], L.position) - p0, e2 = g.Read3(t[2], L.position) - p0;
        const Vector2 d1 = g.Read2(t[1], L.texCoord) - uv0, d2 = g.Read2(t[2], L.texCoord) - uv0;
        const float det = d1.x * d2.y - d2.x * d1.y;
        if (det == 0.0f || !std::isfinite(det)) continue;  // no texture gradient on this face
        // The direction in which u grows while v stays put.
        const Vector3 tangent = Unit((e1 * d2.y - e2 * d1.y) / det);
        for (int k = 0; k < 3; ++k) sum[t[k]] += tangent;
    }
    for (UINT v = 0; v < n; ++v) {
        const Vector3 normal = Unit(g.Read3(v, L.normal));
        Vector3 tangent = Unit(sum[v] - normal * Dot(normal, sum[v]));
        if (Dot(tangent, tangent) == 0.0f) {
            // No usable gradient: any direction across the normal keeps the frame valid.
            tangent = Unit(Cross(std::fabs(normal.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), normal));
        }
        g.Write3(v, L.tangent, tangent);
        if (L.binormal >= 0) g.Write3(v, L.binormal, Cross(normal, tangent));
    }
    return true;
}

}  // namespace gfx::meshgeo
