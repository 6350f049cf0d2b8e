// One entry of the engine's texture array: an image from textures/ and the normal map computed
// from its alpha channel. The entry owns the record of the two pointers; the level teardown
// releases the textures themselves.
#pragma once

#include <string>

#include "platform/gfx/gfx.h"

class Texture {
public:
    struct Textures {
        gfx::Texture* texture;      // the image
        gfx::Texture* bumpTexture;  // its normal map
    };

    Texture();
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Loads the image at the full path with the library's defaults. True when the image texture
    // exists; the normal map may still be missing.
    bool Load(std::string path);
    // Rebuilds bumpTexture from texture (same size and levels, A8R8G8B8, heights from alpha).
    bool CreateBumpMap();
    // Releases the bump texture, then the texture, and clears both.
    void Release();

    Textures* textures;
};
