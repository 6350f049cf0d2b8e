// Texels between decoded images and device surfaces: LoadSurfaceFromSurface, LoadSurfaceFromMemory
// and the helpers the other texture-file functions use.
#include <epoxy/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gfx/texture_files.h"

namespace gfx {

// Only these three device formats map; any other returns false and leaves *imageFormat unchanged,
// and ReadSurface, WriteSurface and LoadSurfaceFromMemory then answer D3DERR_INVALIDCALL.
bool ImageFormatOf(Format format, ImageFormat* imageFormat) {
    switch (format) {
    case D3DFMT_A8R8G8B8: *imageFormat = ImageFormat::A8R8G8B8; return true;
    case D3DFMT_X8R8G8B8: *imageFormat = ImageFormat::X8R8G8B8; return true;
    case D3DFMT_L8: *imageFormat = ImageFormat::L8; return true;
    default: return false;
    }
}

// The ImageFormat's numeric value is reused as the device format with no table, so this inverts
// ImageFormatOf only while each ImageFormat enumerator holds its Format's number.
Format DeviceFormatOf(ImageFormat imageFormat) { return static_cast<Format>(static_cast<DWORD>(imageFormat)); }

namespace {

// It is per thread, so an error logged on one thread does not replace what GetLastTextureFileError
// returns on another.
thread_local std::string lastTextureFileError;

}  // namespace

void LogTextureFileError(const char* what, const char* name, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", what, name ? name : "(null)", reason.c_str());
    lastTextureFileError = reason;
}

// The pointer belongs to this thread's string; the next LogTextureFileError on the same thread
// reassigns it and may invalidate the pointer, so a caller that keeps the text must copy it.
const char* GetLastTextureFileError() {
    return lastTextureFileError.c_str();
}

namespace {

// Right and bottom are exclusive. On a 256x256 surface {0,0,256,256} passes and {0,0,257,256}
// fails; an empty rectangle such as {10,0,10,5} fails too.
bool RectInside(const RECT& r, UINT width, UINT height) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           r.right <= static_cast<LONG>(width) && r.bottom <= static_cast<LONG>(height);
}

// A null rectangle stands for the whole surface, so callers check a single RECT either way.
RECT WholeOr(const RECT* rect, UINT width, UINT height) {
    return rect ? *rect : RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
}

// A render target lives only in OpenGL: read it through a framebuffer of our own, leaving the
// device's bindings as they were.
HRESULT ReadRenderTarget(Surface* surface, const RECT& r, ImageLevel* level) {
    // Without a current OpenGL context no framebuffer can be made, so the read fails before any GL
    // state is touched.
    if (!SDL_GL_GetCurrentContext()) return D3DERR_INVALIDCALL;
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    surface->Attach(GL_READ_FRAMEBUFFER);
    const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        GLint alignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        // Pack alignment 1 makes glReadPixels write rows back to back, matching the tightly packed
        // level->pixels; the caller's alignment is put back straight after.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(r.left, r.top, static_cast<GLsizei>(level->width), static_cast<GLsizei>(level->height),
                     GL_BGRA, GL_UNSIGNED_BYTE, level->pixels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &framebuffer);
    // The earlier read-framebuffer binding was restored above on both paths; when the framebuffer
    // is incomplete nothing is read, and the pixels ReadSurface zero-filled stay as they are.
    return complete ? D3D_OK : D3DERR_INVALIDCALL;
}

}  // namespace

