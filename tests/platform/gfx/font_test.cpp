// Fonts on the real device: text drawn as glyphs, read back from the render target.
#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/font.h"
#include "tests/platform/gfx/device_test_support.h"

namespace {

using gfxtest::kHeight;
using gfxtest::kWidth;

// The fixture holds at most one font at a time. Each Make call releases the previous font before
// creating the next.
class FontTest : public gfxtest::DeviceTest {
public:
    // The font is released before the base class's teardown runs.
    void TearDown() override {
        gfx::SafeRelease(font);
        DeviceTest::TearDown();
    }

    // A creation failure is recorded by EXPECT_EQ, but the test still goes on; callers that need
    // the font check the returned pointer.
    gfx::Font* Make(INT height, UINT width, const char* face, UINT weight = gfx::FW_NORMAL) {
        gfx::SafeRelease(font);
        EXPECT_EQ(gfx::CreateFont(device, height, width, weight, 1, FALSE, gfx::DEFAULT_CHARSET,
                                  gfx::OUT_TT_PRECIS, gfx::DEFAULT_QUALITY, 0, face, &font),
                  gfx::D3D_OK);
        return font;
    }

    // Draws on a black target and returns the texels.
    std::vector<uint32_t> Draw(const char* text, RECT rect, DWORD format, gfx::D3DCOLOR color, INT* height = nullptr) {
        // The target is cleared to opaque black, so any lit texel afterwards came from the text.
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        // The count of -1 draws the whole string. The return value is the text height, which the
        // drawing test expects to be 24 for a 24-high font.
        const INT drawn = font->DrawText(nullptr, text, -1, &rect, format, color);
        if (height) *height = drawn;
        device->EndScene();
        // The texels come back row by row, kWidth to a row, which is the indexing CountLit uses.
        return ReadTarget();
    }

    // Lit texels (any channel above a threshold) inside and outside a rectangle.
    static void CountLit(const std::vector<uint32_t>& texels, RECT inside, int* in, int* out) {
        *in = *out = 0;
        // Only the red, green and blue bytes are tested against 40. The alpha byte is ignored,
        // because the cleared background is already 0xFF there.
        for (UINT y = 0; y < kHeight; ++y)
            for (UINT x = 0; x < kWidth; ++x) {
                const uint32_t t = texels[y * kWidth + x];
                const bool lit = ((t >> 16) & 0xFF) > 40 || ((t >> 8) & 0xFF) > 40 || (t & 0xFF) > 40;
                if (!lit) continue;
                // The right and bottom edges are exclusive. For example, the rectangle {4, 4, 60,
                // 40} covers x from 4 to 59 and y from 4 to 39.
                const bool within = static_cast<LONG>(x) >= inside.left && static_cast<LONG>(x) < inside.right &&
                                    static_cast<LONG>(y) >= inside.top && static_cast<LONG>(y) < inside.bottom;
                ++(within ? *in : *out);
            }
    }

