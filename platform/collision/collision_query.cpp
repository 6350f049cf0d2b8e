// Sphere tests. Under a rotation, uniform scale and translation (the usual world matrix) the
// sphere is carried into model space and tested there; under any other affine matrix the tree is
// searched with a model-space sphere that surely covers the world sphere, and the candidate
// triangles are carried into world space for the exact test.
#include <cmath>

#include "platform/collision/collision.h"
#include "platform/collision/sphere_triangle.h"

namespace collision {
namespace {

constexpr float kSimilarityTolerance = 1e-5f;
constexpr int kMaxTreeDepth = 64;

float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

void CollisionModel3D::setTransform(const float m[16]) {
    for (int i = 0; i < 16; ++i) matrix_[i] = m[i];
    const float* r0 = m;
    const float* r1 = m + 4;
    const float* r2 = m + 8;
    const float s0 = Dot3(r0, r0), s1 = Dot3(r1, r1), s2 = Dot3(r2, r2);
    const float largest = std::fmax(s0, std::fmax(s1, s2));
    const float tolerance = kSimilarityTolerance * largest;
    if (largest > 0.0f && std::fabs(s0 - s1) <= tolerance && std::fabs(s0 - s2) <= tolerance &&
        std::fabs(Dot3(r0, r1)) <= tolerance && std::fabs(Dot3(r0, r2)) <= tolerance &&
        std::fabs(Dot3(r1, r2)) <= tolerance) {
        // p * L = w with L = s R: p = w * L^T / s^2.
        const float sq = (s0 + s1 + s2) / 3.0f;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) inverse_[r * 3 + c] = m[c * 4 + r] / sq;
        inverseScale_ = 1.0f / std::sqrt(sq);
        mode_ = Mode::Similarity;
    } else {
        // Cofactor inverse of the 3x3 linear part (rows r0, r1, r2).
        const float c00 = r1[1] * r2[2] - r1[2] * r2[1], c01 = r0[2] * r2[1] - r0[1] * r2[2],
                    c02 = r0[1] * r1[2] - r0[2] * r1[1];
        const float c10 = r1[2] * r2[0] - r1[0] * r2[2], c11 = r0[0] * r2[2] - r0[2] * r2[0],
                    c12 = r0[2] * r1[0] - r0[0] * r1[2];
        const float c20 = r1[0] * r2[1] - r1[1] * r2[0], c21 = r0[1] * r2[0] - r0[0] * r2[1],
                    c22 = r0[0] * r1[1] - r0[1] * r1[0];
        const float det = r0[0] * c00 + r0[1] * c10 + r0[2] * c20;
        if (!std::isfinite(det) || std::fabs(det) < 1e-12f) {
            mode_ = Mode::Singular;
            return;
        }
        const float inv[9] = {c00 / det, c01 / det, c02 / det, c10 / det, c11 / det,
                              c12 / det, c20 / det, c21 / det, c22 / det};
        float frobenius = 0.0f;
        for (int i = 0; i < 9; ++i) {
            inverse_[i] = inv[i];
            frobenius += inv[i] * inv[i];
        }
        inverseScale_ = std::sqrt(frobenius) * 1.0001f;  // bounds the inverse's largest stretch
        mode_ = Mode::Affine;
    }
    // Translation of the inverse: -t * L^-1.
    for (int c = 0; c < 3; ++c)
        inverse_[9 + c] = -(m[12] * inverse_[c] + m[13] * inverse_[3 + c] + m[14] * inverse_[6 + c]);
}

void CollisionModel3D::TransformPoint(const float p[3], float out[3]) const {
    const float* m = matrix_;
    for (int c = 0; c < 3; ++c) out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
}

template <typename Visit>
bool CollisionModel3D::Traverse(const float centre[3], float radius, Visit visit) const {
    if (nodes_.empty()) return false;
    const float radiusSq = radius * radius;
    unsigned stack[kMaxTreeDepth];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes_[stack[--top]];
        if (PointBoxDistanceSq(centre, node.min, node.max) > radiusSq) continue;
        if (node.count > 0) {
            for (unsigned i = node.first; i < node.first + node.count; ++i)
                if (visit(triangles_[i])) return true;
        } else {
            stack[top++] = node.first;
            stack[top++] = static_cast<unsigned>(&node - nodes_.data()) + 1;
        }
    }
    return false;
}

bool CollisionModel3D::sphereCollision(const float origin[3], float radius) const {
    if (!(radius >= 0.0f) || !std::isfinite(origin[0] + origin[1] + origin[2])) return false;
    const float radiusSq = radius * radius;
    if (mode_ == Mode::Singular) {
        // The model is flattened; only the world-space test is meaningful.
        for (const Triangle& t : triangles_) {
            float w[3][3];
            for (int k = 0; k < 3; ++k) TransformPoint(t.v[k], w[k]);
            if (PointTriangleDistanceSq(origin, w[0], w[1], w[2]) <= radiusSq) return true;
        }
        return false;
    }
    float centre[3];
    for (int c = 0; c < 3; ++c)
        centre[c] = origin[0] * inverse_[c] + origin[1] * inverse_[3 + c] + origin[2] * inverse_[6 + c] + inverse_[9 + c];
    const float modelRadius = radius * inverseScale_;
    if (mode_ == Mode::Similarity) {
        const float modelRadiusSq = modelRadius * modelRadius;
        return Traverse(centre, modelRadius, [&](const Triangle& t) {
            return PointTriangleDistanceSq(centre, t.v[0], t.v[1], t.v[2]) <= modelRadiusSq;
        });
    }
    return Traverse(centre, modelRadius, [&](const Triangle& t) {
        float w[3][3];
        for (int k = 0; k < 3; ++k) TransformPoint(t.v[k], w[k]);
        return PointTriangleDistanceSq(origin, w[0], w[1], w[2]) <= radiusSq;
    });
}

}  // namespace collision
