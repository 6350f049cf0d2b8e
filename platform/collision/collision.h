// Triangle collision models: triangles in model space, a bounding-volume tree over them, and a
// sphere test in world space through the model's current transform.
//
// One model serves every placed object that uses its mesh, so callers set the transform right
// before their tests; it stays in force until the next setTransform.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace collision {

class CollisionModel3D {
public:
    // Adds one triangle in model space. Triangles added after finalize wait for the next finalize.
    // A triangle with a coordinate that is not finite cannot be met and is dropped.
    void addTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3);
    // Builds the tree over the triangles added so far; tests see those triangles only.
    void finalize();
    // The world matrix: 16 floats, row vectors, translation in the fourth row (elements 12 to 14).
    // The identity until the first call.
    void setTransform(const float matrix[16]);
    // True when the sphere (world space) meets at least one transformed triangle; touching counts.
    bool sphereCollision(const float origin[3], float radius) const;

    size_t triangleCount() const { return triangles_.size(); }

    struct Triangle {
        float v[3][3];
    };
    struct Node {
        float min[3], max[3];
        unsigned first;  // leaf: first triangle; inner node: index of the right child (left follows)
        unsigned count;  // triangles of a leaf; 0 for an inner node
    };

private:
    enum class Mode { Similarity, Affine, Singular };

    template <typename Visit>
    bool Traverse(const float centre[3], float radius, Visit visit) const;
    void TransformPoint(const float p[3], float out[3]) const;

    std::vector<Triangle> pending_;
    std::vector<Triangle> triangles_;  // finalized, in tree order
    std::vector<Node> nodes_;

    float matrix_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float inverse_[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};  // 3x3 linear part, then translation
    float inverseScale_ = 1.0f;  // bound on how much the inverse stretches a length
    Mode mode_ = Mode::Similarity;
};

// A new, empty model. isStatic marks a model whose transform never changes; results do not depend
// on it.
std::unique_ptr<CollisionModel3D> newCollisionModel3D(bool isStatic);

}  // namespace collision
