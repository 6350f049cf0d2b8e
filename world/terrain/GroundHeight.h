// The ground height that placed things stand on: the level's first terrain, or 0 without one. The
// owner implements it; the world objects ask it for their "S" heights.
#pragma once

class GroundHeight {
public:
    virtual ~GroundHeight() = default;
    virtual float FirstTerrainHeight(float x, float z) = 0;
};
