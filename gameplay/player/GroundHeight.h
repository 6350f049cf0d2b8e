// The height of the level's ground under a point, as the player stands on it; the owner answers
// from its first terrain (0 without one).
#pragma once

class GroundHeight {
public:
    virtual ~GroundHeight() = default;
    virtual float GetGroundHeight(float x, float z) const = 0;
};
