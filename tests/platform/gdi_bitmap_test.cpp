/*
 * Checks the conversion of 8-bit device-independent bitmaps onto surfaces, and the unpacker that
 * turns other palette layouts into 8-bit rows. MakeDib builds an in-memory 8-bit bitmap whose
 * pixels come from a callback and whose colour table is a fixed ramp. TableColour reads that table
 * back as the expected colour. The ConvertDib8 tests feed these bitmaps to a Surface of 16 or 8
 * bits and compare every pixel. The unpack test drives UnpackDibTo8 from a table of headers and
 * byte strings and expects either exact padded rows or a refusal whose reason holds a given
 * phrase.
 */
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dib_unpack.h"

#include <gtest/gtest.h>

#include <functional>

#include "gdi_fixtures.h"

namespace {

using namespace plat;

// Keeps the header, colour table and pixel bytes of one bitmap together. The table always holds
// 256 entries, so any 8-bit index reads inside it even when the header's used count is smaller.
struct Dib {
    BITMAPINFOHEADER header;
    std::vector<RGBQUAD> colours = std::vector<RGBQUAD>(256);
    std::vector<uint8_t> bits;
};

// An 8-bit bitmap whose pixel (x, y), counted from the top, is index(x, y).
Dib MakeDib(int32_t width, int32_t height, bool topDown,
            const std::function<uint8_t(int32_t, int32_t)>& index) {
    Dib dib;
    dib.header.biWidth = width;
    // A negative height marks rows stored top first; a positive one means the bottom row is stored
    // first.
    dib.header.biHeight = topDown ? -height : height;
    // Stride of one stored 8-bit row, padding included; each row starts at a multiple of it.
    const int64_t row = DibRowBytes(width, 8);
    dib.bits.assign(static_cast<size_t>(row * height), 0xEE);  // padding bytes hold junk
    for (int32_t y = 0; y < height; ++y) {
        // Maps picture row y to its stored row: with height 3 and bottom-up storage, y 0 is stored
        // at row 2.
        const int32_t stored = topDown ? y : height - 1 - y;
        for (int32_t x = 0; x < width; ++x)
            dib.bits[static_cast<size_t>(stored * row + x)] = index(x, y);
    }
    for (int i = 0; i < 256; ++i) {
        // Entry i gets blue i, green 255 - i and red i / 2, so neighbouring indices give distinct
        // colours; entry 12 is blue 12, green 243, red 6.
        dib.colours[i] =
            RGBQUAD{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2), 0};
    }
    return dib;
}

// Reorders the table's blue, green, red fields into the red, green, blue colour the converter is
// expected to produce.
RgbColour TableColour(const Dib& dib, uint8_t i) {
    return RgbColour{dib.colours[i].rgbRed, dib.colours[i].rgbGreen, dib.colours[i].rgbBlue};
}

TEST(BitmapTest, HeaderIsReadLittleEndianFromItsFortyBytes) {
    uint8_t bytes[40] = {40, 0, 0, 0, 0x80, 2, 0, 0, 0x20, 0xFE, 0xFF, 0xFF, 1, 0, 8, 0, 0, 0, 0, 0,
                         0,  0, 0, 0, 0,    0, 0, 0, 0,    0,    0,    0,    0, 1, 0, 0, 0, 0, 0, 0};
    BITMAPINFOHEADER h;
    ASSERT_TRUE(ReadBitmapInfoHeader(bytes, sizeof bytes, h));
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 640);
    EXPECT_EQ(h.biHeight, -480);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biClrUsed, 256u);
    // One byte short of the forty-byte header is refused.
    EXPECT_FALSE(ReadBitmapInfoHeader(bytes, 39, h));
}

// Odd widths exercise the row padding; both row orders give the same picture.
TEST(BitmapTest, BothRowOrdersConvertTheSamePictureAtSixteenBits) {
    // Each pass builds the same picture stored in the other row order, so a row swap in either
    // path fails only its own pass.
    for (bool topDown : {false, true}) {
        // Width 5 leaves three padding bytes per row, which MakeDib fills with 0xEE; they must
        // never reach the output.
        const Dib dib =
            MakeDib(5, 3, topDown, [](int32_t x, int32_t y) { return static_cast<uint8_t>(y * 10 + x); });
        Surface out;
        InitSurface(out, 5, 3, 16);
        // At 16 bits the expected pixel is the table colour packed as 5-6-5, so the palette
        // argument is left empty.
        ASSERT_TRUE(ConvertDib8(dib.header, dib.colours.data(), dib.bits.data(), dib.bits.size(),
                                LogicalPalette{}, SurfacePixels(out)));
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 5; ++x) {
                // Pixel (x, y) must carry the colour of index y * 10 + x; for example, (3, 2)
                // gives index 23.
                EXPECT_EQ(GetViewPixel(SurfacePixels(out), x, y),
                          PackRgb565(TableColour(dib, static_cast<uint8_t>(y * 10 + x))))
                    << topDown << " " << x << "," << y;
            }
        }
    }
}

