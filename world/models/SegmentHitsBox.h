// A segment against an axis box, for hit tests between two points.
#pragma once

#include "platform/gfx/math.h"

// True when the segment from start to end meets the box: hit is start when start lies strictly
// inside, else the first crossing, trying the faces at minimum x, y, z then maximum x, y, z, that
// lies strictly within its face. A segment that only grazes an edge or lies in a face plane misses.
bool SegmentHitsBox(const gfx::Vector3& boxMin, const gfx::Vector3& boxMax, const gfx::Vector3& start,
                    const gfx::Vector3& end, gfx::Vector3* hit);
