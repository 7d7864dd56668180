/*
 * Checks text drawing against font metrics, measured extents, exact cell coverage, clipping and
 * golden pictures. Each test opens fonts by face, height and weight, measures or draws text with a
 * TextStyle, then inspects the pixels of a blank bitmap. Widths are compared with one another, not
 * with fixed numbers, so the expectations hold for the face actually found. The golden test draws
 * one card of mixed lines at 16 and 8 bits and compares both with stored PNGs.
 */
#include "platform/gdi/text_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gdi_fixtures.h"
#include "golden_image.h"
#include "platform/gdi/pen_drawing.h"

namespace {

using namespace plat;
using testing_support::BlankBitmap;
using testing_support::kNoClip;
using testing_support::MatchesGolden;
using testing_support::PixelOf;

using TextTest = testing_support::GameLikePaletteTest;

TEST_F(TextTest, ThePositiveHeightIsTheCellAndHeavyWeightsAreBold) {
    // A positive height is taken as the whole cell, so ascent plus descent must come out at
    // exactly the requested height.
    for (int32_t height : {13, 17, 18, 20, 24}) {
        TextFontPtr font = OpenTextFont("Arial", height, FW_NORMAL);
        ASSERT_TRUE(font);
        const TextMetrics m = GetFontMetrics(*font);
        EXPECT_EQ(m.height, height);
        EXPECT_EQ(m.ascent + m.descent, height);
        EXPECT_GT(m.ascent, 3 * m.descent);  // a sans face: most of the cell above the baseline
        EXPECT_FALSE(m.bold);
    }
    // With FW_BOLD at 700, 699 is the heaviest weight still reported as not bold, and 700 is the
    // first reported as bold.
    EXPECT_FALSE(GetFontMetrics(*OpenTextFont("Arial", 18, 699)).bold);
    EXPECT_TRUE(GetFontMetrics(*OpenTextFont("Arial", 18, FW_BOLD)).bold);
    EXPECT_TRUE(GetFontMetrics(*OpenTextFont("Arial", 24, 900)).bold);
    // A negative height names the em, which is smaller than the cell.
    EXPECT_GT(GetFontMetrics(*OpenTextFont("MS Sans Serif", -20, FW_NORMAL)).height, 20);
    // A zero height picks a default size, which this test pins at a 16 pixel cell for this face.
    EXPECT_EQ(GetFontMetrics(*OpenTextFont("MS Sans Serif", 0, FW_NORMAL)).height, 16);
    // An absurd height makes the open fail, giving an empty pointer rather than a font.
    EXPECT_FALSE(OpenTextFont("Arial", 5000, FW_NORMAL));
}

TEST_F(TextTest, ExtentsAddUpCharacterByCharacter) {
    TextFontPtr font = OpenTextFont("Arial", 18, FW_NORMAL);
    ASSERT_TRUE(font);
    const TextExtent ab = MeasureText(*font, "AB", 2), a = MeasureText(*font, "A", 1),
                     b = MeasureText(*font, "B", 1);
    // Extents add up with no kerning between the two letters, so "AB" is exactly the width of "A"
    // plus the width of "B".
    EXPECT_EQ(ab.cx, a.cx + b.cx);
    // The extent height is the cell height, here the 18 the font was opened with.
    EXPECT_EQ(ab.cy, 18);
    EXPECT_EQ(MeasureText(*font, "", 0).cx, 0);
    // The ANSI page's curly quote has the width of a straight one's family, not of a box.
    EXPECT_EQ(MeasureText(*font, "\x92", 1).cx, MeasureText(*font, "\x91", 1).cx);
    EXPECT_LT(MeasureText(*font, "\x92", 1).cx, MeasureText(*font, "\x81", 1).cx);
    // Null text measures as zero width even with a nonzero count.
    EXPECT_EQ(MeasureText(*font, nullptr, 4).cx, 0);
    // Bold text is wider.
    TextFontPtr bold = OpenTextFont("Arial", 18, FW_BOLD);
    EXPECT_GT(MeasureText(*bold, "Save game", 9).cx, MeasureText(*font, "Save game", 9).cx);
    // Figures have one width in both cuts, so counters do not jump.
    EXPECT_EQ(MeasureText(*bold, "000123", 6).cx, MeasureText(*bold, "111111", 6).cx);
}

// Opaque drawing paints the background over the whole measured cell, and both pixel values are
// nonzero, so any nonzero pixel must lie inside the cell and every pixel in it must be nonzero.
TEST_F(TextTest, OpaqueTextFillsExactlyItsCellAndAlignmentMovesIt) {
    TextFontPtr font = OpenTextFont("Arial", 18, FW_NORMAL);
    const TextExtent e = MeasureText(*font, "Wx", 2);
    for (uint32_t align : {TA_LEFT, TA_CENTER, TA_RIGHT}) {
        Surface b = BlankBitmap(120, 40, 16);
        TextStyle style;
        style.align = align | TA_TOP;
        style.opaque = true;
        style.textColour = RgbColour{255, 255, 255};
        style.textPixel = 0xFFFF;
        style.backgroundPixel = 0x001F;
        DrawTextPixels(SurfacePixels(b), PixelViewBounds(SurfacePixels(b)), *font, 60, 10, "Wx", 2, style);
        // The anchor is x = 60; for a string 30 pixels wide the cell starts at 60 with TA_LEFT, 45
        // with TA_CENTER and 30 with TA_RIGHT.
        const int32_t left = align == TA_LEFT ? 60 : align == TA_CENTER ? 60 - e.cx / 2 : 60 - e.cx;
        for (int32_t y = 0; y < 40; ++y) {
            for (int32_t x = 0; x < 120; ++x) {
                const bool inside = x >= left && x < left + e.cx && y >= 10 && y < 10 + e.cy;
                ASSERT_EQ(GetViewPixel(SurfacePixels(b), x, y) != 0, inside)
                    << align << ": " << x << "," << y;
            }
        }
    }
}

// Draws every card line anchored at x = 100, on a grey vertical line there, so left, centred and
// right alignments are all seen against the same mark.
void DrawTextCard(Surface& canvas, int32_t bits) {
    const PixelView v = SurfacePixels(canvas);
    const PixelRect all = PixelViewBounds(v);
    testing_support::PaintTextCardBackground(v);
    DrawPenLine(v, all, 100, 0, 100, canvas.height, PenSpec{PS_SOLID, 1, PixelOf(RGB(128, 128, 128), bits)});
    // Lines stack downwards with a 2 pixel gap: heights 13 and then 18 put the first line at y = 2
    // and the second at 17, and the next at 37.
    int32_t y = 2;
    for (const testing_support::TextCardLine& line : testing_support::TextCardLines()) {
        TextFontPtr font = OpenTextFont(line.face, line.height, line.weight);
        ASSERT_TRUE(font);
        TextStyle style;
        style.align = line.align;
        style.opaque = line.opaque;
        style.textPixel = PixelOf(line.colour, bits);
        // At 8 bits edges blend towards the palette colour the text shows.
        style.textColour = bits == 8 ? PixelToRgb(style.textPixel, 8) : RgbOf(line.colour);
        // Every line shares the same background pixel, so opaque lines stand out from the painted
        // card background.
        style.backgroundPixel = PixelOf(RGB(0, 0, 128), bits);
        DrawTextPixels(v, all, *font, 100, y, line.text, std::strlen(line.text), style);
        y += line.height + 2;
    }
}

// The two depths give two goldens, "text_16" and "text_8", each drawn on a fresh 200 by 144
// canvas.
TEST_F(TextTest, GoldenTextInBothFontsAndAlignments) {
    for (int32_t bits : {16, 8}) {
        Surface canvas = BlankBitmap(200, 144, bits);
        DrawTextCard(canvas, bits);
        EXPECT_TRUE(MatchesGolden("text_" + std::to_string(bits), SurfacePixels(canvas)));
    }
}

// A counter as the cockpit draws it: centred text clipped to a box one pixel lower than the font.
TEST_F(TextTest, TextIsClippedToTheBox) {
    TextFontPtr font = OpenTextFont("Arial", 18, FW_NORMAL);
    Surface b = BlankBitmap(90, 30, 16);
    TextStyle style;
    style.align = TA_CENTER | TA_TOP;
    style.opaque = true;
    style.textColour = RgbColour{0, 255, 255};
    style.textPixel = 0x07FF;
    style.backgroundPixel = 0x0010;
    // The clip box covers rows 4 to 20; the 18 pixel cell drawn at y = 4 would reach row 21, so
    // its last row must be cut off.
    DrawTextPixels(SurfacePixels(b), PixelRect{4, 4, 86, 21}, *font, 45, 4, "000000", 6, style);
    for (int32_t x = 0; x < 90; ++x) {
        // Rows 3 and 21 lie just outside the box and must stay untouched across the full width.
        EXPECT_EQ(GetViewPixel(SurfacePixels(b), x, 3), 0u);
        EXPECT_EQ(GetViewPixel(SurfacePixels(b), x, 21), 0u);
    }
    // Row 20 is the last row inside the box, and the opaque background makes its centre pixel
    // nonzero.
    EXPECT_NE(GetViewPixel(SurfacePixels(b), 45, 20), 0u);
}

}  // namespace