TEST(BitmapTest, EightBitsTakeTheNearestColourOfTheRealisedPalette) {
    // The realised palette is the lookup for the 8-bit target, so each table colour must become
    // the index of its nearest palette entry.
    const LogicalPalette& palette = testing_support::RealiseGameLikePalette();
    Dib dib = MakeDib(4, 1, false, [](int32_t x, int32_t) { return static_cast<uint8_t>(x); });
    dib.colours[0] = RGBQUAD{0, 0, 0, 0};
    dib.colours[1] = RGBQUAD{255, 255, 0, 0};    // cyan: the cube's (0, 5, 5)
    dib.colours[2] = RGBQUAD{100, 100, 100, 0};  // grey: the cube's (2, 2, 2)
    dib.colours[3] = RGBQUAD{255, 255, 255, 0};  // white: static entry 255
    Surface out;
    InitSurface(out, 4, 1, 8);
    ASSERT_TRUE(ConvertDib8(dib.header, dib.colours.data(), dib.bits.data(), dib.bits.size(), palette,
                            SurfacePixels(out)));
    // Black exists only at static entry 0, because the cube's black was moved to 4.
    EXPECT_EQ(GetViewPixel(SurfacePixels(out), 0, 0), 0u);
    // Cyan matches the cube starting at entry 10 with red 0, green 5, blue 5: 10 + 0 * 36 + 5 * 6
    // + 5 = 45.
    EXPECT_EQ(GetViewPixel(SurfacePixels(out), 1, 0), 10u + 5 * 6 + 5);
    // Grey 100 is nearest to cube level 2 (102), closer than the ramp's 92 or 104, giving 10 + 72
    // + 12 + 2 = 96.
    EXPECT_EQ(GetViewPixel(SurfacePixels(out), 2, 0), 10u + 2 * 36 + 2 * 6 + 2);
    // Pure white exists only at static entry 255, since the cube's white was moved to 250.
    EXPECT_EQ(GetViewPixel(SurfacePixels(out), 3, 0), 255u);
}

TEST(BitmapTest, ValuesPastAShortColourTableShowBlack) {
    Dib dib = MakeDib(2, 1, true, [](int32_t x, int32_t) { return static_cast<uint8_t>(x == 0 ? 1 : 200); });
    // With only two table entries, index 200 lies past the table. It comes out as pixel 0 even
    // though the Dib's vector holds a colour there.
    dib.header.biClrUsed = 2;
    Surface out;
    InitSurface(out, 2, 1, 16);
    ASSERT_TRUE(ConvertDib8(dib.header, dib.colours.data(), dib.bits.data(), dib.bits.size(),
                            LogicalPalette{}, SurfacePixels(out)));
    EXPECT_EQ(GetViewPixel(SurfacePixels(out), 0, 0), PackRgb565(TableColour(dib, 1)));
    EXPECT_EQ(GetViewPixel(SurfacePixels(out), 1, 0), 0u);
}

// Each case spoils one thing in a good 5x3 bitmap. After each refusal the target must still be all
// zero, so the converter has to validate everything before it writes.
TEST(BitmapTest, BadBitmapsAreRefusedWithNothingWritten) {
    const Dib good = MakeDib(5, 3, false, [](int32_t, int32_t) { return uint8_t{7}; });
    Surface out;
    // The target stays 5x3, so the width-4 case differs from it only in size.
    InitSurface(out, 5, 3, 16);
    struct Case {
        const char* what;
        std::function<void(Dib&)> spoil;
        // The number of bytes dropped from the end of the pixel data; it is 0 for the cases that
        // spoil the header.
        size_t cut;
    };
    const Case cases[] = {
        {"4 bits per pixel", [](Dib& d) { d.header.biBitCount = 4; }, 0},
        {"compressed", [](Dib& d) { d.header.biCompression = 1; }, 0},
        {"table over 256", [](Dib& d) { d.header.biClrUsed = 257; }, 0},
        {"size unlike the target", [](Dib& d) { d.header.biWidth = 4; }, 0},
        {"zero height", [](Dib& d) { d.header.biHeight = 0; }, 0},
        {"short pixel data", [](Dib&) {}, 4},
    };
    for (const Case& c : cases) {
        Dib dib = good;
        c.spoil(dib);
        // A cut of 4 removes the last row's three padding bytes and one real pixel, which must be
        // refused.
        EXPECT_FALSE(ConvertDib8(dib.header, dib.colours.data(), dib.bits.data(), dib.bits.size() - c.cut,
                                 LogicalPalette{}, SurfacePixels(out)))
            << c.what;
        // Any non-zero byte means a refused call wrote into the target.
        for (uint8_t byte : out.pixels)
            ASSERT_EQ(byte, 0) << c.what;
    }
    // The last row may come without its padding.
    EXPECT_TRUE(ConvertDib8(good.header, good.colours.data(), good.bits.data(), good.bits.size() - 3,
                            LogicalPalette{}, SurfacePixels(out)));
}

}  // namespace