HRESULT ReadSurface(Surface* surface, const RECT* rect, ImageLevel* level, ImageFormat* format) {
    SurfaceDesc desc{};
    if (!surface || FAILED(surface->GetDesc(&desc)) || !ImageFormatOf(desc.Format, format))
        return D3DERR_INVALIDCALL;
    const RECT r = WholeOr(rect, desc.Width, desc.Height);
    if (!RectInside(r, desc.Width, desc.Height)) return D3DERR_INVALIDCALL;
    level->width = static_cast<UINT>(r.right - r.left);
    level->height = static_cast<UINT>(r.bottom - r.top);
    // The level is sized from the rectangle, not from the surface: a 16x8 rectangle gives 8 rows
    // of 16 * BytesPerTexel bytes, all zero before any read.
    const size_t rowBytes = size_t{level->width} * BytesPerTexel(*format);
    level->pixels.assign(rowBytes * level->height, 0);
    if (surface->IsRenderTarget()) {
        // glReadPixels below writes four BGRA bytes per texel, which an L8 level of one byte per
        // texel could not hold, so render targets of that format are refused.
        if (*format == ImageFormat::L8) return D3DERR_INVALIDCALL;
        return ReadRenderTarget(surface, r, level);
    }
    LockedRect locked{};
    // ReadSurface treats pBits as the rectangle's top-left texel and copies row by row, because
    // Pitch can be wider than one row of the rectangle.
    const HRESULT hr = surface->LockRect(&locked, &r, D3DLOCK_READONLY);
    if (FAILED(hr)) return hr;
    for (size_t y = 0; y < level->height; ++y)
        std::memcpy(&level->pixels[y * rowBytes], static_cast<const BYTE*>(locked.pBits) + y * size_t(locked.Pitch),
                    rowBytes);
    surface->UnlockRect();
    return D3D_OK;
}

HRESULT WriteSurface(Surface* surface, const RECT* rect, const ImageLevel& level, ImageFormat format) {
    SurfaceDesc desc{};
    ImageFormat target;
    if (!surface || FAILED(surface->GetDesc(&desc)) || !ImageFormatOf(desc.Format, &target))
        return D3DERR_INVALIDCALL;
    const RECT r = WholeOr(rect, desc.Width, desc.Height);
    if (!RectInside(r, desc.Width, desc.Height) || static_cast<UINT>(r.right - r.left) != level.width ||
        static_cast<UINT>(r.bottom - r.top) != level.height)
        return D3DERR_INVALIDCALL;
    // Conversion happens before the lock, so the surface stays locked only for the copy; when the
    // formats already match, texels refers to the caller's level and nothing is copied beforehand.
    ImageLevel converted;
    if (format != target) converted = ConvertLevel(level, format, target);
    const ImageLevel& texels = format != target ? converted : level;
    LockedRect locked{};
    const HRESULT hr = surface->LockRect(&locked, &r, 0);
    if (FAILED(hr)) return hr;
    const size_t rowBytes = size_t{level.width} * BytesPerTexel(target);
    for (size_t y = 0; y < level.height; ++y)
        std::memcpy(static_cast<BYTE*>(locked.pBits) + y * size_t(locked.Pitch), &texels.pixels[y * rowBytes],
                    rowBytes);
    surface->UnlockRect();
    return D3D_OK;
}

HRESULT LoadSurfaceFromImage(Surface* destination, const RECT* destinationRect, const ImageLevel& level,
                             ImageFormat format, DWORD filter, D3DCOLOR colorKey) {
    SurfaceDesc desc{};
    if (!destination || FAILED(destination->GetDesc(&desc))) return D3DERR_INVALIDCALL;
    const RECT r = WholeOr(destinationRect, desc.Width, desc.Height);
    if (!RectInside(r, desc.Width, desc.Height)) return D3DERR_INVALIDCALL;
    const UINT width = static_cast<UINT>(r.right - r.left), height = static_cast<UINT>(r.bottom - r.top);
    // A colour key of 0 means no keying. With no key and matching sizes the image goes straight to
    // WriteSurface, which still converts formats.
    if (colorKey == 0 && width == level.width && height == level.height)
        return WriteSurface(destination, &r, level, format);
    ImageLevel source = level;
    if (colorKey != 0) {
        // Keying works on A8R8G8B8 texels, so the image is converted first and format is updated
        // to match before ApplyColorKey and any resize.
        source = ConvertLevel(level, format, ImageFormat::A8R8G8B8);
        format = ImageFormat::A8R8G8B8;
        ApplyColorKey(&source, colorKey);
    }
    if (width != source.width || height != source.height) {
        // The low byte of filter picks the sampling kind: NONE or POINT mean nearest, and any
        // other kind passes true as ResizeLevel's last argument. A 64x64 image going into a 128x32
        // rectangle is resized; into a 64x64 rectangle it is not.
        const DWORD kind = filter & 0xFF;
        const bool nearest = kind == D3DX_FILTER_NONE || kind == D3DX_FILTER_POINT;
        source = ResizeLevel(source, format, width, height, !nearest);
    }
    return WriteSurface(destination, &r, source, format);
}

