// The sphere tests that collision, physical objects, foliage, pawn AI and projectiles share.
#pragma once

#include "platform/gfx/math.h"

// Two spheres overlap when (r1 + r2)^2 is at least the squared distance of their centres
// (touching counts).
bool SpheresTouch(const gfx::Vector3& centre1, float radius1, const gfx::Vector3& centre2,
                  float radius2);

// The sphere against the six face planes of a box given by its eight corners (bit 0 the maximum z,
// bit 1 the maximum x, bit 2 the maximum y): false as soon as the centre lies further than radius
// outside a face. A sphere that reaches into the box from outside an edge or corner passes, as the
// planes extend past the faces. lastPlane, when given, gets the last plane tested.
bool SphereInBox(float radius, const gfx::Vector3& centre, const gfx::Vector3 corners[8],
                 gfx::Plane* lastPlane = nullptr);
