/*
 * Maps each device pixel format to its storage description and computes the byte layout of locked
 * levels. FindFormat searches one fixed static table, so the pointers it returns stay valid for
 * the whole program. The palette format has no entry there, and FindFormat gives null for it;
 * SubstituteFormat names the format to create instead. RowPitch and LockedRows choose between
 * per-texel and 4x4 block sizes depending on whether bytesPerBlock is nonzero.
 */
#include "platform/gfx/formats.h"

namespace gfx {

namespace {

// Locked bytes are little-endian 0xAARRGGBB words and their 16-bit relatives, which OpenGL reads
// as BGRA with the reversed packed types. The 32-bit BGRA formats take the unsized GL_RGBA so
// the driver may store them as BGRA: a sized GL_RGBA8 made Mesa convert every upload to RGBA
// order (0.4 ms for a 640 x 480 video picture against 0.03 ms for a straight copy).
const FormatInfo kFormats[] = {
    {D3DFMT_A8R8G8B8, 4, 0, GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false, false},
    {D3DFMT_X8R8G8B8, 4, 0, GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true, false, false},
    {D3DFMT_A8B8G8R8, 4, 0, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false, false},
    {D3DFMT_X8B8G8R8, 4, 0, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, false, false, false},
    {D3DFMT_R5G6B5, 2, 0, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true, false, false},
    {D3DFMT_X1R5G5B5, 2, 0, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true, false, false},
    {D3DFMT_A1R5G5B5, 2, 0, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false, false},
    {D3DFMT_A4R4G4B4, 2, 0, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false, false},
    {D3DFMT_A8, 1, 0, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, false, false, false},
    {D3DFMT_L8, 1, 0, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}, false, false, false},
    {D3DFMT_A8L8, 2, 0, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}, false, false, false},
    {D3DFMT_L16, 2, 0, GL_R16, GL_RED, GL_UNSIGNED_SHORT, {GL_RED, GL_RED, GL_RED, GL_ONE}, false, false, false},
    {D3DFMT_G16R16, 4, 0, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, true, false, false},
    {D3DFMT_A16B16G16R16, 8, 0, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false, false},
    {D3DFMT_R16F, 2, 0, GL_R16F, GL_RED, GL_HALF_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}, true, false, false},
    {D3DFMT_G16R16F, 4, 0, GL_RG16F, GL_RG, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, true, false, false},
    {D3DFMT_A16B16G16R16F, 8, 0, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false, false},
    {D3DFMT_R32F, 4, 0, GL_R32F, GL_RED, GL_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}, true, false, false},
    {D3DFMT_G32R32F, 8, 0, GL_RG32F, GL_RG, GL_FLOAT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, true, false, false},
    {D3DFMT_A32B32G32R32F, 16, 0, GL_RGBA32F, GL_RGBA, GL_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false, false},
    {D3DFMT_DXT1, 0, 8, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false, false},
    {D3DFMT_DXT3, 0, 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false, false},
    {D3DFMT_DXT5, 0, 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false, false},
    {D3DFMT_D24S8, 4, 0, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, true, true},
    {D3DFMT_D24X8, 4, 0, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, true, false},
    {D3DFMT_D16, 2, 0, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, true, false},
    {D3DFMT_D32, 4, 0, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, true, false},
};

}  // namespace

// Linear scan of the table that returns the first entry with this format.
const FormatInfo* FindFormat(gfx::Format format) {
    for (const FormatInfo& info : kFormats)
        if (info.format == format) return &info;
    // Null for any format the table leaves out, D3DFMT_P8 among them.
    return nullptr;
}

gfx::Format SubstituteFormat(gfx::Format format) {
    // Only the palette format changes; every other value, known or not, comes back unchanged.
    return format == D3DFMT_P8 ? D3DFMT_A8R8G8B8 : format;
}

UINT RowPitch(const FormatInfo& info, UINT width) {
    // Compressed rows are whole 4-texel blocks, with the width rounded up: for DXT1 (8 bytes a
    // block) a width of 10 gives 3 blocks, 24 bytes, and a width of 1 still gives 8 bytes.
    if (info.bytesPerBlock) return ((width + 3) / 4) * info.bytesPerBlock;
    // Rows are not padded: R5G6B5 at width 10 is exactly 20 bytes.
    return width * info.bytesPerPixel;
}

UINT LockedRows(const FormatInfo& info, UINT height) {
    // One locked row of a compressed level covers four texel rows, rounded up: a height of 10
    // gives 3, and a height of 1 gives 1.
    return info.bytesPerBlock ? (height + 3) / 4 : height;
}

}  // namespace gfx
