// The 256 glyphs of a font rasterised by FreeType and packed into one texture.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/font_internal.h"
#include "platform/gfx/texture.h"

namespace gfx {

namespace {

// Cell height used when the description gives Height 0.
constexpr int kDefaultCellHeight = 16;
constexpr int kLargestSize = 2048;  // pixels, for the cell height and the average width
constexpr UINT kLargestTexture = 4096;

// One glyph's coverage, row-major without padding: width bytes per row, one byte (0-255) per
// pixel.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<unsigned char> coverage;
};

// Vertical metrics in font units as the Windows tables give them.
void CellMetrics(FT_Face face, double* ascent, double* descent) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Prefers the OS/2 Windows ascent and descent so cell heights match what Windows reports, then
    // the face's ascender and descender (the descender is negative, hence the negation), and
    // finally an 80/20 split of the em.
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        *ascent = os2->usWinAscent;
        *descent = os2->usWinDescent;
    } else if (face->ascender - face->descender > 0) {
        *ascent = face->ascender;
        *descent = -face->descender;
    } else {
        *ascent = 0.8 * face->units_per_EM;
        *descent = 0.2 * face->units_per_EM;
    }
}

double AverageWidthUnits(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Half the em stands in when the OS/2 table is missing or gives no average width.
    if (os2 && os2->xAvgCharWidth > 0) return os2->xAvgCharWidth;
    return 0.5 * face->units_per_EM;
}

// Smallest power of two not below value, e.g. 70 gives 128; 0 and 1 both give 1.
UINT PowerOfTwoAtLeast(UINT value) {
    UINT result = 1;
    while (result < value) result <<= 1;
    return result;
}

// Loads and renders one glyph; a glyph without outline or bitmap stays blank with its advance.
void RenderGlyph(FT_Face face, FT_UInt index, const ResolvedFace& resolved, Glyph* glyph, Bitmap* bitmap) {
    // FT_LOAD_NO_BITMAP skips embedded bitmap strikes, so every glyph comes from its outline and
    // can be slanted or emboldened.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return;
    FT_GlyphSlot slot = face->glyph;
    if (resolved.oblique) FT_GlyphSlot_Oblique(slot);
    // Synthesis runs before the advance is read, so a bold glyph's advance includes its widening.
    if (resolved.embolden) FT_GlyphSlot_Embolden(slot);
    // The advance is 26.6 fixed point; adding 32 before the shift rounds to the nearest pixel,
    // e.g. 650 (10.16 px) becomes 10.
    glyph->advance = static_cast<short>((slot->advance.x + 32) >> 6);
    // Returning here or below leaves the glyph with an advance but no bitmap, as for a space.
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& source = slot->bitmap;
    // Only 8-bit grey output is copied; other pixel modes leave the glyph blank.
    if (source.width == 0 || source.rows == 0 || source.pixel_mode != FT_PIXEL_MODE_GRAY) return;
    bitmap->width = static_cast<int>(source.width);
    bitmap->height = static_cast<int>(source.rows);
    bitmap->coverage.resize(static_cast<size_t>(bitmap->width) * static_cast<size_t>(bitmap->height));
    // Copied row by row because FreeType's pitch can differ from the width; the copy drops any
    // padding.
    for (int y = 0; y < bitmap->height; ++y)
        std::memcpy(&bitmap->coverage[static_cast<size_t>(y * bitmap->width)],
                    source.buffer + static_cast<ptrdiff_t>(y) * source.pitch, static_cast<size_t>(bitmap->width));
    glyph->width = static_cast<short>(bitmap->width);
    glyph->height = static_cast<short>(bitmap->height);
    glyph->left = static_cast<short>(slot->bitmap_left);
    glyph->top = static_cast<short>(slot->bitmap_top);
}

