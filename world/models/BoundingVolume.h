// The bounds record of every placed thing: an axis box, a sphere and the box's eight corners, once
// in the owner's own space and once carried by its last world matrix.
#pragma once

#include "platform/gfx/math.h"

// Corner i: bit 0 selects the maximum z, bit 1 the maximum x, bit 2 the maximum y.
class BoundingVolume {
public:
    gfx::Vector3 worldMin;
    gfx::Vector3 worldMax;
    gfx::Vector3 localMin;
    gfx::Vector3 localMax;
    gfx::Vector3 worldCentre;
    gfx::Vector3 localCentre;
    float radius;
    float largestExtent;
    gfx::Vector3 worldCorners[8];
    gfx::Vector3 localCorners[8];

    // The eight local corners from localMin and localMax.
    void SetLocalCorners();
    // Carries the centre, the two box points and the corners by world (as points, divided by w).
    // worldMin and worldMax are the images of localMin and localMax, so under a rotation they need
    // not be ordered; the radius keeps its local value.
    void Transform(const gfx::Matrix& world);
    // worldMin and worldMax become the axis box around the eight world corners, which holds the
    // whole box however the owner is turned (for culling a turned object).
    void EncloseWorldCorners();
};

// One local box around the world boxes of count volumes, its corners built; the other fields of out
// are left. The maxima start from 0, so they never go below it, and the minima start from them.
BoundingVolume* MergeBounds(BoundingVolume* out, const BoundingVolume* volumes, int count);
