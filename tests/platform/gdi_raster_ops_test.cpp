/*
 * Tests BlitPixels and StretchPixels on pixel views at 8 and 16 bits. Small cases check each
 * raster operation's bits, clipping against the clip rectangle, destination and source,
 * overlapping copies within one bitmap, refused arguments and the integer column mapping of
 * stretches. Larger cases stretch a 640 by 480 test card converted from an 8-bit DIB, and compose
 * a masked button, then compare both with golden images. The fixture realises the game-like
 * palette first, so 8-bit colours come from that palette.
 */
#include "platform/gdi/raster_ops.h"

#include <gtest/gtest.h>

#include <vector>

#include "gdi_fixtures.h"
#include "golden_image.h"
#include "platform/gdi/bitmap.h"

namespace {

using namespace plat;
using testing_support::BlankBitmap;
using testing_support::kNoClip;
using testing_support::MatchesGolden;
using testing_support::PixelOf;

using BlitTest = testing_support::GameLikePaletteTest;

TEST_F(BlitTest, RasterOperationsCombineBitByBit) {
    // In bits, 0xCA is 11001010 and 0xAC is 10101100. AND gives 0x88, OR 0xEE and XOR 0x66, while
    // SrcErase, source AND NOT destination, gives 0xAC & 0x35 = 0x24. Inverting results keep only
    // the surface's bits, so NOT 0x0FAC at 16 bits is 0xF053.
    struct Case {
        RasterOp op;
        uint32_t result8;
        uint32_t result16;
    };
    // Destination 0xCA / 0xF0CA, source 0xAC / 0x0FAC.
    const Case cases[] = {
        {RasterOp::SrcCopy, 0xAC, 0x0FAC},   {RasterOp::SrcAnd, 0x88, 0x0088},
        {RasterOp::SrcPaint, 0xEE, 0xFFEE},  {RasterOp::SrcErase, 0x24, 0x0F24},
        {RasterOp::SrcInvert, 0x66, 0xFF66}, {RasterOp::NotSrcCopy, 0x53, 0xF053},
        {RasterOp::Blackness, 0x00, 0x0000}, {RasterOp::Whiteness, 0xFF, 0xFFFF},
        {RasterOp::DstInvert, 0x35, 0x0F35},
    };
    for (const Case& c : cases) {
        for (int32_t bits : {8, 16}) {
            // Each case and depth gets fresh 1 by 1 bitmaps, so no result carries over into the
            // next.
            Surface dst = BlankBitmap(1, 1, bits, bits == 8 ? 0xCA : 0xF0CA);
            Surface src = BlankBitmap(1, 1, bits, bits == 8 ? 0xAC : 0x0FAC);
            ASSERT_TRUE(BlitPixels(SurfacePixels(dst), kNoClip, 0, 0, 1, 1, SurfacePixels(src), 0, 0, c.op));
            EXPECT_EQ(GetViewPixel(SurfacePixels(dst), 0, 0), bits == 8 ? c.result8 : c.result16)
                << static_cast<int>(c.op) << " at " << bits;
        }
    }
}

// Writes x + 10 * y into every pixel so that tests can tell where a pixel came from.
Surface Numbered(int32_t width, int32_t height) {
    // The offset of 100 keeps every numbered pixel apart from the fill value 7 used by the
    // clipping tests, so an untouched pixel is never mistaken for a copied one.
    Surface b = BlankBitmap(width, height, 16);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x)
            PutViewPixel(SurfacePixels(b), x, y, static_cast<uint32_t>(100 + x + 10 * y));
    }
    return b;
}

