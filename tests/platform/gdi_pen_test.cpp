/*
 * Tests line and rectangle drawing with pens straight onto pixel views. Picture turns small cases
 * into text so they can be compared exactly. Two scenes drawn at 16 and 8 bits are compared with
 * stored golden images through MatchesGolden. The fixture realises the game-like palette before
 * each test, so PixelOf gives 8-bit indices from that palette, and it resets the system palette
 * after.
 */
#include "platform/gdi/pen_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gdi_fixtures.h"
#include "golden_image.h"
#include "platform/gdi/raster_ops.h"

namespace {

using namespace plat;
using testing_support::BlankBitmap;
using testing_support::kNoClip;
using testing_support::MatchesGolden;
using testing_support::PixelOf;

using PenTest = testing_support::GameLikePaletteTest;

// The set pixels of a small 16-bit picture as text rows ('#' set, '.' clear).
std::string Picture(Surface& b) {
    std::string text;
    for (int32_t y = 0; y < b.height; ++y) {
        for (int32_t x = 0; x < b.width; ++x)
            text += GetViewPixel(SurfacePixels(b), x, y) ? '#' : '.';
        text += '\n';
    }
    return text;
}

TEST_F(PenTest, ThinLinesLeaveOutTheirEndPoint) {
    struct Case {
        int32_t x0, y0, x1, y1;
        const char* picture;
    };
    // A thin line sets its start and every pixel up to, but not including, its end, in either
    // direction: (4, 2) to (0, 2) sets x 4 down to 1. From (0, 0) to (3, 2) the middle step sets
    // (1, 1) and (2, 1). A line of zero length draws nothing.
    const Case cases[] = {
        {0, 0, 4, 0, "####.\n.....\n.....\n"}, {4, 2, 0, 2, ".....\n.....\n.####\n"},
        {0, 0, 3, 2, "#....\n.##..\n.....\n"}, {1, 0, 1, 3, ".#...\n.#...\n.#...\n"},
        {0, 0, 2, 2, "#....\n.#...\n.....\n"}, {2, 1, 2, 1, ".....\n.....\n.....\n"},
    };
    for (const Case& c : cases) {
        Surface b = BlankBitmap(5, 3, 16);
        DrawPenLine(SurfacePixels(b), kNoClip, c.x0, c.y0, c.x1, c.y1, PenSpec{PS_SOLID, 1, 0xFFFF});
        EXPECT_EQ(Picture(b), c.picture) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

TEST_F(PenTest, JoinedLinesSetEveryCornerOnce) {
    Surface b = BlankBitmap(6, 5, 16);
    const int32_t path[][2] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}, {1, 1}};
    // Each side goes on its own blank bitmap and is XORed into b. Since every side leaves out its
    // end point, each corner is drawn by exactly one side and the closed outline survives.
    for (int i = 0; i < 4; ++i) {
        // Exclusive or: a pixel set twice would vanish.
        PenSpec pen{PS_SOLID, 1, 0x0001};
        Surface one = BlankBitmap(6, 5, 16);
        DrawPenLine(SurfacePixels(one), kNoClip, path[i][0], path[i][1], path[i + 1][0], path[i + 1][1], pen);
        BlitPixels(SurfacePixels(b), kNoClip, 0, 0, 6, 5, SurfacePixels(one), 0, 0, RasterOp::SrcInvert);
    }
    EXPECT_EQ(Picture(b), "......\n.####.\n.#..#.\n.####.\n......\n");
}

TEST_F(PenTest, LinesFromFarOutsideAreClippedAndAbsurdOnesIgnored) {
    Surface b = BlankBitmap(5, 3, 16);
    // The line from a million left to a million right is clipped to row 1 and fills it. The second
    // line's clip rectangle stops at x 2, so only (0, 2) and (1, 2) are set.
    DrawPenLine(SurfacePixels(b), kNoClip, -1000000, 1, 1000000, 1, PenSpec{PS_SOLID, 1, 0xFFFF});
    DrawPenLine(SurfacePixels(b), PixelRect{0, 0, 2, 3}, 0, 2, 5, 2, PenSpec{PS_SOLID, 1, 0xFFFF});
    EXPECT_EQ(Picture(b), ".....\n#####\n##...\n");
    Surface c = BlankBitmap(5, 3, 16);
    // A wide line spanning the whole int32 range and a PS_NULL line both leave the bitmap blank.
    DrawPenLine(SurfacePixels(c), kNoClip, INT32_MIN, 0, INT32_MAX, 0, PenSpec{PS_SOLID, 3, 0xFFFF});
    DrawPenLine(SurfacePixels(c), kNoClip, 0, 0, 4, 0, PenSpec{PS_NULL, 1, 0xFFFF});
    EXPECT_EQ(Picture(c), ".....\n.....\n.....\n");
}

TEST_F(PenTest, WidePensCoverThreePixelsAcrossWithRoundEnds) {
    Surface b = BlankBitmap(9, 7, 16);
    // A 3-wide pen covers rows 2 to 4 and reaches one pixel past each end point, columns 1 to 7.
    // Unlike a thin line, it therefore includes its end.
    DrawPenLine(SurfacePixels(b), kNoClip, 2, 3, 6, 3, PenSpec{PS_SOLID, 3, 0xFFFF});
    EXPECT_EQ(Picture(b), ".........\n.........\n.#######.\n.#######.\n.#######.\n.........\n.........\n");
}

TEST_F(PenTest, RectanglesOutlineFillOrStayHollow) {
    const uint32_t fill = 0x00FF;
    struct Case {
        PenSpec pen;
        bool filled;
        const char* picture;  // '#' pen, 'o' brush
    };
    // The rectangle (1, 1)-(8, 7) excludes its right and bottom edges. A thin outline covers
    // columns 1 to 7 and rows 1 to 6 with the brush inside it. With a null pen the brush alone
    // covers one less, columns 1 to 6 and rows 1 to 5. A 3-wide outline spreads one pixel outwards
    // and one inwards, leaving a 3 by 2 inside.
    const Case cases[] = {
        {PenSpec{PS_SOLID, 1, 0xFFFF}, true,
         ".........\n.#######.\n.#ooooo#.\n.#ooooo#.\n.#ooooo#.\n.#ooooo#.\n.#######.\n.........\n"},
        {PenSpec{PS_SOLID, 1, 0xFFFF}, false,
         ".........\n.#######.\n.#.....#.\n.#.....#.\n.#.....#.\n.#.....#.\n.#######.\n.........\n"},
        {PenSpec{PS_NULL, 1, 0xFFFF}, true,
         ".........\n.oooooo..\n.oooooo..\n.oooooo..\n.oooooo..\n.oooooo..\n.........\n.........\n"},
        {PenSpec{PS_SOLID, 3, 0xFFFF}, true,
         "#########\n#########\n#########\n###ooo###\n###ooo###\n#########\n#########\n#########\n"},
    };
    for (const Case& c : cases) {
        Surface b = BlankBitmap(9, 8, 16);
        DrawPenRectangle(SurfacePixels(b), kNoClip, 1, 1, 8, 7, c.pen, c.filled ? &fill : nullptr);
        std::string text;
        for (int32_t y = 0; y < 8; ++y) {
            for (int32_t x = 0; x < 9; ++x) {
                const uint32_t p = GetViewPixel(SurfacePixels(b), x, y);
                text += p == 0xFFFF ? '#' : p == fill ? 'o' : '.';
            }
            text += '\n';
        }
        EXPECT_EQ(text, c.picture) << "pen width " << c.pen.width << " style " << c.pen.style;
    }
}

void DrawPensAndRectangles(Surface& canvas, int32_t bits) {
    const PixelView v = SurfacePixels(canvas);
    const PixelRect all = PixelViewBounds(v);
    // Colours go through PixelOf so that the same scene can be drawn at either depth.
    const uint32_t yellow = PixelOf(RGB(255, 255, 0), bits), blue = PixelOf(RGB(0, 0, 255), bits);
    const uint32_t green = PixelOf(RGB(0, 100, 0), bits), lime = PixelOf(RGB(0, 255, 0), bits);
    const uint32_t black = PixelOf(RGB(0, 0, 0), bits), red = PixelOf(RGB(255, 0, 0), bits);
    DrawPenRectangle(v, all, 4, 4, 30, 20, PenSpec{PS_SOLID, 1, black}, &yellow);
    DrawPenRectangle(v, all, 36, 4, 60, 20, PenSpec{PS_SOLID, 1, lime}, nullptr);
    DrawPenRectangle(v, all, 66, 4, 92, 20, PenSpec{PS_NULL, 1, 0}, &blue);
    DrawPenRectangle(v, all, 6, 28, 30, 44, PenSpec{PS_SOLID, 3, red}, &blue);
    // A sight: crossing lines in two greens, as the quest view draws on its camera image.
    DrawPenLine(v, all, 48, 26, 48, 46, PenSpec{PS_SOLID, 1, green});
    DrawPenLine(v, all, 38, 36, 58, 36, PenSpec{PS_SOLID, 1, lime});
    // A fan of thin lines and a fan of wide ones.
    for (int k = 0; k < 8; ++k) {
        // Eight angles from 0 to 7 pi / 8, each 16 pixels out from (76, 46); y is subtracted
        // because rows grow downwards.
        const double a = k * 3.14159265358979 / 8;
        DrawPenLine(v, all, 76, 46, 76 + static_cast<int32_t>(std::lround(std::cos(a) * 16)),
                    46 - static_cast<int32_t>(std::lround(std::sin(a) * 16)), PenSpec{PS_SOLID, 1, black});
        DrawPenLine(v, all, 16 + k * 10, 62, 20 + k * 10 + k, 50 + k, PenSpec{PS_SOLID, 3, red});
    }
}

TEST_F(PenTest, GoldenPensAndRectangles) {
    // Each depth has its own golden image, pens_16 or pens_8.
    for (int32_t bits : {16, 8}) {
        Surface canvas = BlankBitmap(96, 64, bits, PixelOf(RGB(192, 192, 192), bits));
        DrawPensAndRectangles(canvas, bits);
        EXPECT_TRUE(MatchesGolden("pens_" + std::to_string(bits), SurfacePixels(canvas)));
    }
}

// The cockpit's battery dial: a three-pixel needle shown only where the mask is black, made
// with AND, OR and source-and-not-destination blits. Its pivot lies below the picture.
TEST_F(PenTest, GoldenNeedleThroughAMask) {
    for (int32_t bits : {16, 8}) {
        const int32_t w = 143, h = 58;
        const uint32_t black = PixelOf(RGB(0, 0, 0), bits), white = PixelOf(RGB(255, 255, 255), bits);
        Surface background = BlankBitmap(w, h, bits);
        // The mask is white except for a black ring between radii 70 and 118 around the pivot (56,
        // 95). The pivot lies below the 58 rows, so only part of the ring is in the picture.
        Surface mask = BlankBitmap(w, h, bits, white);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                PutViewPixel(SurfacePixels(background), x, y,
                             PixelOf(RGB(0, static_cast<uint8_t>(60 + y * 2), 120), bits));
                const double r = std::hypot(x - 56.0, y - 95.0);
                if (r > 70 && r < 118) PutViewPixel(SurfacePixels(mask), x, y, black);
            }
        }
        const double a0 = std::atan2(-72.0, -50.0), a1 = std::atan2(-59.0, 88.0);
        // The needle points halfway between the two directions. Its end at radius 120 truncates to
        // (78, -22), above the top row, so the line is clipped there. The asserts tie the golden
        // images to this end point.
        const double angle = a0 + (a1 - a0) * 50 / 100;
        const int32_t ex = static_cast<int32_t>(std::cos(angle) * 120 + 56);
        const int32_t ey = static_cast<int32_t>(std::sin(angle) * 120 + 95);
        ASSERT_EQ(ex, 78);
        ASSERT_EQ(ey, -22);
        const PixelRect all{0, 0, w, h};

