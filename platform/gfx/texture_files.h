// Moving decoded images in and out of device surfaces, shared by the texture-file functions.
#pragma once

#include "platform/gfx/d3dx.h"

namespace gfx {

// The image layout that stores a device format, for the three formats these functions convert.
bool ImageFormatOf(Format format, ImageFormat* imageFormat);
Format DeviceFormatOf(ImageFormat imageFormat);

// Reads a rectangle (null: whole) of a lockable surface, or of a render target through OpenGL.
HRESULT ReadSurface(Surface* surface, const RECT* rect, ImageLevel* level, ImageFormat* format);
// Writes texels into a rectangle (null: whole) of a lockable surface of the same size as the
// rectangle, converting to the surface's format.
HRESULT WriteSurface(Surface* surface, const RECT* rect, const ImageLevel& level, ImageFormat format);

// Copies an image into a rectangle, scaled to its size with the D3DX filter's choice of sampling.
HRESULT LoadSurfaceFromImage(Surface* destination, const RECT* destinationRect, const ImageLevel& level,
                             ImageFormat format, DWORD filter, D3DCOLOR colorKey);

// One line on stderr: "<what>: <name>: <reason>"; the reason is kept for GetLastTextureFileError.
void LogTextureFileError(const char* what, const char* name, const std::string& reason);

}  // namespace gfx
