/*
 * Creates fonts and answers queries about them. CreateFont copies its loose arguments into a
 * zeroed FontDesc and passes it to CreateFontIndirect. That function terminates the face name and
 * has BuildGlyphAtlas make the glyph texture, which may fill in the sizes; only then does it
 * construct the Font. A font holds a device reference and owns its atlas, giving up both in its
 * destructor.
 */
#include "platform/gfx/font.h"

#include <cstring>

#include "platform/gfx/device.h"
#include "platform/gfx/font_internal.h"

namespace gfx {

Font::Font(Device* device, const FontDesc& desc, GlyphAtlas* atlas) : device_(device), desc_(desc), atlas_(atlas) {
    // Balanced by the Release in the destructor, so the device stays alive while any font made on
    // it exists.
    device_->AddRef();
}

Font::~Font() {
    // Deleting the atlas also releases its glyph texture.
    delete atlas_;
    device_->Release();
}

HRESULT Font::GetDevice(Device** device) {
    if (!device) return D3DERR_INVALIDCALL;
    // The caller receives a counted reference and must release it.
    device_->AddRef();
    *device = device_;
    return D3D_OK;
}

HRESULT Font::GetDesc(FontDesc* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return D3D_OK;
}

HRESULT Font::PreloadCharacters(UINT first, UINT last) {
    return first <= last ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Font::PreloadText(const char* text, INT count) {
    return text && count >= -1 ? D3D_OK : D3DERR_INVALIDCALL;
}

const char* Font::FaceFile() const {
    return atlas_->faceFile.c_str();
}

HRESULT CreateFontIndirect(Device* device, const FontDesc* desc, Font** font) {
    if (!device || !desc || !font) return D3DERR_INVALIDCALL;
    *font = nullptr;
    FontDesc made = *desc;
    // Forces a terminator so a name filling all 32 bytes stays a valid string.
    made.FaceName[LF_FACESIZE - 1] = '\0';
    GlyphAtlas* atlas = nullptr;
    // The builder may rewrite made, turning Height 0 into 16 and Width 0 into the average width;
    // the Font keeps that copy, and GetDesc returns it.
    const HRESULT result = BuildGlyphAtlas(device, &made, &atlas);
    if (FAILED(result)) return result;
    *font = new Font(device, made, atlas);
    return D3D_OK;
}

HRESULT CreateFont(Device* device, INT height, UINT width, UINT weight, UINT mipLevels, BOOL italic,
                   DWORD charSet, DWORD outputPrecision, DWORD quality, DWORD pitchAndFamily,
                   const char* faceName, Font** font) {
    FontDesc desc{};
    desc.Height = height;
    desc.Width = width;
    desc.Weight = weight;
    desc.MipLevels = mipLevels;
    desc.Italic = italic;
    desc.CharSet = static_cast<BYTE>(charSet);
    desc.OutputPrecision = static_cast<BYTE>(outputPrecision);
    desc.Quality = static_cast<BYTE>(quality);
    desc.PitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // At most 31 bytes are copied into a zeroed description, so a longer name is cut but stays
    // terminated.
    if (faceName) std::strncpy(desc.FaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(device, &desc, font);
}

}  // namespace gfx
