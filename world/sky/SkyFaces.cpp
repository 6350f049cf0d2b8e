/*
 * Decodes the six face files in face order and fails at the first one that cannot be decoded,
 * giving its index. It then takes the cube's edge and texel format from the top face. Each face's
 * first level is converted, resized where needed, and moved into the cube.
 */
#include "world/sky/SkyFaces.h"

#include <utility>

bool BuildSkyCube(const gfx::ImageBytes (&files)[kSkyFaceCount], SkyCube* cube, int* failedFace,
                  std::string* error) {
    gfx::Image images[kSkyFaceCount];
    for (int i = 0; i < kSkyFaceCount; ++i) {
        if (!gfx::DecodeImage(files[i], &images[i], error)) {
            *failedFace = i;
            return false;
        }
    }
    const gfx::ImageLevel& top = images[kSkyTop].levels[0];
    // Six faces of edge x edge must stay within what one image may hold.
    if (size_t{top.width} * top.width > gfx::kMaxImageTexels) {
        *failedFace = kSkyTop;
        *error = "a top face " + std::to_string(top.width) + " wide makes too large a cube";
        return false;
    }
    // Only the top face's width sets the edge, so a 512 x 256 top face is itself resized to 512 x
    // 512 below.
    cube->edge = top.width;
    cube->format = images[kSkyTop].format;
    for (int i = 0; i < kSkyFaceCount; ++i) {
        gfx::ImageLevel& face = images[i].levels[0];
        gfx::ConvertLevel(&face, images[i].format, cube->format);
        if (face.width != cube->edge || face.height != cube->edge)
            face = gfx::ResizeLevel(face, cube->format, cube->edge, cube->edge, false);
        cube->faces[i] = std::move(face);
    }
    return true;
}
