// Collision files: text beside a model in models/, nine numbers per triangle (x1 y1 z1 x2 y2 z2
// x3 y3 z3), separated by white space.
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/collision/collision.h"

// The collision file of a model path: the extension after the last '.' of the file name replaced
// by "col" (crate.x -> crate.col), or ".col" added to a name without one. False when it does not
// fit size bytes.
bool CollisionFilePath(const char* modelPath, char* out, size_t size);

// Adds every complete group of nine numbers to the model and returns the triangle count; a token
// that is not a number counts as 0 and a last group of fewer than nine numbers is dropped.
int ReadCollisionTriangles(FILE* file, collision::CollisionModel3D& model);