TEST_F(BlitTest, CopiesAreClippedToClipDestinationAndSource) {
    const Surface src = Numbered(3, 2);
    {
        // A source smaller than the block: only what the source has is copied.
        Surface dst = BlankBitmap(6, 4, 16, 7);
        Surface s = src;
        ASSERT_TRUE(
            BlitPixels(SurfacePixels(dst), kNoClip, 1, 1, 5, 3, SurfacePixels(s), 0, 0, RasterOp::SrcCopy));
        // Destination (1, 1) shows source (0, 0) = 100, and (3, 2) shows source (2, 1) = 112.
        // Column 4 onwards and row 3 fall outside the 3 by 2 source and keep 7.
        EXPECT_EQ(GetViewPixel(SurfacePixels(dst), 1, 1), 100u);
        EXPECT_EQ(GetViewPixel(SurfacePixels(dst), 3, 2), 112u);
        EXPECT_EQ(GetViewPixel(SurfacePixels(dst), 4, 1), 7u);
        EXPECT_EQ(GetViewPixel(SurfacePixels(dst), 1, 3), 7u);
        EXPECT_EQ(GetViewPixel(SurfacePixels(dst), 0, 0), 7u);
    }
    {
        // Negative places and the clip rectangle cut the block on the destination side.
        Surface dst = BlankBitmap(4, 4, 16, 7);
        Surface s = src;
        ASSERT_TRUE(BlitPixels(SurfacePixels(dst), PixelRect{0, 0, 4, 1}, -1, -1, 3, 2, SurfacePixels(s), 0,
                               0, RasterOp::SrcCopy));
        // The block at (-1, -1) maps destination (0, 0) to source (1, 1) = 111 and (1, 0) to 112.
        // (2, 0) would need source column 3, which does not exist, and the clip removes row 1.
        EXPECT_EQ(GetViewPixel(SurfacePixels(dst), 0, 0), 111u);
        EXPECT_EQ(GetViewPixel(SurfacePixels(dst), 1, 0), 112u);
        EXPECT_EQ(GetViewPixel(SurfacePixels(dst), 2, 0), 7u);
        EXPECT_EQ(GetViewPixel(SurfacePixels(dst), 0, 1), 7u);
    }
    {
        // A source position partly outside the source.
        Surface dst = BlankBitmap(3, 2, 16, 7);
        Surface s = src;
        ASSERT_TRUE(
            BlitPixels(SurfacePixels(dst), kNoClip, 0, 0, 3, 2, SurfacePixels(s), -1, 1, RasterOp::SrcCopy));
        // Destination column 0 maps to source column -1 and row 1 to source row 2, both missing,
        // so they keep 7; (1, 0) shows source (0, 1) = 110.
        EXPECT_EQ(GetViewPixel(SurfacePixels(dst), 0, 0), 7u);
        EXPECT_EQ(GetViewPixel(SurfacePixels(dst), 1, 0), 110u);
        EXPECT_EQ(GetViewPixel(SurfacePixels(dst), 2, 0), 111u);
        EXPECT_EQ(GetViewPixel(SurfacePixels(dst), 1, 1), 7u);
    }
}

TEST_F(BlitTest, OverlappingCopiesWithinOneBitmapComeOutRight) {
    Surface b = Numbered(5, 1);
    // Shifting right by one within the row must give 100 to 103 at columns 1 to 4. Copying left to
    // right in place would repeat 100 across the row.
    ASSERT_TRUE(BlitPixels(SurfacePixels(b), kNoClip, 1, 0, 4, 1, SurfacePixels(b), 0, 0, RasterOp::SrcCopy));
    EXPECT_EQ(GetViewPixel(SurfacePixels(b), 1, 0), 100u);
    EXPECT_EQ(GetViewPixel(SurfacePixels(b), 4, 0), 103u);
    // The stretch reads columns 1 and 2, now 100 and 101, and doubles them into columns 0 to 3,
    // which overlap its own source. The ends must show 100 and 101, the values as they were before
    // any writing.
    ASSERT_TRUE(StretchPixels(SurfacePixels(b), kNoClip, 0, 0, 4, 1, SurfacePixels(b), 1, 0, 2, 1,
                              RasterOp::SrcCopy, StretchMode::ColorOnColor));
    EXPECT_EQ(GetViewPixel(SurfacePixels(b), 0, 0), 100u);
    EXPECT_EQ(GetViewPixel(SurfacePixels(b), 3, 0), 101u);
}

