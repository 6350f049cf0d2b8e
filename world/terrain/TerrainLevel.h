// What a terrain asks of the level that loads it: the terrain list's "SCALE#" and "SPACING#",
// read when the terrain loads. The owner implements it with its terrain-list values.
#pragma once

class TerrainLevel {
public:
    virtual ~TerrainLevel() = default;
    virtual float GetTerrainScale() const = 0;    // world height per image byte
    virtual float GetTerrainSpacing() const = 0;  // world distance between samples
};
