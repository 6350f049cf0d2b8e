// What the foliage asks of the level that owns it, and what a draw of it needs to know of the frame.
// The owner implements FoliageGround with its terrains and fills FoliageView each frame.
#pragma once

#include "platform/gfx/math.h"

class Frustum;

class FoliageGround {
public:
    virtual ~FoliageGround() = default;
    // Terrains in use by the level: indices 0 to the count - 1.
    virtual int GetLoadedTerrainCount() const = 0;
    // The height of terrain index at (x, z); 0 for an index that holds no loaded terrain.
    virtual float GetTerrainHeight(int terrain, float x, float z) = 0;
    // The terrain list's "SPACING#", which scales forest positions.
    virtual float GetTerrainSpacing() const = 0;
};

// The frame as the foliage draws it: the camera's frustum, its world position and far plane, and
// whether a shadow pass is drawing (forests only; the shadow-map effect's pass is begun already).
struct FoliageView {
    const Frustum& frustum;
    gfx::Vector3 eyePosition;
    float farPlane = 0.0f;
    bool shadowPass = false;
};