TEST_F(BlitTest, BadArgumentsAreRefused) {
    Surface a = BlankBitmap(4, 4, 16), b = BlankBitmap(4, 4, 8);
    // Refused cases: differing depths, a missing source for an operation that reads it, a negative
    // width, a destination or source place whose block would overflow int32, and a zero stretch
    // width. Whiteness does not read the source, so it is accepted without one.
    EXPECT_FALSE(BlitPixels(SurfacePixels(a), kNoClip, 0, 0, 4, 4, SurfacePixels(b), 0, 0,
                            RasterOp::SrcCopy));  // depths differ
    EXPECT_FALSE(BlitPixels(SurfacePixels(a), kNoClip, 0, 0, 4, 4, PixelView{}, 0, 0, RasterOp::SrcAnd));
    EXPECT_TRUE(BlitPixels(SurfacePixels(a), kNoClip, 0, 0, 4, 4, PixelView{}, 0, 0, RasterOp::Whiteness));
    EXPECT_FALSE(
        BlitPixels(SurfacePixels(a), kNoClip, 0, 0, -1, 4, SurfacePixels(a), 0, 0, RasterOp::SrcCopy));
    EXPECT_FALSE(BlitPixels(SurfacePixels(a), kNoClip, INT32_MAX - 1, 0, 4, 4, SurfacePixels(a), 0, 0,
                            RasterOp::SrcCopy));
    EXPECT_FALSE(
        BlitPixels(SurfacePixels(a), kNoClip, 0, 0, 4, 4, SurfacePixels(a), INT32_MIN, 0, RasterOp::SrcCopy));
    EXPECT_FALSE(StretchPixels(SurfacePixels(a), kNoClip, 0, 0, 0, 4, SurfacePixels(a), 0, 0, 4, 4,
                               RasterOp::SrcCopy, StretchMode::BlackOnWhite));
}

// Which source column each destination column shows, for a one-row stretch.
std::vector<uint32_t> StretchedRow(int32_t from, int32_t to, StretchMode mode,
                                   const std::vector<uint32_t>& values) {
    // Both rows are single 16-bit rows, so each value shows which source column reached each
    // destination column.
    Surface src = BlankBitmap(from, 1, 16), dst = BlankBitmap(to, 1, 16);
    for (int32_t x = 0; x < from; ++x)
        PutViewPixel(SurfacePixels(src), x, 0, values[static_cast<size_t>(x)]);
    EXPECT_TRUE(StretchPixels(SurfacePixels(dst), kNoClip, 0, 0, to, 1, SurfacePixels(src), 0, 0, from, 1,
                              RasterOp::SrcCopy, mode));
    std::vector<uint32_t> row;
    for (int32_t x = 0; x < to; ++x)
        row.push_back(GetViewPixel(SurfacePixels(dst), x, 0));
    return row;
}

TEST_F(BlitTest, EnlargingReplicatesPixelsByExactIntegerMapping) {
    std::vector<uint32_t> ids(640);
    for (uint32_t i = 0; i < 640; ++i)
        ids[i] = i;
    // 640 to 641: only the middle column is doubled.
    const std::vector<uint32_t> row641 = StretchedRow(640, 641, StretchMode::BlackOnWhite, ids);
    // Both rows follow from mapping the centre of destination column x back into the source and
    // rounding down: (2x + 1) * 640 / (2 * to). For 641, x = 320 gives 641 * 640 / 1282 = 320, and
    // x = 321 gives 411520 / 1282, about 320.99, so 320 again: that is the doubled column.
    for (uint32_t x = 0; x < 641; ++x)
        ASSERT_EQ(row641[x], x <= 320 ? x : x - 1) << x;
    // 640 to 1025: destination x shows (2x + 1) * 640 / 2050; every source column shows.
    const std::vector<uint32_t> row1025 = StretchedRow(640, 1025, StretchMode::BlackOnWhite, ids);
    std::vector<int> seen(640, 0);
    for (uint32_t x = 0; x < 1025; ++x) {
        ASSERT_EQ(row1025[x], (2 * x + 1) * 640 / 2050) << x;
        ++seen[row1025[x]];
    }
    // Since 1025 / 640 lies between 1 and 2, each source column is shown once or twice and none is
    // skipped.
    for (int n : seen)
        EXPECT_TRUE(n == 1 || n == 2);
}