        Surface work = background;
        Surface temp = BlankBitmap(w, h, bits, white);
        // A black needle on white, ORed with the mask, stays black only where both are black.
        // ANDing that into work cuts a black hole in the background along the needle inside the
        // ring.
        DrawPenLine(SurfacePixels(temp), all, 56, 95, ex, ey, PenSpec{PS_SOLID, 3, black});
        BlitPixels(SurfacePixels(temp), all, 0, 0, w, h, SurfacePixels(mask), 0, 0, RasterOp::SrcPaint);
        BlitPixels(SurfacePixels(work), all, 0, 0, w, h, SurfacePixels(temp), 0, 0, RasterOp::SrcAnd);
        temp = BlankBitmap(w, h, bits, black);
        DrawPenLine(SurfacePixels(temp), all, 56, 95, ex, ey,
                    PenSpec{PS_SOLID, 3, PixelOf(RGB(128, 0, 0), bits)});
        Surface m = mask;
        // Source AND NOT destination keeps the dark red needle only where the mask is black and
        // gives zero elsewhere; ORing that into work fills the hole. This relies on black being
        // all zero bits and white all one bits at both depths.
        BlitPixels(SurfacePixels(m), all, 0, 0, w, h, SurfacePixels(temp), 0, 0, RasterOp::SrcErase);
        BlitPixels(SurfacePixels(work), all, 0, 0, w, h, SurfacePixels(m), 0, 0, RasterOp::SrcPaint);
        EXPECT_TRUE(MatchesGolden("needle_" + std::to_string(bits), SurfacePixels(work)));
    }
}

}  // namespace
