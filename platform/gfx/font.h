// Fonts: text drawn as real glyphs. A font is made from a description (height, width, weight,
// italic, face name); the face name is resolved through fontconfig, so Windows names find their
// metric-compatible faces, and an unknown name falls back to the default sans face. Character
// codes 0-255 are Windows-1252. The 256 glyphs are rasterised with FreeType into one texture when
// the font is made, so drawing never rasterises.
//
// DrawText draws screen-aligned quads through the fixed-function program with its own states
// (blending, no depth, stage 0 modulating the glyph coverage by the colour) and restores every
// state, texture, stream and draw program it touched.
#pragma once

#include "platform/gfx/types.h"
#include "platform/gfx/unknown.h"

namespace gfx {

class Device;
class Texture;
struct GlyphAtlas;

// Weights.
constexpr UINT FW_DONTCARE = 0;
constexpr UINT FW_THIN = 100;
constexpr UINT FW_EXTRALIGHT = 200;
constexpr UINT FW_LIGHT = 300;
constexpr UINT FW_NORMAL = 400;
constexpr UINT FW_MEDIUM = 500;
constexpr UINT FW_SEMIBOLD = 600;
constexpr UINT FW_BOLD = 700;
constexpr UINT FW_EXTRABOLD = 800;
constexpr UINT FW_HEAVY = 900;

// Description bytes kept as given; glyphs are always Windows-1252, outlines, anti-aliased.
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_DONTCARE = 0;

constexpr int LF_FACESIZE = 32;

// DrawText formats: text starts at the rectangle's top-left corner and lines break at '\n'.
constexpr DWORD DT_TOP = 0x000;
constexpr DWORD DT_LEFT = 0x000;
constexpr DWORD DT_NOCLIP = 0x100;    // draw beyond the rectangle
constexpr DWORD DT_CALCRECT = 0x400;  // draw nothing; set the rectangle's right and bottom

// Height > 0: the character cell (ascent + descent) in pixels; < 0: the em size; 0: 16-pixel
// cells. Width 0 keeps the face's own proportions, otherwise the average character width.
struct FontDesc {
    INT Height;
    UINT Width;
    UINT Weight;
    UINT MipLevels;
    BOOL Italic;
    BYTE CharSet;
    BYTE OutputPrecision;
    BYTE Quality;
    BYTE PitchAndFamily;
    char FaceName[LF_FACESIZE];
};

// No sprite objects exist in this layer: DrawText takes null and batches its own quads.
class Sprite;

class Font : public Unknown {
public:
    HRESULT GetDevice(Device** device);
    // The description as made; Height and Width hold the pixel sizes in use when they were 0.
    HRESULT GetDesc(FontDesc* desc);
    // Every glyph is resident from creation; these check their arguments and succeed.
    HRESULT PreloadCharacters(UINT first, UINT last);
    HRESULT PreloadText(const char* text, INT count);
    // Draws count characters (-1: up to the terminating zero) into rect in colour; returns the
    // height of the text in pixels, 0 on failure. Parts outside rect are cut unless DT_NOCLIP.
    INT DrawText(Sprite* sprite, const char* text, INT count, RECT* rect, DWORD format,
                 D3DCOLOR color);
    HRESULT OnLostDevice() { return D3D_OK; }
    HRESULT OnResetDevice() { return D3D_OK; }

    // The file fontconfig chose for the face name (for logs and tests).
    const char* FaceFile() const;

private:
    friend HRESULT CreateFontIndirect(Device*, const FontDesc*, Font**);
    Font(Device* device, const FontDesc& desc, GlyphAtlas* atlas);
    ~Font() override;

    Device* device_;
    FontDesc desc_;
    GlyphAtlas* atlas_;
};

// D3DERR_INVALIDCALL for null arguments, E_FAIL when no face can be loaded, E_OUTOFMEMORY when
// the glyphs do not fit a texture.
HRESULT CreateFontIndirect(Device* device, const FontDesc* desc, Font** font);
HRESULT CreateFont(Device* device, INT height, UINT width, UINT weight, UINT mipLevels, BOOL italic,
                   DWORD charSet, DWORD outputPrecision, DWORD quality, DWORD pitchAndFamily,
                   const char* faceName, Font** font);

}  // namespace gfx
