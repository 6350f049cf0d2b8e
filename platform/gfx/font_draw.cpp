// Laying out and drawing text: one quad per visible glyph, cut to the rectangle on the CPU, all
// drawn in one call with the device's states saved around it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/font_internal.h"
#include "platform/gfx/state_values.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/vertex_declaration.h"

namespace gfx {

namespace {

// Matches kTextFvf in order: a pre-transformed position with rhw 1, so x and y are screen pixels,
// then a diffuse colour and one texture coordinate pair.
struct TextVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kTextFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct StateValue {
    DWORD state;
    DWORD value;
};

// Each state here is read, overwritten and restored by TextStates; the saved arrays take their
// sizes from these tables, so an added entry is saved and restored with no other change.
constexpr StateValue kRenderStates[] = {
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_ZWRITEENABLE, FALSE},
    {D3DRS_ALPHABLENDENABLE, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
    {D3DRS_ALPHATESTENABLE, FALSE},
    {D3DRS_CULLMODE, D3DCULL_NONE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_LIGHTING, FALSE},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_STENCILENABLE, FALSE},
    {D3DRS_SCISSORTESTENABLE, FALSE},
    {D3DRS_SRGBWRITEENABLE, FALSE},
    {D3DRS_COLORWRITEENABLE, 0xF},
};

// Texture times diffuse for both colour and alpha: atlas texels are white with coverage in alpha,
// so the result is the text colour with alpha scaled by coverage.
constexpr StateValue kStageZeroStates[] = {
    {D3DTSS_COLOROP, D3DTOP_MODULATE},      {D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {D3DTSS_COLORARG2, D3DTA_DIFFUSE},      {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},      {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {D3DTSS_TEXCOORDINDEX, 0},              {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
};

// Disabling stage 1 ends the cascade after stage 0.
constexpr StateValue kStageOneStates[] = {
    {D3DTSS_COLOROP, D3DTOP_DISABLE},
    {D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};

// Point filtering with clamping samples the atlas texel for texel, since quads sit on whole pixels
// matching the glyph bitmaps.
constexpr StateValue kSamplerStates[] = {
    {D3DSAMP_MINFILTER, D3DTEXF_POINT}, {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
    {D3DSAMP_MIPFILTER, D3DTEXF_NONE},  {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
    {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP}, {D3DSAMP_SRGBTEXTURE, FALSE},
};

template <size_t N>
using Saved = std::array<DWORD, N>;

// Sets the text states, keeping what was there, and puts it all back when it goes.
class TextStates {
public:
    // Each state is read before it is set, so the saved value is the caller's.
    TextStates(Device* device, Texture* atlas) : device_(device) {
        for (size_t i = 0; i < std::size(kRenderStates); ++i) {
            device->GetRenderState(kRenderStates[i].state, &render_[i]);
            device->SetRenderState(kRenderStates[i].state, kRenderStates[i].value);
        }
        for (size_t i = 0; i < std::size(kStageZeroStates); ++i) {
            device->GetTextureStageState(0, kStageZeroStates[i].state, &stageZero_[i]);
            device->SetTextureStageState(0, kStageZeroStates[i].state, kStageZeroStates[i].value);
        }
        for (size_t i = 0; i < std::size(kStageOneStates); ++i) {
            device->GetTextureStageState(1, kStageOneStates[i].state, &stageOne_[i]);
            device->SetTextureStageState(1, kStageOneStates[i].state, kStageOneStates[i].value);
        }
        for (size_t i = 0; i < std::size(kSamplerStates); ++i) {
            device->GetSamplerState(0, kSamplerStates[i].state, &sampler_[i]);
            device->SetSamplerState(0, kSamplerStates[i].state, kSamplerStates[i].value);
        }
        // The objects these getters return are released in the destructor, after they are set
        // back.
        device->GetTexture(0, &texture_);
        device->GetFVF(&fvf_);
        device->GetVertexDeclaration(&declaration_);
        device->GetStreamSource(0, &stream_, &streamOffset_, &streamStride_);
        program_ = device->GetDrawProgram();
        device->SetTexture(0, atlas);
        device->SetFVF(kTextFvf);
        // A null draw program sends the draw through the fixed-function program.
        device->SetDrawProgram(nullptr);
    }

    // Runs when DrawText's scope ends, whether the draw succeeded or failed.
    ~TextStates() {
        for (size_t i = 0; i < std::size(kRenderStates); ++i)
            device_->SetRenderState(kRenderStates[i].state, render_[i]);
        for (size_t i = 0; i < std::size(kStageZeroStates); ++i)
            device_->SetTextureStageState(0, kStageZeroStates[i].state, stageZero_[i]);
        for (size_t i = 0; i < std::size(kStageOneStates); ++i)
            device_->SetTextureStageState(1, kStageOneStates[i].state, stageOne_[i]);
        for (size_t i = 0; i < std::size(kSamplerStates); ++i)
            device_->SetSamplerState(0, kSamplerStates[i].state, sampler_[i]);
        // The texture is set back on the device before the saved reference is released.
        device_->SetTexture(0, texture_);
        SafeRelease(texture_);
        // A saved declaration takes precedence; the FVF is restored only when there was none.
        if (declaration_) device_->SetVertexDeclaration(declaration_);
        else device_->SetFVF(fvf_);
        SafeRelease(declaration_);
        device_->SetStreamSource(0, stream_, streamOffset_, streamStride_);
        SafeRelease(stream_);
        device_->SetDrawProgram(program_);
    }

    TextStates(const TextStates&) = delete;
    TextStates& operator=(const TextStates&) = delete;

private:
    Device* device_;
    Saved<std::size(kRenderStates)> render_{};
    Saved<std::size(kStageZeroStates)> stageZero_{};
    Saved<std::size(kStageOneStates)> stageOne_{};
    Saved<std::size(kSamplerStates)> sampler_{};
    BaseTexture* texture_ = nullptr;
    DWORD fvf_ = 0;
    VertexDeclaration* declaration_ = nullptr;
    VertexBuffer* stream_ = nullptr;
    UINT streamOffset_ = 0;
    UINT streamStride_ = 0;
    DrawProgram* program_ = nullptr;
};

// Appends the part of a glyph's quad inside the clip rectangle (or all of it when clip is null).
// Positions are 64-bit so that text placed near the ends of int cannot overflow.
void AddQuad(const GlyphAtlas& atlas, const Glyph& glyph, long long x, long long y, const RECT* clip,
             D3DCOLOR color, std::vector<TextVertex>* vertices) {
    // The quad in screen pixels before clipping is the size of the glyph bitmap.
    long long left = x, top = y, right = x + glyph.width, bottom = y + glyph.height;
    if (clip) {
        left = std::max<long long>(left, clip->left);
        top = std::max<long long>(top, clip->top);
        right = std::min<long long>(right, clip->right);
        bottom = std::min<long long>(bottom, clip->bottom);
    }
    // Quads clipped away entirely add nothing.
    if (left >= right || top >= bottom) return;
    const float width = static_cast<float>(atlas.textureWidth), height = static_cast<float>(atlas.textureHeight);
    // Texture coordinates shift by as much as the edges were clipped, so a cut glyph is cropped
    // rather than squeezed: a 10-pixel glyph at x = 95 clipped at 100 samples only its first 5
    // texel columns.
    const float u0 = static_cast<float>(glyph.atlasX + (left - x)) / width;
    const float u1 = static_cast<float>(glyph.atlasX + (right - x)) / width;
    const float v0 = static_cast<float>(glyph.atlasY + (top - y)) / height;
    const float v1 = static_cast<float>(glyph.atlasY + (bottom - y)) / height;
    const float l = static_cast<float>(left), t = static_cast<float>(top);
    const float r = static_cast<float>(right), b = static_cast<float>(bottom);
    const TextVertex corners[4] = {
        {l, t, 0.0f, 1.0f, color, u0, v0},
        {r, t, 0.0f, 1.0f, color, u1, v0},
        {l, b, 0.0f, 1.0f, color, u0, v1},
        {r, b, 0.0f, 1.0f, color, u1, v1},
    };
    // Two triangles, 0-1-2 and 2-1-3, give six vertices per quad for the triangle list.
    for (int index : {0, 1, 2, 2, 1, 3}) vertices->push_back(corners[index]);
}

}  // namespace

INT Font::DrawText(Sprite* sprite, const char* text, INT count, RECT* rect, DWORD format, D3DCOLOR color) {
    // Only a null sprite is accepted; a null text or rect, or a count below -1, returns 0 with
    // nothing drawn.
    if (sprite || !text || !rect || count < -1) return 0;
    // strnlen also stops at an earlier zero, so a count is an upper bound.
    const size_t length = count == -1 ? std::strlen(text) : strnlen(text, static_cast<size_t>(count));

    // Lines break at '\n'; every other code advances by its glyph.
    const GlyphAtlas& atlas = *atlas_;
    const bool measureOnly = (format & DT_CALCRECT) != 0;
    // With DT_NOCLIP the clip is null and AddQuad keeps whole quads.
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    std::vector<TextVertex> vertices;
    // Starts at 1, so empty text still measures one line.
    int lines = 1;
    // penX is the pen offset from rect's left on the current line; widest keeps the longest line
    // for DT_CALCRECT.
    long long widest = 0, penX = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        if (code == '\n') {
            ++lines;
            penX = 0;
            continue;
        }
        const Glyph& glyph = atlas.glyphs[code];
        // Glyphs without a bitmap, such as spaces, only move the pen.
        if (!measureOnly && glyph.width > 0) {
            // Baseline of the current line: top 10, second line, line height 20 and ascent 16 give
            // 10 + 20 + 16 = 46, and a glyph whose top is 12 above it starts at y = 34.
            const long long baseline = static_cast<long long>(rect->top) + (lines - 1) * atlas.lineHeight + atlas.ascent;
            AddQuad(atlas, glyph, rect->left + penX + glyph.left, baseline - glyph.top, clip, color, &vertices);
        }
        penX += glyph.advance;
        widest = std::max(widest, penX);
    }
    // Three lines at 20 pixels give 60, counted from line breaks whether or not anything is drawn.
    const int height = lines * atlas.lineHeight;
    if (measureOnly) {
        // Right and bottom are capped at INT32_MAX so a rectangle near the end of int does not
        // wrap.
        rect->right = static_cast<LONG>(std::min<long long>(rect->left + widest, INT32_MAX));
        rect->bottom = static_cast<LONG>(std::min<long long>(static_cast<long long>(rect->top) + height, INT32_MAX));
        return height;
    }
    // When every glyph was blank or clipped away, nothing is drawn and no state is touched.
    if (!vertices.empty()) {
        // Scoped so the states are restored before either return below.
        TextStates states(device_, atlas.texture);
        // Each quad adds six vertices, so size / 3 is the triangle count.
        if (FAILED(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3),
                                            vertices.data(), sizeof(TextVertex))))
            return 0;
    }
    return height;
}

}  // namespace gfx