namespace {

// Every palette layout a header can describe comes out as 8-bit rows; the others say why not.
TEST(DibUnpack, PaletteLayoutsBecomeEightBitRowsAndOthersAreRefusedWithAReason) {
    // Each case gives a header's depth, compression and size, plus the input bytes. It then holds
    // either the expected padded 8-bit rows or, with rows empty, a phrase the refusal reason must
    // contain. In the RLE8 case, 2 7 is a run of two 7s, 0 0 ends the line, 1 9 is one 9 and 0 1
    // ends the bitmap, giving rows 7 7 and 9 0.
    struct Case {
        const char* what;
        uint16_t bits;
        uint32_t compression;
        int32_t width, height;
        std::vector<uint8_t> in;
        std::vector<uint8_t> rows;  // 8-bit, padded to 4; empty: refused
        const char* reason = "";
    } cases[] = {
        {"8 bits, last row unpadded", 8, plat::BI_RGB, 2, -2, {1, 2, 0, 0, 3, 4}, {1, 2, 0, 0, 3, 4, 0, 0}},
        {"1 bit", 1, plat::BI_RGB, 9, 1, {0x81, 0x80, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0}},
        {"4 bits", 4, plat::BI_RGB, 3, 1, {0xAB, 0xC0}, {0x0A, 0x0B, 0x0C, 0}},
        {"RLE8 runs, end of line, end",
         8,
         plat::BI_RLE8,
         2,
         2,
         {2, 7, 0, 0, 1, 9, 0, 1},
         {7, 7, 0, 0, 9, 0, 0, 0}},
        {"RLE8 past the last row stops", 8, plat::BI_RLE8, 1, 1, {0, 2, 0, 5, 3, 3}, {0, 0, 0, 0}},
        {"RLE4 literal run of three, padded",
         4,
         plat::BI_RLE4,
         4,
         1,
         {0, 3, 0x12, 0x30, 1, 0x40},
         {1, 2, 3, 4}},
        {"too few bytes", 8, plat::BI_RGB, 4, 2, {1, 2, 3, 4, 5}, {}, "too few"},
        {"a literal run cut short", 8, plat::BI_RLE8, 4, 1, {0, 5, 1, 2}, {}, "literal run"},
        {"a move cut short", 8, plat::BI_RLE8, 4, 1, {0, 2, 1}, {}, "move"},
        {"compressed top-down", 8, plat::BI_RLE8, 4, -1, {0, 1}, {}, "top-down"},
        {"RLE8 at 4 bits", 4, plat::BI_RLE8, 4, 1, {0, 1}, {}, "another depth"},
        {"24 bits", 24, plat::BI_RGB, 1, 1, {1, 2, 3, 0}, {}, "24 bits per pixel"},
        {"bit fields", 8, plat::BI_BITFIELDS, 1, 1, {1, 0, 0, 0}, {}, "bit-field"},
        {"no width", 8, plat::BI_RGB, 0, 1, {}, {}, "size"},
        {"a height of -2^31", 8, plat::BI_RLE8, 1, INT32_MIN, {0, 1}, {}, "size"},
    };
    for (const Case& c : cases) {
        // Only the four fields a case sets are non-zero; the same header is then checked to see
        // how UnpackDibTo8 rewrote it.
        plat::BITMAPINFOHEADER h{};
        h.biWidth = c.width;
        h.biHeight = c.height;
        h.biBitCount = c.bits;
        h.biCompression = c.compression;
        std::vector<uint8_t> rows;
        std::string reason;
        const bool ok = plat::UnpackDibTo8(h, c.in.data(), c.in.size(), rows, reason);
        // Success is expected exactly when the case lists rows.
        EXPECT_EQ(ok, !c.rows.empty()) << c.what << ": " << reason;
        if (ok) {
            EXPECT_EQ(rows, c.rows) << c.what;
            // On success the header describes the output, 8 bits and uncompressed, so it can go
            // straight on to the 8-bit converter.
            EXPECT_EQ(h.biBitCount, 8) << c.what;
            EXPECT_EQ(h.biCompression, plat::BI_RGB) << c.what;
        } else {
            // The reason need only contain the case's phrase, so its wording can grow.
            EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        }
    }
}

}  // namespace
