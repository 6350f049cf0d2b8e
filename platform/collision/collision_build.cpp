// Building a model: triangles are gathered, then sorted into a tree of boxes by splitting each
// node's triangles at the median centroid along the box's longest axis.
#include <algorithm>
#include <cmath>

#include "platform/collision/collision.h"

namespace collision {
namespace {

// Nodes with this many triangles or fewer become leaves.
constexpr unsigned kLeafSize = 4;

// The sum of the three coordinates, three times the centroid; only comparisons use it, so the
// scale does not matter.
float Centroid(const CollisionModel3D::Triangle& t, int axis) {
    return t.v[0][axis] + t.v[1][axis] + t.v[2][axis];
}

// Needs a non-empty range, because the box starts from the first vertex.
void Bound(const CollisionModel3D::Triangle* first, const CollisionModel3D::Triangle* last,
           CollisionModel3D::Node& node) {
    for (int a = 0; a < 3; ++a) {
        node.min[a] = first->v[0][a];
        node.max[a] = first->v[0][a];
    }
    for (const auto* t = first; t != last; ++t)
        for (const auto& v : t->v)
            for (int a = 0; a < 3; ++a) {
                node.min[a] = std::min(node.min[a], v[a]);
                node.max[a] = std::max(node.max[a], v[a]);
            }
}

// Builds depth-first, so a node's left child sits directly after it; 10 triangles split into 5 and
// 5, both within leaf size.
void Build(std::vector<CollisionModel3D::Triangle>& tris, std::vector<CollisionModel3D::Node>& nodes,
           unsigned first, unsigned count) {
    const size_t index = nodes.size();
    nodes.push_back({});
    Bound(tris.data() + first, tris.data() + first + count, nodes[index]);
    if (count <= kLeafSize) {
        nodes[index].first = first;
        nodes[index].count = count;
        return;
    }
    const auto& box = nodes[index];
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (box.max[a] - box.min[a] > box.max[axis] - box.min[axis]) axis = a;
    const unsigned half = count / 2;
    auto begin = tris.begin() + first;
    // nth_element puts the median at half with smaller centroids before it, so each half is a
    // contiguous range of tris.
    std::nth_element(begin, begin + half, begin + count, [axis](const auto& a, const auto& b) {
        return Centroid(a, axis) < Centroid(b, axis);
    });
    Build(tris, nodes, first, half);
    // The right child's index is known only after the whole left subtree has been pushed.
    nodes[index].first = static_cast<unsigned>(nodes.size());
    nodes[index].count = 0;
    Build(tris, nodes, first + half, count - half);
}

}  // namespace

void CollisionModel3D::addTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                                   float z3) {
    const Triangle t{{{x1, y1, z1}, {x2, y2, z2}, {x3, y3, z3}}};
    for (const auto& v : t.v)
        for (float f : v)
            if (!std::isfinite(f)) return;
    pending_.push_back(t);
}

void CollisionModel3D::finalize() {
    // Earlier triangles are kept, and the tree is rebuilt over the old and new ones together.
    triangles_.insert(triangles_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    nodes_.clear();
    if (triangles_.empty()) return;
    // Room for about two nodes per leaf-sized group of triangles.
    nodes_.reserve(2 * (triangles_.size() / kLeafSize + 1));
    Build(triangles_, nodes_, 0, static_cast<unsigned>(triangles_.size()));
}

// isStatic is ignored, and every model is built the same way.
std::unique_ptr<CollisionModel3D> newCollisionModel3D(bool /*isStatic*/) {
    return std::make_unique<CollisionModel3D>();
}

}  // namespace collision
