// Image readers on small files: layouts, formats, and refusal of corrupt, truncated or huge input.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/gfx/image_file.h"
#include "support/image_files.h"

namespace gfx {
namespace {

using Bytes = std::vector<BYTE>;
using testimages::Dds;
using testimages::Put16;
using testimages::Put32;
using testimages::Tga;

Bytes ReadFixture(const char* name) {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "fixtures" / name;
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}


// B, G, R, A of texel (x, y) of level 0, for the 32-bit formats.
DWORD Texel(const Image& image, UINT x, UINT y, UINT levelIndex = 0) {
    const ImageLevel& level = image.levels.at(levelIndex);
    const BYTE* p = &level.pixels.at((size_t{y} * level.width + x) * 4);
    return ReadU32(p);
}

// A BMP with a 40-byte header; `extra` is the masks or palette, rows are given in file order.
Bytes Bmp(int32_t width, int32_t height, int bitCount, DWORD compression, const std::vector<DWORD>& extra,
          const std::vector<Bytes>& fileRows) {
    Bytes b = {'B', 'M'};
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, static_cast<DWORD>(14 + 40 + 4 * extra.size()));
    Put32(b, 40);
    Put32(b, static_cast<DWORD>(width));
    Put32(b, static_cast<DWORD>(height));
    Put16(b, 1);
    Put16(b, static_cast<WORD>(bitCount));
    Put32(b, compression);
    for (int i = 0; i < 5; ++i) Put32(b, 0);
    for (DWORD e : extra) Put32(b, e);
    for (Bytes row : fileRows) {
        while (row.size() % 4) row.push_back(0);
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

const Bytes kTopRow24 = {0, 0, 255, 0, 255, 0, 255, 0, 0};          // red, green, blue
const Bytes kBottomRow24 = {255, 255, 255, 0, 0, 0, 128, 128, 128};  // white, black, grey

TEST(ImageBmp, BottomUpAndTopDownGiveTheSameTopRowFirstImage) {
    // A positive height stores rows bottom-up and a negative height stores them top-down, so the
    // two row lists are given in opposite orders to describe the same picture.
    const Bytes bottomUp = Bmp(3, 2, 24, 0, {}, {kBottomRow24, kTopRow24});
    const Bytes topDown = Bmp(3, -2, 24, 0, {}, {kTopRow24, kBottomRow24});
    for (const Bytes* file : {&bottomUp, &topDown}) {
        Image image;
        std::string error;
        ASSERT_TRUE(DecodeImage(*file, &image, &error)) << error;
        EXPECT_EQ(image.fileFormat, D3DXIFF_BMP);
        EXPECT_EQ(image.format, ImageFormat::X8R8G8B8);
        ASSERT_EQ(image.levels.size(), 1u);
        EXPECT_EQ(image.levels[0].width, 3u);
        EXPECT_EQ(image.levels[0].height, 2u);
        // Row 0 is the top row in both layouts, and the unused X byte decodes as 0xFF, so red
        // stored as 0, 0, 255 reads 0xFFFF0000.
        EXPECT_EQ(Texel(image, 0, 0), 0xFFFF0000u);
        EXPECT_EQ(Texel(image, 2, 0), 0xFF0000FFu);
        EXPECT_EQ(Texel(image, 0, 1), 0xFFFFFFFFu);
        EXPECT_EQ(Texel(image, 2, 1), 0xFF808080u);
    }
}

TEST(ImageBmp, PalettesAndBitFields) {
    struct Case {
        const char* name;
        Bytes file;
        ImageFormat format;
        DWORD first, second;  // texels (0, 0) and (1, 0); for L8 the grey values
    };
    // Worked cases: the 4-bit byte 0x21 puts index 2 (0x123456) in the high nibble for texel 0,
    // and the 1-bit byte 0x40 gives bit 0 then bit 1. Bytes 0x00, 0xF8 form 0xF800, which is full
    // red under the 5-6-5 masks, and word 0x03E0 is full green in 5-5-5. The last case's masks
    // take red from byte 2, so bytes 1, 2, 3, 7 give 0x07030201.
    const Case cases[] = {
        {"8-bit grey palette is L8", Bmp(2, 1, 8, 0, {0x000000, 0x404040, 0xC8C8C8}, {{2, 1}}), ImageFormat::L8,
         0xC8, 0x40},
        {"4-bit colour palette", Bmp(2, 1, 4, 0, {0x000000, 0x00FF00, 0x123456}, {{0x21}}), ImageFormat::X8R8G8B8,
         0xFF123456, 0xFF00FF00},
        {"1-bit", Bmp(2, 1, 1, 0, {0x0000FF, 0xFFFFFF}, {{0x40}}), ImageFormat::X8R8G8B8, 0xFF0000FF, 0xFFFFFFFF},
        {"index beyond the palette reads black", Bmp(2, 1, 8, 0, {0x00FF00}, {{0, 200}}), ImageFormat::X8R8G8B8,
         0xFF00FF00, 0xFF000000},
        {"16-bit 5-6-5 bit fields", Bmp(2, 1, 16, 3, {0xF800, 0x07E0, 0x001F}, {{0x00, 0xF8, 0x1F, 0x00}}),
         ImageFormat::X8R8G8B8, 0xFFFF0000, 0xFF0000FF},
        {"16-bit default 5-5-5", Bmp(2, 1, 16, 0, {}, {{0xE0, 0x03, 0x00, 0x7C}}), ImageFormat::X8R8G8B8, 0xFF00FF00,
         0xFFFF0000},
        {"32-bit without alpha mask ignores the fourth byte", Bmp(2, 1, 32, 0, {}, {{1, 2, 3, 0, 4, 5, 6, 9}}),
         ImageFormat::X8R8G8B8, 0xFF030201, 0xFF060504},
        {"32-bit bit fields with red first", Bmp(2, 1, 32, 3, {0xFF, 0xFF00, 0xFF0000}, {{1, 2, 3, 0, 4, 5, 6, 9}}),
         ImageFormat::X8R8G8B8, 0xFF010203, 0xFF040506},
        {"32-bit bit fields of B, G, R and alpha", Bmp(2, 1, 32, 6, {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                                                      {{1, 2, 3, 7, 4, 5, 6, 9}}),
         ImageFormat::A8R8G8B8, 0x07030201, 0x09060504},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        ASSERT_TRUE(DecodeBmp(c.file, &image, &error)) << error;
        EXPECT_EQ(image.format, c.format);
        // An L8 level holds one byte per texel, so Texel, which reads four, can't be used here,
        // and the raw bytes are compared instead.
        if (c.format == ImageFormat::L8) {
            EXPECT_EQ(image.levels[0].pixels, Bytes({static_cast<BYTE>(c.first), static_cast<BYTE>(c.second)}));
        } else {
            EXPECT_EQ(Texel(image, 0, 0), c.first);
            EXPECT_EQ(Texel(image, 1, 0), c.second);
        }
    }
}

TEST(ImageBmp, WriterRoundTripsEveryFormat) {
    for (ImageFormat format : {ImageFormat::L8, ImageFormat::X8R8G8B8, ImageFormat::A8R8G8B8}) {
        Image source;
        source.format = format;
        ImageLevel& level = AddLevel(&source, 5, 3);  // odd width: rows need padding
        // Because i * 7 + 1 wraps modulo 256, neighbouring bytes differ, so a swapped channel or a
        // shifted row shows up as a mismatch.
        for (size_t i = 0; i < level.pixels.size(); ++i) level.pixels[i] = static_cast<BYTE>(i * 7 + 1);
        // The unused fourth byte of X8R8G8B8 decodes as 0xFF, as the BMP reading tests show, so
        // the source must hold 255 there for the exact comparison to pass.
        if (format == ImageFormat::X8R8G8B8)
            for (size_t i = 3; i < level.pixels.size(); i += 4) level.pixels[i] = 255;
        const Bytes file = EncodeBmp(level, format);
        Image back;
        std::string error;
        ASSERT_TRUE(DecodeImage(file, &back, &error)) << error;
        EXPECT_EQ(back.format, format);
        EXPECT_EQ(back.levels[0].width, 5u);
        // One exact match of the whole level checks channel order, row order and the skipping of
        // row padding all at once.
        EXPECT_EQ(back.levels[0].pixels, level.pixels);
    }
}


TEST(ImageTga, TypesOriginsAndRunLengths) {
    // Bottom-left origin: the first stored row is the bottom one.
    struct Case {
        const char* name;
        Bytes file;
        ImageFormat format;
        DWORD topLeft, bottomRight;
    };
    // In the run-length case, 0x81 is a run (high bit set) of 1 + 1 = 2 copies of B, G, R, A = 10,
    // 20, 30, 40, giving 0x281E140A. Then 0x01 is a raw packet of two texels, the last of which is
    // 0x08070605. In the 16-bit case, 0xFC00 has the alpha bit and all five red bits set. In the
    // colour-mapped case, index 1 (green) comes first and index 0 (red) second.
    const Case cases[] = {
        {"24-bit, bottom-left origin", Tga(2, 2, 2, 24, 0x00, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}),
         ImageFormat::X8R8G8B8, 0xFF030303, 0xFF020202},
        {"24-bit, top-left origin", Tga(2, 2, 2, 24, 0x20, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}),
         ImageFormat::X8R8G8B8, 0xFF010101, 0xFF040404},
        {"32-bit run-length with alpha",
         Tga(10, 2, 2, 32, 0x28, {0x81, 10, 20, 30, 40, 0x01, 1, 2, 3, 4, 5, 6, 7, 8}), ImageFormat::A8R8G8B8,
         0x281E140A, 0x08070605},
        {"16-bit 1-5-5-5 with alpha bit", Tga(2, 1, 1, 16, 0x21, {0x00, 0xFC}), ImageFormat::A8R8G8B8, 0xFFFF0000,
         0xFFFF0000},
        {"colour-mapped with a 24-bit map", Tga(1, 2, 1, 8, 0x20, {1, 0}, {0, 0, 255, 0, 255, 0}, 24),
         ImageFormat::X8R8G8B8, 0xFF00FF00, 0xFFFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        ASSERT_TRUE(DecodeImage(c.file, &image, &error)) << error;
        EXPECT_EQ(image.fileFormat, D3DXIFF_TGA);
        EXPECT_EQ(image.format, c.format);
        const ImageLevel& level = image.levels[0];
        EXPECT_EQ(Texel(image, 0, 0), c.topLeft);
        // Sampling the last texel of the last row alongside (0, 0) distinguishes the two origins,
        // as the 24-bit cases show with the same data.
        EXPECT_EQ(Texel(image, level.width - 1, level.height - 1), c.bottomRight);
    }
    Image grey;
    std::string error;
    // In run-length greyscale, 0x82 repeats the following byte, 77, three times, which fills the 3
    // x 1 image.
    ASSERT_TRUE(DecodeTga(Tga(11, 3, 1, 8, 0x20, {0x82, 77}), &grey, &error)) << error;
    EXPECT_EQ(grey.format, ImageFormat::L8);
    EXPECT_EQ(grey.levels[0].pixels, Bytes({77, 77, 77}));
}


// These are the compression codes written into the DDS pixel format. A different code, as in the
// unsupported-compression case below, is refused.
constexpr DWORD kDxt1 = 0x31545844, kDxt3 = 0x33545844, kDxt5 = 0x35545844;

TEST(ImageDds, CompressedBlocks) {
    // Colours red (0xF800) and blue (0x001F); indices 0, 1, 2, 3 along the first row.
    const Bytes colorBlock = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
    Image image;
    std::string error;
    // A DXT1 block is 8 bytes: two 5-6-5 end colours, then 2-bit indices taken four per byte from
    // the low bits, so 0xE4, binary 11 10 01 00, yields 0, 1, 2, 3.
    ASSERT_TRUE(DecodeImage(Dds(4, 4, 0, 4, kDxt1, 0, {}, colorBlock), &image, &error)) << error;
    EXPECT_EQ(image.format, ImageFormat::A8R8G8B8);
    EXPECT_EQ(Texel(image, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Texel(image, 1, 0), 0xFF0000FFu);
    // With c0 > c1, index 2 is (2 c0 + c1) / 3. Red is 2 x 255 / 3 = 170 = 0xAA and blue is 85 =
    // 0x55. Index 3 swaps the weights.
    EXPECT_EQ(Texel(image, 2, 0), 0xFFAA0055u);
    EXPECT_EQ(Texel(image, 3, 0), 0xFF5500AAu);
    // The remaining index bytes are zero, so each of the other rows is all index 0, the first end
    // colour.
    EXPECT_EQ(Texel(image, 0, 3), 0xFFFF0000u);

    // c0 <= c1: three colours and transparent black.
    ASSERT_TRUE(DecodeDds(Dds(4, 4, 0, 4, kDxt1, 0, {}, {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0}), &image, &error));
    // With the end colours in the other order, index 2 is their average: 255 / 2 = 127 = 0x7F for
    // both red and blue.
    EXPECT_EQ(Texel(image, 2, 0), 0xFF7F007Fu);
    EXPECT_EQ(Texel(image, 3, 0), 0x00000000u);

    // DXT3 places 64 bits of explicit alpha before the colour block, at 4 bits a texel starting
    // from the low nibble, and a nibble of 0xF expands to 0xFF.
    Bytes dxt3 = {0x0F, 0xF0, 0, 0, 0, 0, 0, 0};
    dxt3.insert(dxt3.end(), colorBlock.begin(), colorBlock.end());
    ASSERT_TRUE(DecodeDds(Dds(4, 4, 0, 4, kDxt3, 0, {}, dxt3), &image, &error)) << error;
    // Byte 0x0F gives texels 0 and 1 alphas F and 0, and byte 0xF0 gives texels 2 and 3 alphas 0
    // and F.
    EXPECT_EQ(Texel(image, 0, 0) >> 24, 0xFFu);
    EXPECT_EQ(Texel(image, 1, 0) >> 24, 0x00u);
    EXPECT_EQ(Texel(image, 3, 0) >> 24, 0xFFu);

    // Alpha 255 and 0 with 3-bit indices 0, 1, 2, 7 on the first row.
    Bytes dxt5 = {255, 0, 0x88, 0x0E, 0, 0, 0, 0};
    // The 3-bit indices are read little-endian starting at byte 2: 0x0E88 holds 000, 001, 010 and
    // 111 in its low 12 bits.
    dxt5.insert(dxt5.end(), colorBlock.begin(), colorBlock.end());
    ASSERT_TRUE(DecodeDds(Dds(4, 4, 0, 4, kDxt5, 0, {}, dxt5), &image, &error)) << error;
    EXPECT_EQ(Texel(image, 0, 0) >> 24, 255u);
    EXPECT_EQ(Texel(image, 1, 0) >> 24, 0u);
    EXPECT_EQ(Texel(image, 2, 0) >> 24, 219u);  // (6 x 255 + 1 x 0 + 3) / 7

    // A size that is not a multiple of 4 uses partial blocks.
    ASSERT_TRUE(DecodeDds(Dds(5, 3, 0, 4, kDxt1, 0, {}, Bytes(16, 0)), &image, &error)) << error;
    EXPECT_EQ(image.levels[0].width, 5u);
    EXPECT_EQ(image.levels[0].pixels.size(), 5u * 3 * 4);
}

TEST(ImageDds, UncompressedWithMipmaps) {
    // Level sizes are 4 x 2, 2 x 1 and 1 x 1 at 4 bytes a texel: 32 + 8 + 4 = 44 bytes, so level 1
    // starts at byte 32.
    Bytes data(4 * 2 * 4 + 2 * 1 * 4 + 4, 0);
    data[0] = 0x11, data[1] = 0x22, data[2] = 0x33, data[3] = 0x44;
    data[32] = 0x99;  // first texel of level 1
    Image image;
    std::string error;
    const std::array<DWORD, 4> argb = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    ASSERT_TRUE(DecodeImage(Dds(4, 2, 3, 0x41, 0, 32, argb, data), &image, &error)) << error;
    EXPECT_EQ(image.fileFormat, D3DXIFF_DDS);
    EXPECT_EQ(image.format, ImageFormat::A8R8G8B8);
    ASSERT_EQ(image.levels.size(), 3u);
    EXPECT_EQ(image.levels[1].width, 2u);
    EXPECT_EQ(image.levels[2].height, 1u);
    // Under these masks, byte 0 is blue and byte 3 is alpha, so bytes 11, 22, 33, 44 read back
    // unchanged as 0x44332211.
    EXPECT_EQ(Texel(image, 0, 0), 0x44332211u);
    EXPECT_EQ(Texel(image, 0, 0, 1), 0x00000099u);

    // A mip count beyond 1 x 1 is cut at the full chain.
    ASSERT_TRUE(DecodeDds(Dds(4, 2, 9, 0x41, 0, 32, argb, data), &image, &error)) << error;
    // Halving 4 x 2 reaches 1 x 1 after two steps, so three levels remain even though nine are
    // declared.
    EXPECT_EQ(image.levels.size(), 3u);

    Image grey;
    // 8-bit texels with a single 0xFF mask decode as L8, one byte per texel.
    ASSERT_TRUE(DecodeDds(Dds(2, 1, 0, 0x20000, 0, 8, {0xFF, 0, 0, 0}, {5, 250}), &grey, &error)) << error;
    EXPECT_EQ(grey.format, ImageFormat::L8);
    EXPECT_EQ(grey.levels[0].pixels, Bytes({5, 250}));
}

TEST(ImagePng, GreyPaletteAlphaAndInterlaced) {
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeImage(ReadFixture("grey8.png"), &image, &error)) << error;
    EXPECT_EQ(image.fileFormat, D3DXIFF_PNG);
    EXPECT_EQ(image.format, ImageFormat::L8);
    ASSERT_EQ(image.levels[0].pixels.size(), 12u);
    // Each byte equals 10 * i, which checks size, order and that 8-bit grey passes through
    // unconverted.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(image.levels[0].pixels[size_t(i)], 10 * i);

    ASSERT_TRUE(DecodePng(ReadFixture("grey2.png"), &image, &error)) << error;
    EXPECT_EQ(image.format, ImageFormat::L8);
    // 2-bit grey values 0 to 3 are scaled by 255 / 3 = 85 to span the 8-bit range.
    EXPECT_EQ(image.levels[0].pixels, Bytes({0, 85, 170, 255, 255, 170, 85, 0}));

    ASSERT_TRUE(DecodePng(ReadFixture("grey_alpha16.png"), &image, &error)) << error;
    EXPECT_EQ(image.format, ImageFormat::A8R8G8B8);
    EXPECT_EQ(Texel(image, 0, 0), 0xFF808080u);
    // 16-bit grey and alpha come back as 8-bit values, with grey copied into R, G and B, so the
    // colour bytes are equal and alpha is kept separately.
    EXPECT_EQ(Texel(image, 1, 0), 0x40202020u);

    ASSERT_TRUE(DecodePng(ReadFixture("palette_trns.png"), &image, &error)) << error;
    EXPECT_EQ(image.format, ImageFormat::A8R8G8B8);
    EXPECT_EQ(Texel(image, 0, 0), 0xFFFF0000u);
    // The second palette entry carries zero alpha from the transparency chunk, so its green is
    // kept with alpha 0.
    EXPECT_EQ(Texel(image, 1, 0), 0x0000FF00u);
    EXPECT_EQ(Texel(image, 2, 0), 0xFF0000FFu);

    ASSERT_TRUE(DecodePng(ReadFixture("rgb_interlaced.png"), &image, &error)) << error;
    EXPECT_EQ(image.format, ImageFormat::X8R8G8B8);
    // In Adam7, texel (8, 0) lies in the first pass and (3, 7) in the last, so both ends of the
    // de-interlacing are checked.
    EXPECT_EQ(Texel(image, 8, 0), 0xFFA00007u);
    EXPECT_EQ(Texel(image, 3, 7), 0xFF3C8C07u);
}

TEST(ImageJpeg, ColourGreyAndProgressive) {
    // JPEG is lossy, so each of the four bytes, alpha included, may differ from the expected
    // colour by up to 12.
    auto near = [](DWORD texel, DWORD expected) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>((texel >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
            if (std::abs(a - b) > 12) return false;
        }
        return true;
    };
    for (const char* name : {"red_over_blue.jpg", "red_over_blue_progressive.jpg"}) {
        SCOPED_TRACE(name);
        Image image;
        std::string error;
        ASSERT_TRUE(DecodeImage(ReadFixture(name), &image, &error)) << error;
        EXPECT_EQ(image.fileFormat, D3DXIFF_JPG);
        EXPECT_EQ(image.format, ImageFormat::X8R8G8B8);
        EXPECT_EQ(image.levels[0].width, 16u);
        // Streaming the texel in hex on failure shows which channel is off.
        EXPECT_TRUE(near(Texel(image, 3, 2), 0xFFFF0000u)) << std::hex << Texel(image, 3, 2);
        EXPECT_TRUE(near(Texel(image, 12, 13), 0xFF0000FFu)) << std::hex << Texel(image, 12, 13);
    }
    Image grey;
    std::string error;
    ASSERT_TRUE(DecodeJpeg(ReadFixture("grey.jpg"), &grey, &error)) << error;
    EXPECT_EQ(grey.format, ImageFormat::L8);
    // Greyscale JPEG decodes to L8, with a tighter tolerance of 6.
    EXPECT_NEAR(grey.levels[0].pixels[0], 40, 6);
    EXPECT_NEAR(grey.levels[0].pixels[7], 200, 6);
}

// Every strict prefix of a valid file is refused cleanly (ASan and UBSan watch the reads).
TEST(ImageBadInput, TruncatedFilesFail) {
    // Generated files sit alongside the fixtures, among them a TGA run packet, a paletted BMP and
    // a three-level DDS, so the cut points fall inside headers, palettes, runs and later mip
    // levels.
    std::vector<Bytes> files = {ReadFixture("grey8.png"), ReadFixture("rgb_interlaced.png"),
                                ReadFixture("red_over_blue.jpg"), ReadFixture("red_over_blue_progressive.jpg"),
                                Bmp(3, 2, 24, 0, {}, {kBottomRow24, kTopRow24}),
                                Bmp(2, 1, 8, 0, {0, 0x404040}, {{1, 0}}),
                                Tga(2, 2, 2, 24, 0, Bytes(12, 9)), Tga(10, 2, 2, 32, 0x28, {0x83, 1, 2, 3, 4}),
                                Dds(4, 4, 0, 4, kDxt5, 0, {}, Bytes(16, 1)),
                                Dds(4, 2, 3, 0x41, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, Bytes(44, 3))};
    for (const Bytes& file : files) {
        Image whole;
        std::string error;
        // The whole file must decode first, so that any failure below comes from truncation and
        // not from a bad test file.
        ASSERT_TRUE(DecodeImage(file, &whole, &error)) << error;
        for (size_t size = 0; size < file.size(); ++size) {
            Image image;
            // The error string is reused across prefixes, so it is cleared to make each prefix
            // prove that it set its own message.
            error.clear();
            // Sizes run from 0 up to one byte short, which covers the empty input and every cut
            // point.
            EXPECT_FALSE(DecodeImage(std::span(file.data(), size), &image, &error)) << size << " of " << file.size();
            EXPECT_FALSE(error.empty());
            // A refused file must leave no partial levels behind.
            EXPECT_TRUE(image.levels.empty());
        }
    }
}

uint32_t Crc32(const BYTE* p, size_t n) {
    // This is the reflected CRC-32 with polynomial 0xEDB88320 that PNG uses, computed bit by bit.
    // The term 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
    // polynomial is XORed in only then.
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

Bytes PngWithSize(DWORD width, DWORD height) {
    Bytes b = ReadFixture("grey8.png");
    // IHDR data starts at 16; its CRC follows the 13 data bytes.
    for (int i = 0; i < 4; ++i) b[16 + size_t(i)] = static_cast<BYTE>(width >> (24 - 8 * i));
    for (int i = 0; i < 4; ++i) b[20 + size_t(i)] = static_cast<BYTE>(height >> (24 - 8 * i));
    // The CRC covers the 4-byte chunk type at offset 12 plus the 13 data bytes, 17 in all, and is
    // written at 12 + 17 = 29. The patched header therefore passes its checksum, and only the size
    // limits can refuse it.
    const uint32_t crc = Crc32(&b[12], 17);
    for (int i = 0; i < 4; ++i) b[29 + size_t(i)] = static_cast<BYTE>(crc >> (24 - 8 * i));
    return b;
}

TEST(ImageBadInput, HugeZeroAndUnsupportedFilesFail) {
    struct Case {
        const char* name;
        Bytes file;
    };
    // A height of INT32_MIN can't be negated in 32 bits. An 8000 x 8000 PNG keeps each side under
    // 9000 but gives 64 million texels. Flipping a bit of byte 30 lands inside the IHDR checksum
    // at bytes 29 to 32.
    const Case cases[] = {
        {"BMP wider than the limit", Bmp(100000, 1, 24, 0, {}, {})},
        {"BMP of most-negative height", Bmp(1, INT32_MIN, 24, 0, {}, {})},
        {"BMP of zero width", Bmp(0, 1, 24, 0, {}, {{}})},
        {"BMP with run-length compression", Bmp(1, 1, 8, 1, {0}, {{1, 1, 0, 1}})},
        {"BMP of 2 bits a texel", Bmp(1, 1, 2, 0, {0, 0, 0, 0}, {{0}})},
        {"TGA over the texel limit", Tga(2, 8192, 8192, 24, 0, {})},
        {"TGA of an unknown type", Tga(5, 1, 1, 24, 0, {1, 2, 3})},
        {"TGA colour-mapped without a map", Tga(1, 1, 1, 8, 0, {0})},
        {"DDS over the side limit", Dds(8193, 1, 0, 4, kDxt1, 0, {}, Bytes(8, 0))},
        {"DDS cube map", Dds(4, 4, 0, 4, kDxt1, 0, {}, Bytes(48, 0), 0xFE00)},
        {"DDS of zero height", Dds(4, 0, 0, 4, kDxt1, 0, {}, Bytes(8, 0))},
        {"DDS with another compression", Dds(4, 4, 0, 4, 0x30315844, 0, {}, Bytes(16, 0))},
        {"PNG over the side limit", PngWithSize(9000, 1)},
        {"PNG over the texel limit", PngWithSize(8000, 8000)},
        {"PNG with a broken checksum", [] { Bytes b = ReadFixture("grey8.png"); b[30] ^= 1; return b; }()},
        {"garbage", Bytes(64, 0x5A)},
        {"empty", Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        // Whatever the reason, each case must fail with a message and leave the image without
        // levels.
        EXPECT_FALSE(DecodeImage(c.file, &image, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(image.levels.empty());
    }
}

// A fuzzer found a few bytes that made the decoder allocate what the chunk declared (1.9 GB).
TEST(ImageBadInput, PngChunkLongerThanTheFileFailsBeforeAnyAllocation) {
    Bytes file = ReadFixture("grey8.png");
    // Read big-endian, the four 0x73 bytes declare a length far beyond the two data bytes that
    // follow and the rest of the file.
    const Bytes chunk = {0x73, 0x73, 0x73, 0x73, 's', 'P', 'L', 'T', 'x', 'y'};
    // The signature takes 8 bytes and IHDR takes 4 + 4 + 13 + 4 = 25, so offset 33 places the new
    // chunk right after IHDR.
    file.insert(file.begin() + 33, chunk.begin(), chunk.end());  // after the 33 bytes of IHDR
    Image image;
    std::string error;
    EXPECT_FALSE(DecodeImage(file, &image, &error));
    // The message is compared exactly, so it must come from the chunk-length check and not from a
    // later failure, and changing that text breaks this test.
    EXPECT_EQ(error, "PNG file has a chunk that runs past the end of the file");
}

}  // namespace
}  // namespace gfx