TEST_F(BlitTest, ShrinkingCombinesDroppedPixelsByTheStretchMode) {
    const std::vector<uint32_t> values{0xF0F0, 0xFF00, 0x0FFF, 0xFFFF, 0x1234, 0x00FF};
    // Columns (0, 1), (2, 3) and (4, 5) meet. BlackOnWhite ANDs them, 0xF0F0 & 0xFF00 = 0xF000;
    // WhiteOnBlack ORs them, 0xF0F0 | 0xFF00 = 0xFFF0; ColorOnColor keeps the first of each pair.
    // In the 5 to 3 case, 0xFFFF AND 0x1234 gives 0x1234.
    EXPECT_EQ(StretchedRow(6, 3, StretchMode::BlackOnWhite, values),
              (std::vector<uint32_t>{0xF000, 0x0FFF, 0x0034}));
    EXPECT_EQ(StretchedRow(6, 3, StretchMode::WhiteOnBlack, values),
              (std::vector<uint32_t>{0xFFF0, 0xFFFF, 0x12FF}));
    EXPECT_EQ(StretchedRow(6, 3, StretchMode::ColorOnColor, values),
              (std::vector<uint32_t>{0xF0F0, 0x0FFF, 0x1234}));
    // 5 to 3 by centres: source 0 and 1 meet in 0, 2 alone in 1, 3 and 4 in 2.
    EXPECT_EQ(StretchedRow(5, 3, StretchMode::BlackOnWhite, values),
              (std::vector<uint32_t>{0xF000, 0x0FFF, 0x1234}));
}

// Converts the 8-bit DIB through the game-like palette into a 640 by 480 surface of the requested
// depth, so one card feeds both golden depths.
Surface TestCard(int32_t bits) {
    const testing_support::TestCardDib dib = testing_support::MakeTestCardDib();
    Surface card;
    InitSurface(card, 640, 480, bits);
    EXPECT_TRUE(ConvertDib8(dib.info.bmiHeader, dib.info.bmiColors, dib.pixels.data(), dib.pixels.size(),
                            testing_support::GameLikePalette(), SurfacePixels(card)));
    return card;
}

TEST_F(BlitTest, GoldenStretchesOfA640By480Bitmap) {
    for (int32_t bits : {16, 8}) {
        Surface card = TestCard(bits);
        // 641 by 481 doubles only one middle row and column, while 1025 by 769 shows each source
        // line once or twice.
        for (auto [w, h] : {std::pair{641, 481}, std::pair{1025, 769}}) {
            Surface out = BlankBitmap(w, h, bits);
            ASSERT_TRUE(StretchPixels(SurfacePixels(out), PixelViewBounds(SurfacePixels(out)), 0, 0, w, h,
                                      SurfacePixels(card), 0, 0, 640, 480, RasterOp::SrcCopy,
                                      StretchMode::BlackOnWhite));
            EXPECT_TRUE(MatchesGolden(
                "stretch_" + std::to_string(w) + "x" + std::to_string(h) + "_" + std::to_string(bits),
                SurfacePixels(out)));
        }
    }
}

// The enlarging copy takes its own way; it must give what the general way gives (a copy onto
// black is the same as OR onto black), with a clip and a source block partly outside.
TEST_F(BlitTest, EnlargingCopyMatchesTheGeneralStretch) {
    for (int32_t bits : {16, 8}) {
        Surface card = TestCard(bits);
        // Both targets start with pixel 0, so OR leaves the source unchanged and must equal the
        // copy pixel for pixel, including outside the clip where both stay 0.
        Surface copy = BlankBitmap(700, 500, bits), painted = BlankBitmap(700, 500, bits);
        const PixelRect clip{13, 7, 690, 470};
        // The destination starts 5 columns left of the surface and the source 20 columns left of
        // the card. Both blocks are therefore cut while 321 by 241 is scaled up to 683 by 491.
        ASSERT_TRUE(StretchPixels(SurfacePixels(copy), clip, -5, 3, 683, 491, SurfacePixels(card), -20, 10,
                                  321, 241, RasterOp::SrcCopy, StretchMode::ColorOnColor));
        ASSERT_TRUE(StretchPixels(SurfacePixels(painted), clip, -5, 3, 683, 491, SurfacePixels(card), -20, 10,
                                  321, 241, RasterOp::SrcPaint, StretchMode::ColorOnColor));
        EXPECT_EQ(copy.pixels, painted.pixels) << bits;
    }
}

