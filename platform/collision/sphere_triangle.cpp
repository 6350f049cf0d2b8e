// Closest-point distances by the triangle's Voronoi regions: vertices, then edges, then the face.
#include "platform/collision/sphere_triangle.h"

#include <algorithm>

namespace collision {
namespace {

struct V3 {
    float x, y, z;
};
V3 Load(const float* p) { return {p[0], p[1], p[2]}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float LengthSq(V3 a) { return Dot(a, a); }

// Projects p onto line ab and clamps the parameter to the segment; a zero-length segment is
// measured to a.
float SegmentDistanceSq(V3 p, V3 a, V3 b) {
    const V3 ab = b - a;
    const float len = LengthSq(ab);
    float t = len > 0.0f ? Dot(p - a, ab) / len : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return LengthSq(p - (a + ab * t));
}

}  // namespace

float PointTriangleDistanceSq(const float* pp, const float* pa, const float* pb, const float* pc) {
    const V3 p = Load(pp), a = Load(pa), b = Load(pb), c = Load(pc);
    const V3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    // p lies behind a along both edges, so vertex a is closest.
    if (d1 <= 0.0f && d2 <= 0.0f) return LengthSq(ap);
    const V3 bp = p - b;
    const float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    // p lies past b along ab and no further along ac than along ab, so vertex b is closest.
    if (d3 >= 0.0f && d4 <= d3) return LengthSq(bp);
    const float vc = d1 * d4 - d3 * d2;
    // vc is a scaled barycentric weight of c; when it is not positive and p projects between a and
    // b, edge ab is closest.
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return SegmentDistanceSq(p, a, b);
    const V3 cp = p - c;
    const float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return LengthSq(cp);
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return SegmentDistanceSq(p, a, c);
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) return SegmentDistanceSq(p, b, c);
    const float sum = va + vb + vc;
    if (!(sum > 0.0f)) {
        // A flat triangle: its closest point lies on one of its edges.
        return std::min({SegmentDistanceSq(p, a, b), SegmentDistanceSq(p, a, c), SegmentDistanceSq(p, b, c)});
    }
    // v and w are the barycentric weights of b and c for p's projection onto the face; p straight
    // above the centroid gives va = vb = vc, so v = w = 1/3.
    const float v = vb / sum, w = vc / sum;
    return LengthSq(p - (a + ab * v + ac * w));
}

// Adds the squared gap on each axis where p lies outside the box; p = (3, 0, 0) against [0,1] on
// every axis gives 4.
float PointBoxDistanceSq(const float* p, const float* min, const float* max) {
    float d = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (p[i] < min[i]) d += (min[i] - p[i]) * (min[i] - p[i]);
        else if (p[i] > max[i]) d += (p[i] - max[i]) * (p[i] - max[i]);
    }
    return d;
}

}  // namespace collision
