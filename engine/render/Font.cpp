/*
 * Wraps one device font. SetDescription fills the description and Create builds the font from it,
 * so Create must run again after the description changes. DrawText draws a string in a box sized
 * from that description.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/render/GraphicsDevice.h"

namespace {

// Rectangle edges from positions that scripts give: kept inside int.
LONG Clamped(long long value) {
    return static_cast<LONG>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

Font::~Font() {
    gfx::SafeRelease(font);
}

void Font::SetDescription(int height, int width, int weight, int mipLevels, bool italic, const char* faceName) {
    description = gfx::FontDesc{};
    description.Height = height;
    description.Width = static_cast<UINT>(width);
    description.Weight = static_cast<UINT>(weight);
    description.MipLevels = static_cast<UINT>(mipLevels);
    description.Italic = italic ? TRUE : FALSE;
    description.CharSet = gfx::DEFAULT_CHARSET;
    description.OutputPrecision = gfx::OUT_TT_PRECIS;
    description.Quality = gfx::DEFAULT_QUALITY;
    description.PitchAndFamily = 0;
    // The description was zeroed above, so copying at most size-1 characters leaves the terminator
    // in place.
    if (faceName) std::strncpy(description.FaceName, faceName, sizeof description.FaceName - 1);
}

bool Font::Create() {
    // The old font is released first, even when creation then fails; the result is true only for
    // S_OK.
    gfx::SafeRelease(font);
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!device) return false;
    return gfx::CreateFontIndirect(device, &description, &font) == S_OK;
}

void Font::DrawText(const char* text, int x, int y, int red, int green, int blue, int alpha) {
    if (!font || !text) return;
    const long long length = static_cast<long long>(std::strlen(text));
    // The right edge is x plus Width for each character plus one spare: Width 8 and "abc" give x +
    // 32.
    RECT rect{x, y, Clamped(x + static_cast<long long>(description.Width) * (length + 1)),
              Clamped(static_cast<long long>(y) + description.Height)};
    // A width of 0 (the face's own) or an em height would give a rectangle that cuts every
    // glyph: measure the text instead.
    if (description.Width == 0 || description.Height <= 0) {
        rect.right = rect.left;
        rect.bottom = rect.top;
        // DT_CALCRECT only measures: it grows the empty rectangle at (x, y) to fit the text
        // without drawing it.
        font->DrawText(nullptr, text, -1, &rect, gfx::DT_CALCRECT, 0);
    }
    // Packed as ARGB. Each component is masked to its low byte, so red 300 becomes 44.
    const gfx::D3DCOLOR colour = static_cast<gfx::D3DCOLOR>(alpha & 0xFF) << 24 |
                                 static_cast<gfx::D3DCOLOR>(red & 0xFF) << 16 |
                                 static_cast<gfx::D3DCOLOR>(green & 0xFF) << 8 |
                                 static_cast<gfx::D3DCOLOR>(blue & 0xFF);
    font->DrawText(nullptr, text, -1, &rect, 0, colour);
}