// Both palettes are ignored. The source rectangle is read into memory, then placed like any
// decoded image, and a failure in either step logs the same message.
HRESULT LoadSurfaceFromSurface(Surface* destination, const PALETTEENTRY* /*destinationPalette*/,
                               const RECT* destinationRect, Surface* source, const PALETTEENTRY* /*sourcePalette*/,
                               const RECT* sourceRect, DWORD filter, D3DCOLOR colorKey) {
    ImageLevel level;
    ImageFormat format;
    HRESULT hr = ReadSurface(source, sourceRect, &level, &format);
    if (SUCCEEDED(hr)) hr = LoadSurfaceFromImage(destination, destinationRect, level, format, filter, colorKey);
    if (FAILED(hr)) LogTextureFileError("LoadSurfaceFromSurface", "surface", "unsupported format, bad rectangle or a surface that cannot be locked");
    return hr;
}

HRESULT LoadSurfaceFromMemory(Surface* destination, const PALETTEENTRY* /*destinationPalette*/,
                              const RECT* destinationRect, const void* sourceMemory, Format sourceFormat,
                              UINT sourcePitch, const PALETTEENTRY* /*sourcePalette*/, const RECT* sourceRect,
                              DWORD filter, D3DCOLOR colorKey) {
    ImageFormat format = ImageFormat::A8R8G8B8;
    // A32B32G32R32F is the one source format accepted beyond ImageFormatOf's three; its texels
    // become A8R8G8B8 bytes, so format keeps its A8R8G8B8 default.
    const bool floats = sourceFormat == D3DFMT_A32B32G32R32F;
    if (!sourceMemory || !sourceRect || sourceRect->left < 0 || sourceRect->top < 0 ||
        sourceRect->left >= sourceRect->right || sourceRect->top >= sourceRect->bottom ||
        (!floats && !ImageFormatOf(sourceFormat, &format))) {
        LogTextureFileError("LoadSurfaceFromMemory", "memory", "unsupported format or bad rectangle");
        return D3DERR_INVALIDCALL;
    }
    const size_t sourceTexel = floats ? 16 : BytesPerTexel(format);
    ImageLevel level;
    level.width = static_cast<UINT>(sourceRect->right - sourceRect->left);
    level.height = static_cast<UINT>(sourceRect->bottom - sourceRect->top);
    const size_t rowBytes = size_t{level.width} * BytesPerTexel(format);
    level.pixels.resize(rowBytes * level.height);
    const auto* base = static_cast<const BYTE*>(sourceMemory);
    for (size_t y = 0; y < level.height; ++y) {
        // With top 2, left 3, a pitch of 64 and a 4-byte texel, row y starts at base + (2 + y) *
        // 64 + 12.
        const BYTE* row = base + (size_t(sourceRect->top) + y) * sourcePitch + size_t(sourceRect->left) * sourceTexel;
        if (!floats) {
            std::memcpy(&level.pixels[y * rowBytes], row, rowBytes);
            continue;
        }
        for (size_t x = 0; x < level.width; ++x) {
            float rgba[4];
            std::memcpy(rgba, row + x * 16, sizeof rgba);
            BYTE* dst = &level.pixels[y * rowBytes + x * 4];
            const int order[4] = {2, 1, 0, 3};  // B, G, R, A from R, G, B, A
            for (int k = 0; k < 4; ++k) {
                const float v = rgba[order[k]];
                // Each channel is clamped to at most 1 and rounded: 0.5 gives 128 (127.5 + 0.5,
                // truncated), 1.5 gives 255 and -0.2 gives 0.
                dst[k] = v >= 0.0f ? static_cast<BYTE>(std::min(v, 1.0f) * 255.0f + 0.5f) : 0;  // NaN reads 0
            }
        }
    }
    const HRESULT hr = LoadSurfaceFromImage(destination, destinationRect, level, format, filter, colorKey);
    if (FAILED(hr)) LogTextureFileError("LoadSurfaceFromMemory", "memory", "the destination cannot take the texels");
    return hr;
}

}  // namespace gfx
