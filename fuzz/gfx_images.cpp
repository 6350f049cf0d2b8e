// One libFuzzer target per image reader; GFX_IMAGE_READER names the reader this build calls.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gfx/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gfx::Image image;
    std::string error;
    if (gfx::GFX_IMAGE_READER(gfx::ImageBytes(data, size), &image, &error)) {
        // A success must describe its pixels exactly.
        const UINT texel = gfx::BytesPerTexel(image.format);
        for (const gfx::ImageLevel& level : image.levels)
            if (level.pixels.size() != size_t{level.width} * level.height * texel) __builtin_trap();
        if (image.levels.empty()) __builtin_trap();
    } else if (error.empty() || !image.levels.empty()) {
        __builtin_trap();
    }
    return 0;
}