// A transparent button as the screens compose it: background piece, mask AND, picture OR.
TEST_F(BlitTest, GoldenMaskedButton) {
    for (int32_t bits : {16, 8}) {
        const uint32_t black = PixelOf(RGB(0, 0, 0), bits), white = PixelOf(RGB(255, 255, 255), bits);
        Surface background = BlankBitmap(48, 32, bits);
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 0; x < 48; ++x) {
                PutViewPixel(
                    SurfacePixels(background), x, y,
                    PixelOf(RGB(static_cast<uint8_t>(x * 5), 0, static_cast<uint8_t>(255 - y * 8)), bits));
            }
        }
        // The mask is white outside the ellipse dx*dx + 2*dy*dy <= 190 and black inside it. The
        // picture is black outside, yellow in the centre below 90 and green in the ring between.
        Surface mask = BlankBitmap(48, 32, bits, white);
        Surface picture = BlankBitmap(48, 32, bits, black);
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 0; x < 48; ++x) {
                const int32_t dx = x - 24, dy = y - 16;
                if (dx * dx + 2 * dy * dy > 190) continue;  // outside the button's shape
                PutViewPixel(SurfacePixels(mask), x, y, black);
                PutViewPixel(SurfacePixels(picture), x, y,
                             (dx * dx + 2 * dy * dy < 90) ? PixelOf(RGB(255, 255, 0), bits)
                                                          : PixelOf(RGB(0, 153, 0), bits));
            }
        }
        Surface work = BlankBitmap(48, 32, bits);
        const PixelRect all = PixelViewBounds(SurfacePixels(work));
        ASSERT_TRUE(BlitPixels(SurfacePixels(work), all, 0, 0, 48, 32, SurfacePixels(background), 0, 0,
                               RasterOp::SrcCopy));
        // AND with white keeps the background outside the button, and AND with black zeroes it
        // inside. OR with the picture then leaves the outside alone, because the picture is black
        // there, and puts the picture into the zeroed inside. This relies on black being all zero
        // bits and white all one bits at both depths.
        ASSERT_TRUE(
            BlitPixels(SurfacePixels(work), all, 0, 0, 48, 32, SurfacePixels(mask), 0, 0, RasterOp::SrcAnd));
        ASSERT_TRUE(BlitPixels(SurfacePixels(work), all, 0, 0, 48, 32, SurfacePixels(picture), 0, 0,
                               RasterOp::SrcPaint));
        // Transparent where the mask is white, the picture where it is black.
        EXPECT_EQ(GetViewPixel(SurfacePixels(work), 0, 0), GetViewPixel(SurfacePixels(background), 0, 0));
        EXPECT_EQ(GetViewPixel(SurfacePixels(work), 24, 16), PixelOf(RGB(255, 255, 0), bits));

        // The composed button is copied onto a grey 64 by 48 screen at (8, 8) for the golden
        // comparison.
        Surface screen = BlankBitmap(64, 48, bits, PixelOf(RGB(128, 128, 128), bits));
        ASSERT_TRUE(BlitPixels(SurfacePixels(screen), PixelViewBounds(SurfacePixels(screen)), 8, 8, 48, 32,
                               SurfacePixels(work), 0, 0, RasterOp::SrcCopy));
        EXPECT_TRUE(MatchesGolden("masked_button_" + std::to_string(bits), SurfacePixels(screen)));
    }
}

}  // namespace