// Places the bitmaps in rows with a texel of space around each; false when they need a texture
// beyond the largest.
bool Pack(std::array<Glyph, 256>& glyphs, UINT* width, UINT* height) {
    size_t area = 0;
    UINT widest = 1;
    for (const Glyph& glyph : glyphs) {
        // Each glyph is charged one extra texel in both directions for the gap beside it.
        area += static_cast<size_t>(glyph.width + 1) * static_cast<size_t>(glyph.height + 1);
        widest = std::max(widest, static_cast<UINT>(glyph.width + 1));
    }
    *width = std::max({64u, PowerOfTwoAtLeast(static_cast<UINT>(std::sqrt(static_cast<double>(area)))),
                       PowerOfTwoAtLeast(widest + 1)});
    // The width above is the largest of 64, the power of two over the square root of the padded
    // area and the one over the widest glyph plus gaps: area 5000 and widest 20 give max(64, 128,
    // 32) = 128.
    if (*width > kLargestTexture) return false;
    // Placement starts at 1 so a blank texel row and column border the atlas.
    UINT x = 1, y = 1, rowHeight = 0;
    for (Glyph& glyph : glyphs) {
        // Glyphs without a bitmap take no space in the atlas.
        if (glyph.width == 0) continue;
        const UINT w = static_cast<UINT>(glyph.width), h = static_cast<UINT>(glyph.height);
        // Starts a new row when the glyph and its gap would pass the right edge; the width chosen
        // above lets any single glyph fit at x = 1.
        if (x + w + 1 > *width) {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        glyph.atlasX = static_cast<short>(x);
        glyph.atlasY = static_cast<short>(y);
        x += w + 1;
        rowHeight = std::max(rowHeight, h);
    }
    *height = PowerOfTwoAtLeast(std::max(64u, y + rowHeight + 1));
    return *height <= kLargestTexture;
}

HRESULT FillTexture(Device* device, GlyphAtlas* atlas, const std::array<Bitmap, 256>& bitmaps) {
    // A failure after this point leaves the texture in the atlas, which the atlas destructor
    // releases when BuildGlyphAtlas deletes it.
    HRESULT result = device->CreateTexture(atlas->textureWidth, atlas->textureHeight, 1, 0, D3DFMT_A8R8G8B8,
                                           D3DPOOL_MANAGED, &atlas->texture, nullptr);
    if (FAILED(result)) return result;
    LockedRect locked{};
    result = atlas->texture->LockRect(0, &locked, nullptr, 0);
    if (FAILED(result)) return result;
    auto* bytes = static_cast<BYTE*>(locked.pBits);
    for (UINT y = 0; y < atlas->textureHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bytes + static_cast<size_t>(y) * static_cast<size_t>(locked.Pitch));
        // Every texel starts white with zero alpha, so gaps and the space around glyphs are
        // transparent.
        std::fill(row, row + atlas->textureWidth, 0x00FFFFFFu);
    }
    for (size_t code = 0; code < bitmaps.size(); ++code) {
        const Glyph& glyph = atlas->glyphs[code];
        const Bitmap& bitmap = bitmaps[code];
        for (int y = 0; y < glyph.height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(
                bytes + static_cast<size_t>(glyph.atlasY + y) * static_cast<size_t>(locked.Pitch));
            for (int x = 0; x < glyph.width; ++x) {
                const uint32_t alpha = bitmap.coverage[static_cast<size_t>(y * bitmap.width + x)];
                // Coverage goes to alpha over white, so modulating by a vertex colour yields that
                // colour with the glyph's shape in alpha.
                row[glyph.atlasX + x] = alpha << 24 | 0x00FFFFFFu;
            }
        }
    }
    return atlas->texture->UnlockRect(0);
}

