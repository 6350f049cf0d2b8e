// A box's collision mesh for the benchmarks' hand-made levels: twelve triangles between two
// corners.
#pragma once

#include <memory>

#include "platform/collision/collision.h"
#include "platform/gfx/math.h"

namespace bench {

inline std::unique_ptr<collision::CollisionModel3D> BoxCollisionMesh(const gfx::Vector3& lo, const gfx::Vector3& hi) {
    auto mesh = collision::newCollisionModel3D(true);
    // Corners 0 to 3 lie on the z = lo.z face, going (lo.x, lo.y), (hi.x, lo.y), (hi.x, hi.y),
    // (lo.x, hi.y); corners 4 to 7 repeat that order on the z = hi.z face.
    const float c[8][3] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                           {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // Two triangles per face: for example, {0, 1, 2} and {0, 2, 3} split the z = lo.z face along
    // its 0–2 diagonal.
    const int faces[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5}, {0, 5, 1},
                              {3, 2, 6}, {3, 6, 7}, {0, 3, 7}, {0, 7, 4}, {1, 5, 6}, {1, 6, 2}};
    // Each triangle is passed as nine floats, the x, y, z of its three corners in turn.
    for (const auto& f : faces)
        mesh->addTriangle(c[f[0]][0], c[f[0]][1], c[f[0]][2], c[f[1]][0], c[f[1]][1], c[f[1]][2], c[f[2]][0],
                          c[f[2]][1], c[f[2]][2]);
    // All twelve triangles are added before finalize.
    mesh->finalize();
    // The caller owns the mesh.
    return mesh;
}

}  // namespace bench
