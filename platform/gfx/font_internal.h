// Inside the font module: the face a description resolves to, the code page, and the glyph
// atlas that a font draws from.
#pragma once

#include <array>
#include <string>

#include "platform/gfx/font.h"

namespace gfx {

// The face file fontconfig picked for a description, and what the renderer must add because the
// file lacks it (a bold or italic request answered by a regular face).
struct ResolvedFace {
    std::string file;
    int index = 0;
    bool embolden = false;
    bool oblique = false;
};

// False when neither fontconfig nor the fallback files give a face.
bool ResolveFontFace(const FontDesc& desc, ResolvedFace* face);

// Unicode code point of a Windows-1252 byte; 0 for the codes the page leaves undefined and for
// the control codes, which have no glyph.
char32_t Cp1252ToUnicode(unsigned char code);

struct Glyph {
    short atlasX = 0, atlasY = 0;  // top-left texel in the atlas
    short width = 0, height = 0;   // bitmap size; 0 for blanks
    short left = 0, top = 0;       // bitmap offset from the pen, top measured up from the baseline
    short advance = 0;             // pen step in pixels
};

struct GlyphAtlas {
    ~GlyphAtlas();
    Texture* texture = nullptr;  // A8R8G8B8, white with the coverage in alpha
    UINT textureWidth = 0, textureHeight = 0;
    std::array<Glyph, 256> glyphs{};
    int ascent = 0;      // baseline below the top of a line
    int lineHeight = 0;  // cell height
    int averageWidth = 0;
    std::string faceFile;
};

// Rasterises the 256 glyphs of the description's face; fills in the pixel Height and Width that
// were left 0. Results as CreateFontIndirect's.
HRESULT BuildGlyphAtlas(Device* device, FontDesc* desc, GlyphAtlas** atlas);

}  // namespace gfx