HRESULT Rasterise(Device* device, FT_Face face, const ResolvedFace& resolved, FontDesc* desc, GlyphAtlas* atlas) {
    // Written back into the description, so GetDesc reports 16.
    if (desc->Height == 0) desc->Height = kDefaultCellHeight;
    if (desc->Height > kLargestSize || desc->Height < -kLargestSize || desc->Width > kLargestSize)
        return D3DERR_INVALIDCALL;
    double ascentUnits = 0, descentUnits = 0;
    CellMetrics(face, &ascentUnits, &descentUnits);
    const double units = face->units_per_EM > 0 ? face->units_per_EM : 1000.0;
    // A positive Height is the whole cell, so the em is scaled by em over cell: Height 20 with
    // ascent 1800, descent 200 and 2048 units gives 20 × 2048 / 2000 = 20.48 px. A negative Height
    // is the em itself.
    const double emPixels = desc->Height > 0 ? desc->Height * units / (ascentUnits + descentUnits) : -desc->Height;
    const double averagePixels = AverageWidthUnits(face) * emPixels / units;
    // A requested Width stretches the em horizontally by Width over the natural average: with an
    // average of 10 px, Width 5 gives 20.48 × 5 / 10 = 10.24 px.
    const double emWidthPixels = desc->Width > 0 ? emPixels * desc->Width / std::max(averagePixels, 1.0) : emPixels;
    // Sizes go in as 26.6 fixed point at 72 dpi, so points equal pixels; 10.24 px becomes 655.
    if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(emWidthPixels * 64.0 + 0.5),
                         static_cast<FT_F26Dot6>(emPixels * 64.0 + 0.5), 72, 72) != 0)
        return E_FAIL;

    // With the numbers above, ascent is lround(1800 × 20.48 / 2048) = 18 pixels.
    atlas->ascent = static_cast<int>(std::lround(ascentUnits * emPixels / units));
    // A positive Height is the line height exactly; otherwise the line height is the rounded cell
    // height at the em size.
    atlas->lineHeight = desc->Height > 0 ? desc->Height
                                         : static_cast<int>(std::lround((ascentUnits + descentUnits) * emPixels / units));
    atlas->averageWidth = desc->Width > 0 ? static_cast<int>(desc->Width)
                                          : std::max(1, static_cast<int>(std::lround(averagePixels)));
    // Width 0 is replaced with the average width in use, which GetDesc then reports.
    if (desc->Width == 0) desc->Width = static_cast<UINT>(atlas->averageWidth);

    std::array<Bitmap, 256> bitmaps;
    for (int code = 0; code < 256; ++code) {
        const char32_t point = Cp1252ToUnicode(static_cast<unsigned char>(code));
        // Control codes and the page's undefined codes get no glyph rendered.
        if (point == 0) continue;
        // A character the face lacks maps to index 0, so the face's missing-glyph shape is drawn
        // for it.
        RenderGlyph(face, FT_Get_Char_Index(face, point), resolved, &atlas->glyphs[static_cast<size_t>(code)],
                    &bitmaps[static_cast<size_t>(code)]);
    }
    // Packing sets the atlas positions and the texture size that FillTexture then relies on.
    if (!Pack(atlas->glyphs, &atlas->textureWidth, &atlas->textureHeight)) return E_OUTOFMEMORY;
    return FillTexture(device, atlas, bitmaps);
}

}  // namespace

GlyphAtlas::~GlyphAtlas() {
    SafeRelease(texture);
}

HRESULT BuildGlyphAtlas(Device* device, FontDesc* desc, GlyphAtlas** atlas) {
    *atlas = nullptr;
    ResolvedFace resolved;
    // The face is resolved before FreeType starts, so this failure has nothing to clean up.
    if (!ResolveFontFace(*desc, &resolved)) {
        std::fprintf(stderr, "font: no face for \"%.31s\"\n", desc->FaceName);
        return E_FAIL;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return E_FAIL;
    FT_Face face = nullptr;
    HRESULT result = E_FAIL;
    // Handed out only on success; each failure path below deletes it, releasing any texture
    // already made.
    auto* made = new GlyphAtlas();
    made->faceFile = resolved.file;
    // resolved.index picks a face within a collection file.
    if (FT_New_Face(library, resolved.file.c_str(), resolved.index, &face) == 0) {
        result = Rasterise(device, face, resolved, desc, made);
        // The face and library live only while building; once the atlas exists, all glyphs are in
        // the texture.
        FT_Done_Face(face);
    } else {
        std::fprintf(stderr, "font: cannot read %s\n", resolved.file.c_str());
    }
    FT_Done_FreeType(library);
    if (FAILED(result)) {
        delete made;
        return result;
    }
    *atlas = made;
    return D3D_OK;
}

}  // namespace gfx
