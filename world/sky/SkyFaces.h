// The six face images of a sky box read with no device, and the cube map they make: every face
// copied, by nearest texel and without filtering, to the top face's width and texel layout.
#pragma once

#include <string>

#include "platform/gfx/d3dx.h"

constexpr int kSkyFaceCount = 6;
// Faces in drawing and cube-map order: +x, -x, +y (top), -y, +z, -z.
enum SkyFace { kSkyPositiveX, kSkyNegativeX, kSkyTop, kSkyBottom, kSkyPositiveZ, kSkyNegativeZ };

struct SkyCube {
    UINT edge = 0;
    gfx::ImageFormat format = gfx::ImageFormat::X8R8G8B8;
    gfx::ImageLevel faces[kSkyFaceCount];
};

// Decodes the six files (in face order) and builds the cube. False with the failing face and the
// reason: a face that cannot be decoded, or a top face too wide for a cube the image limits allow.
bool BuildSkyCube(const gfx::ImageBytes (&files)[kSkyFaceCount], SkyCube* cube, int* failedFace,
                  std::string* error);
