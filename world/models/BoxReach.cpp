#include "world/models/BoxReach.h"

#include <algorithm>

namespace {

// Rounding room, relative to the box's coordinates: far above what the plane arithmetic of
// SphereInBox loses, and growing as the box gets small against its distance from the origin.
constexpr float kRelativeRoom = 1.0e-5f;
// How far a corner may stray from the parallelepiped of the other corners: rounding only.
constexpr float kCornerFit = 1.0e-6f;
// Beyond these the exact test's planes are too poorly determined to bound: refuse nothing.
constexpr float kSmallestEdgeShare = 1.0e-4f;  // of the largest coordinate
constexpr float kFlattestVolumeShare = 1.0e-3f;  // of the product of the edge lengths

bool Finite(const gfx::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float Largest(const gfx::Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

}  // namespace

BoxReach BoxReach::Of(const gfx::Vector3 corners[8]) {
    BoxReach open;
    float largest = 0.0f;
    for (int i = 0; i < 8; ++i) {
        if (!Finite(corners[i])) return open;
        largest = std::max(largest, Largest(corners[i]));
    }
    // The edges from corner 0 along x, y and z; every corner must be corner 0 plus its edges.
    const gfx::Vector3 a = corners[2] - corners[0], b = corners[4] - corners[0], c = corners[1] - corners[0];
    const float la = gfx::Vec3Length(&a), lb = gfx::Vec3Length(&b), lc = gfx::Vec3Length(&c);
    const float shortest = std::min({la, lb, lc}), longest = std::max({la, lb, lc});
    if (!(shortest > kSmallestEdgeShare * largest)) return open;
    const float fit = kCornerFit * (largest + longest);
    for (int i = 0; i < 8; ++i) {
        gfx::Vector3 expected = corners[0];
        if (i & 2) expected = expected + a;
        if (i & 4) expected = expected + b;
        if (i & 1) expected = expected + c;
        const gfx::Vector3 off = corners[i] - expected;
        if (Largest(off) > fit) return open;
    }
    gfx::Vector3 bc, ca, ab;
    gfx::Vec3Cross(&bc, &b, &c);
    gfx::Vec3Cross(&ca, &c, &a);
    gfx::Vec3Cross(&ab, &a, &b);
    const float volume = std::fabs(gfx::Vec3Dot(&a, &bc));
    if (!(volume > kFlattestVolumeShare * la * lb * lc)) return open;

    // The two faces spanned by b and c stand one length of a apart, |b x c| / volume of their
    // distance per length of a: a sphere of radius r accepted past one of them lies within
    // r |b x c| / volume lengths of a beyond it, which is r |a.x| |b x c| / volume along x. The three
    // edges add up along each axis.
    const float pa = gfx::Vec3Length(&bc) / volume, pb = gfx::Vec3Length(&ca) / volume, pc = gfx::Vec3Length(&ab) / volume;
    BoxReach reach;
    reach.min = reach.max = corners[0];
    for (int i = 1; i < 8; ++i) {
        gfx::Vec3Minimize(&reach.min, &reach.min, &corners[i]);
        gfx::Vec3Maximize(&reach.max, &reach.max, &corners[i]);
    }
    reach.spread = gfx::Vector3(std::fabs(a.x) * pa + std::fabs(b.x) * pb + std::fabs(c.x) * pc,
                                std::fabs(a.y) * pa + std::fabs(b.y) * pb + std::fabs(c.y) * pc,
                                std::fabs(a.z) * pa + std::fabs(b.z) * pb + std::fabs(c.z) * pc);
    // The exact test's distances err by about the coordinates' rounding, and its face normals turn
    // by about that over the shortest edge, which tells over everything a sphere can reach.
    const float turn = kRelativeRoom * (1.0f + largest / shortest);
    const gfx::Vector3 across = reach.max - reach.min;
    reach.slack = kRelativeRoom * largest + turn * gfx::Vec3Length(&across);
    reach.slackPerRadius = kRelativeRoom + turn * Largest(reach.spread);
    return reach;
}
