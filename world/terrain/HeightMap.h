// A terrain's height image read into samples, with no device: every format the image layer decodes
// (BMP, PNG, TGA, JPEG, DDS); a grey image gives its byte, a colour image its red channel. The
// first 960 rows and columns are kept (a larger image gives its top-left part); smaller images are
// refused. The normals come from the whole image as a normal map of its red channel, amplitude 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/d3dx.h"
#include "platform/os/large_array.h"

// Samples kept per row and column, and the samples of each that make up the terrain.
constexpr int kHeightMapSide = 960;
constexpr int kTerrainSamples = 897;  // 64 patches x 14 cells + 1

struct HeightMap {
    std::vector<uint8_t> bytes;           // kHeightMapSide x kHeightMapSide, row (z) by column (x)
    os::LargeArray<gfx::Vector3> normals;  // the same layout, unit length
};

// False, with a reason naming the size where that is the fault, for an image that cannot be decoded
// or is smaller than 960 x 960.
bool ReadHeightMap(gfx::ImageBytes file, HeightMap* map, std::string* error);
