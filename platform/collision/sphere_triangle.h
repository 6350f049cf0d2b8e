// Squared distance from a point to a triangle, for the sphere tests.
#pragma once

namespace collision {

// Squared distance from p to the closest point of triangle (a, b, c); degenerate triangles
// (segments, points) are measured as such.
float PointTriangleDistanceSq(const float p[3], const float a[3], const float b[3], const float c[3]);

// Squared distance from p to the box [min, max] (0 inside).
float PointBoxDistanceSq(const float p[3], const float min[3], const float max[3]);

}  // namespace collision
