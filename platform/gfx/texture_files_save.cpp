// SaveTextureToFile: level 0 of a texture as a BMP file.
#include <cstdio>
#include <memory>

#include "platform/gfx/texture_files.h"
#include "platform/os/files.h"

namespace gfx {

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
    surface->Release();
    if (FAILED(hr)) {
        LogTextureFileError("SaveTextureToFile", path, "the texture's format or pool cannot be read");
        return hr;
    }
    const std::vector<BYTE> bytes = EncodeBmp(level, layout);
    std::unique_ptr<FILE, int (*)(FILE*)> file(os::OpenFile(path, "wb"), std::fclose);
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        LogTextureFileError("SaveTextureToFile", path, "cannot write the file");
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

}  // namespace gfx