    gfx::Font* font = nullptr;
};

// A width of 0 asks for a measured width. For a bold face 20 high, that width is expected to lie
// between 1 and 19.
TEST_F(FontTest, DescriptionKeepsValuesAndMeasuresMissingWidth) {
    Make(20, 0, "Arial", gfx::FW_BOLD);
    gfx::FontDesc desc{};
    ASSERT_EQ(font->GetDesc(&desc), gfx::D3D_OK);
    EXPECT_EQ(desc.Height, 20);
    EXPECT_GT(desc.Width, 0u) << "a width of 0 is replaced by the face's average width";
    EXPECT_LT(desc.Width, 20u);
    EXPECT_EQ(desc.Weight, gfx::FW_BOLD);
    EXPECT_STREQ(desc.FaceName, "Arial");
    // FaceFile is expected to name a file even though only a face name was given.
    EXPECT_FALSE(std::string(font->FaceFile()).empty());
    EXPECT_EQ(font->PreloadCharacters(0, 255), gfx::D3D_OK);
    EXPECT_EQ(font->PreloadText("0123456789abc", 13), gfx::D3D_OK);
}

TEST_F(FontTest, FaceNamesResolveOrFallBack) {
    // An unknown name and an empty name still yield a font with a non-empty FaceFile.
    for (const char* face : {"Arial", "Times New Roman", "Courier New", "No Such Face Here", ""}) {
        SCOPED_TRACE(face);
        ASSERT_NE(Make(16, 0, face), nullptr);
        EXPECT_NE(font->FaceFile()[0], '\0');
    }
    // A name longer than the description holds is cut, not overrun.
    const std::string longName(80, 'x');
    ASSERT_NE(Make(16, 0, longName.c_str()), nullptr);
    gfx::FontDesc desc{};
    font->GetDesc(&desc);
    // The name keeps LF_FACESIZE - 1 characters; the last slot holds the terminator.
    EXPECT_EQ(std::string(desc.FaceName), std::string(gfx::LF_FACESIZE - 1, 'x'));
}

TEST_F(FontTest, RefusesBadArgumentsAndHugeSizes) {
    gfx::Font* made = nullptr;
    // A null description gives INVALIDCALL.
    EXPECT_EQ(gfx::CreateFontIndirect(device, nullptr, &made), gfx::D3DERR_INVALIDCALL);
    gfx::FontDesc desc{};
    desc.Height = 100000;
    // A height far too large, and INT32_MIN, must both fail with a negative result and leave the
    // output pointer null.
    EXPECT_LT(gfx::CreateFontIndirect(device, &desc, &made), 0);
    EXPECT_EQ(made, nullptr);
    desc.Height = INT32_MIN;
    EXPECT_LT(gfx::CreateFontIndirect(device, &desc, &made), 0);
    EXPECT_EQ(made, nullptr);
}

TEST_F(FontTest, TextIsDrawnInItsColourInsideTheRectangle) {
    Make(24, 0, "Arial");
    const RECT rect{4, 4, 60, 40};
    INT height = 0;
    const auto texels = Draw("HI", rect, 0, 0xFFFF0000u, &height);
    EXPECT_EQ(height, 24);
    int in = 0, out = 0;
    CountLit(texels, rect, &in, &out);
    EXPECT_GT(in, 30) << "the strokes of H and I";
    // Nothing may be lit outside the rectangle, not even edge smoothing.
    EXPECT_EQ(out, 0);
    // Solid stroke texels carry the colour: full red, no green or blue.
    int solidRed = 0;
    for (uint32_t t : texels) {
        // Texels with red above 240 are the solid parts of the strokes. Their low 16 bits, which
        // hold green and blue, must be zero for pure red.
        if (((t >> 16) & 0xFF) > 240) {
            ++solidRed;
            EXPECT_EQ(t & 0xFFFF, 0u);
        }
    }
    EXPECT_GT(solidRed, 10);
}

TEST_F(FontTest, TextIsCutAtTheRectangleUnlessNoClip) {
    Make(24, 0, "Arial");
    const RECT narrow{2, 2, 14, 40};
    int in = 0, out = 0;
    // Four W glyphs are wider than the 12-texel rectangle, so the text is cut at its edge unless
    // DT_NOCLIP is given.
    CountLit(Draw("WWWW", narrow, 0, 0xFFFFFFFFu), narrow, &in, &out);
    EXPECT_GT(in, 0);
    EXPECT_EQ(out, 0);
    CountLit(Draw("WWWW", narrow, gfx::DT_NOCLIP, 0xFFFFFFFFu), narrow, &in, &out);
    EXPECT_GT(out, 0);
    // A rectangle of no width shows nothing.
    const RECT empty{10, 10, 10, 40};
    // With left equal to right, nothing is drawn even outside the rectangle.
    CountLit(Draw("WWWW", empty, 0, 0xFFFFFFFFu), empty, &in, &out);
    EXPECT_EQ(in + out, 0);
}

TEST_F(FontTest, CalcRectMeasuresLinesWithoutDrawing) {
    Make(16, 0, "Arial");
    RECT one{5, 5, 5, 5};
    // DT_CALCRECT grows the rectangle from its top-left and returns the height. One line of a
    // 16-high font gives a bottom of 5 + 16 = 21.
    EXPECT_EQ(font->DrawText(nullptr, "Hello", -1, &one, gfx::DT_CALCRECT, 0xFFFFFFFFu), 16);
    EXPECT_EQ(one.bottom, 21);
    EXPECT_GT(one.right - one.left, 20);
    RECT two{5, 5, 5, 5};
    // Two lines give a height of 32. The right edge also grows, because "Hello!" is longer than
    // "Hello".
    EXPECT_EQ(font->DrawText(nullptr, "Hello\nHello!", -1, &two, gfx::DT_CALCRECT, 0xFFFFFFFFu), 32);
    EXPECT_GT(two.right, one.right);
    // A count stops the text early.
    RECT part{5, 5, 5, 5};
    // A count of 2 measures only "He", so the rectangle comes out narrower.
    font->DrawText(nullptr, "Hello", 2, &part, gfx::DT_CALCRECT, 0xFFFFFFFFu);
    EXPECT_LT(part.right, one.right);
}

TEST_F(FontTest, CodesAreWindows1252) {
    Make(24, 0, "DejaVu Sans");
    const RECT rect{2, 2, 60, 44};
    int in = 0, out = 0;
    // Each byte is a single Windows-1252 code, and each must light more than 5 texels.
    for (const char* text : {"\x80", "\xE9", "\x9F"}) {  // euro, e acute, Y diaeresis
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(text[0])));
        CountLit(Draw(text, rect, 0, 0xFFFFFFFFu), rect, &in, &out);
        EXPECT_GT(in, 5);
    }
    // 0x81 has no character in that code page, 0x01 is a control code, and a space has no ink.
    for (const char* text : {"\x81", "\x01", " "}) {  // undefined, control, space: nothing drawn
        CountLit(Draw(text, rect, 0, 0xFFFFFFFFu), rect, &in, &out);
        EXPECT_EQ(in + out, 0);
    }
}

// Non-default states are set before drawing. Each must read back unchanged afterwards, with no
// texture left bound on stage 0.
TEST_F(FontTest, DrawingRestoresTheDeviceStates) {
    Make(16, 0, "Arial");
    device->SetRenderState(gfx::D3DRS_ZENABLE, gfx::D3DZB_TRUE);
    device->SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_CW);
    device->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG1);
    device->SetSamplerState(0, gfx::D3DSAMP_MAGFILTER, gfx::D3DTEXF_LINEAR);
    device->SetFVF(gfx::D3DFVF_XYZ);
    Draw("state", RECT{0, 0, 64, 48}, 0, 0xFFFFFFFFu);
    DWORD value = 0;
    device->GetRenderState(gfx::D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, gfx::D3DZB_TRUE);
    device->GetRenderState(gfx::D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(FALSE));
    device->GetRenderState(gfx::D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, gfx::D3DCULL_CW);
    device->GetTextureStageState(0, gfx::D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, gfx::D3DTOP_SELECTARG1);
    device->GetSamplerState(0, gfx::D3DSAMP_MAGFILTER, &value);
    EXPECT_EQ(value, gfx::D3DTEXF_LINEAR);
    device->GetFVF(&value);
    EXPECT_EQ(value, gfx::D3DFVF_XYZ);
    gfx::BaseTexture* bound = nullptr;
    device->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
}

}  // namespace
