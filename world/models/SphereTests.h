// Sphere tests shared by culling, collision, hit tests and the pawn AI.
#pragma once

#include "platform/gfx/math.h"

// True when the spheres overlap or touch: (r1 + r2)^2 >= |c1 - c2|^2.
bool SpheresTouch(const gfx::Vector3& c1, float r1, const gfx::Vector3& c2, float r2);

// A sphere against the six face planes of a box given by its eight corners (corner order of
// BoundingVolume): false as soon as the centre lies further than radius behind a face. Each face
// passed is copied to lastPlane, so after a pass it holds the sixth.
bool SphereInBox(float radius, const gfx::Vector3& centre, const gfx::Vector3* corners, gfx::Plane* lastPlane);
