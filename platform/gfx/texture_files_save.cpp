// SaveTextureToFile: level 0 of a texture as a BMP file.
#include <string>
#include <string_view>

#include "platform/gfx/texture_files.h"
#include "platform/os/files.h"

namespace gfx {

// Only the level Surface::OfTexture(texture, 0, 0) returns is saved, and the palette argument is
// ignored; every failure except a null path or texture is also logged through LogTextureFileError.
HRESULT SaveTextureToFile(const char* path, ImageFileFormat format, BaseTexture* texture,
                          const PALETTEENTRY* /*palette*/) {
    if (!path || !texture) return D3DERR_INVALIDCALL;
    if (format != D3DXIFF_BMP) {
        LogTextureFileError("SaveTextureToFile", path, "only BMP files are written");
        return D3DERR_INVALIDCALL;
    }
    if (texture->GetType() == D3DRTYPE_VOLUMETEXTURE) {
        LogTextureFileError("SaveTextureToFile", path, "volume textures are not saved");
        return D3DERR_INVALIDCALL;
    }
    Surface* surface = Surface::OfTexture(texture, 0, 0);
    ImageLevel level;
    ImageFormat layout;
    const HRESULT hr = ReadSurface(surface, nullptr, &level, &layout);
    // The surface is released before the result is checked, so the failing path and the succeeding
    // path each drop it exactly once.
    surface->Release();
    if (FAILED(hr)) {
        LogTextureFileError("SaveTextureToFile", path, "the texture's format or pool cannot be read");
        return hr;
    }
    // EncodeBmp gets the layout ReadSurface reported, which is one of the three formats
    // ImageFormatOf accepts.
    const std::vector<BYTE> bytes = EncodeBmp(level, layout);
    // Written whole or not at all: a failed save keeps the picture that was there.
    if (!os::ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        LogTextureFileError("SaveTextureToFile", path, std::string("cannot write the file: ") + os::GetLastFileError());
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

}  // namespace gfx
