// How each pixel format of the device is stored: its size, its OpenGL form, and what the device
// can do with it.
#pragma once

#include <epoxy/gl.h>

#include "platform/gfx/types.h"

namespace gfx {

struct FormatInfo {
    gfx::Format format;
    UINT bytesPerPixel;      // 0 for block-compressed formats
    UINT bytesPerBlock;      // 4x4 blocks; 0 for the others
    GLenum internalFormat;
    GLenum uploadFormat;     // pixel layout of the locked bytes
    GLenum uploadType;
    GLint swizzle[4];        // what the four sampled channels read (missing channels read 1)
    bool renderTarget;       // may be drawn into
    bool depth;              // a depth or depth-stencil format
    bool stencil;
};

// The record of a format, or null when the device has no such format.
const FormatInfo* FindFormat(gfx::Format format);

// Formats that the device creates in place of one it has no storage for, as a texture loader
// would pick the closest available format: the 8-bit palette format becomes A8R8G8B8.
gfx::Format SubstituteFormat(gfx::Format format);

// Bytes of one row of the level, and the number of rows as they are locked (block rows for
// compressed formats). Width and height are at least one.
UINT RowPitch(const FormatInfo& info, UINT width);
UINT LockedRows(const FormatInfo& info, UINT height);

}  // namespace gfx
