// The drawing engines reached through device contexts, as the game calls them. The pictures
// must come out exactly as the engines' own golden images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "gdi_fixtures.h"
#include "golden_image.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_draw_calls.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_palette_calls.h"
#include "platform/gdi/gdi_text_calls.h"

namespace {

using namespace plat;
using testing_support::MatchesGolden;
using testing_support::PixelOf;

// A memory context with a new bitmap of the desktop's depth and the game-like palette realised.
struct MemoryCanvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // Holds the bitmap the context had before; the destructor puts it back so the new bitmap is no
    // longer selected when it is deleted.
    HGDIOBJ oldBitmap = nullptr;
    HPALETTE palette = nullptr;

    MemoryCanvas(int32_t width, int32_t height) {
        dc = CreateCompatibleDC(nullptr);
        const LOGPALETTE lp = testing_support::GameLikeLogPalette();
        palette = CreatePalette(&lp);
        SelectPalette(dc, palette, false);
        RealizePalette(dc);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        oldBitmap = SelectObject(dc, bitmap);
    }
    // Puts the old bitmap and the default palette back before deleting: the depth test shows that
    // DeleteObject fails on an object still selected into a context.
    ~MemoryCanvas() {
        SelectObject(dc, oldBitmap);
        SelectPalette(dc, DefaultPaletteObject(), false);
        DeleteDC(dc);
        EXPECT_TRUE(DeleteObject(bitmap));
        EXPECT_TRUE(DeleteObject(palette));
    }
    // A view over the bitmap's own pixels, which tests write directly to paint inputs and read to
    // compare against goldens.
    PixelView View() { return SurfacePixels(bitmap->surface); }
};

// Runs every test once per desktop depth, 16 and 8 bits. SetUp builds a 640x480 desktop of that
// depth and realises the game-like palette, and TearDown resets the system palette so no test sees
// another's realisation.
class GdiCallsTest : public ::testing::TestWithParam<int32_t> {
  protected:
    void SetUp() override {
        InitDesktop(640, 480, GetParam());
        testing_support::RealiseGameLikePalette();
    }
    void TearDown() override { ResetSystemPalette(); }
};

TEST_P(GdiCallsTest, ContextsReportTheirDepthAndGiveBackWhatTheyHeld) {
    MemoryCanvas canvas(8, 8);
    // A memory context over a compatible bitmap reports the desktop's depth.
    EXPECT_EQ(GetDeviceCaps(canvas.dc, BITSPIXEL), GetParam());
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    HFONT font = CreateFont(18, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                            PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
    ASSERT_TRUE(pen && font);
    HGDIOBJ oldPen = SelectObject(canvas.dc, pen);
    HGDIOBJ oldFont = SelectObject(canvas.dc, font);
    // A fresh context starts with the stock black pen and system font, which SelectObject hands
    // back.
    EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
    EXPECT_EQ(oldFont, GetStockObject(SYSTEM_FONT));
    // Deleting a pen still selected fails and leaves it alive, so it can still be swapped out and
    // deleted later.
    EXPECT_FALSE(DeleteObject(pen));  // still selected
    EXPECT_EQ(SelectObject(canvas.dc, oldPen), pen);
    EXPECT_EQ(SelectObject(canvas.dc, oldFont), font);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(font));
    // Swapping returns the palette that was in. The second call restores the canvas palette so the
    // destructor finds it selected.
    EXPECT_EQ(SelectPalette(canvas.dc, DefaultPaletteObject(), false), canvas.palette);
    EXPECT_EQ(SelectPalette(canvas.dc, canvas.palette, false), DefaultPaletteObject());

    BITMAP bm{};
    ASSERT_EQ(GetObject(canvas.bitmap, sizeof bm, &bm), static_cast<int32_t>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 8);
    EXPECT_EQ(bm.bmBitsPixel, GetParam());
    // The default stretch mode is BLACKONWHITE; an unknown mode returns 0 and leaves COLORONCOLOR
    // in place.
    EXPECT_EQ(SetStretchBltMode(canvas.dc, COLORONCOLOR), BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(canvas.dc, 99), 0);
    EXPECT_EQ(GetStretchBltMode(canvas.dc), COLORONCOLOR);
}

TEST_P(GdiCallsTest, RealisingAPaletteChangesWhatAnEightBitDesktopShows) {
    // Starts from a fresh system palette so the single entry lands at index 10, the first past the
    // low static colours.
    ResetSystemPalette();
    HDC dc = CreateCompatibleDC(nullptr);
    LOGPALETTE lp;
    lp.palNumEntries = 1;
    lp.palPalEntry[0] = PALETTEENTRY{10, 20, 30, PC_RESERVED};
    HPALETTE palette = CreatePalette(&lp);
    ASSERT_TRUE(palette);
    EXPECT_EQ(SelectPalette(dc, palette, false), DefaultPaletteObject());
    EXPECT_EQ(RealizePalette(dc), 1u);
    PALETTEENTRY e{};
    ASSERT_EQ(GetSystemPaletteEntries(dc, 10, 1, &e), 1u);
    // The PC_RESERVED flag does not come back; only the colour reads back from the system palette.
    EXPECT_EQ(e, (PALETTEENTRY{10, 20, 30, 0}));
    // Only an 8-bit desktop shows colours through a palette, so only there is the desktop's own
    // palette checked.
    if (GetParam() == 8) {
        const PaletteEntry& shown = GetDesktopSurface().palette[10];
        EXPECT_EQ(shown.red, 10);
        EXPECT_EQ(shown.blue, 30);
    }
    // Each call returns the previous use, so the second call restores static use.
    EXPECT_EQ(SetSystemPaletteUse(dc, SYSPAL_NOSTATIC), SYSPAL_STATIC);
    EXPECT_EQ(SetSystemPaletteUse(dc, SYSPAL_STATIC), SYSPAL_NOSTATIC);
    SelectPalette(dc, DefaultPaletteObject(), false);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(palette));
    LOGPALETTE bad;
    EXPECT_FALSE(CreatePalette(&bad));
}

// A second program run in one process gets a new desktop; the palette realised on the first
// must not keep the second's realisation from reaching what its desktop shows.
TEST_P(GdiCallsTest, ANewDesktopStartsWithAFreshSystemPalette) {
    // The palette is first realised against the SetUp desktop; InitDesktop then replaces the
    // desktop while this context still holds the palette.
    HDC dc = CreateCompatibleDC(nullptr);
    const LOGPALETTE lp = testing_support::GameLikeLogPalette();
    HPALETTE palette = CreatePalette(&lp);
    ASSERT_TRUE(palette);
    SelectPalette(dc, palette, false);
    RealizePalette(dc);
    InitDesktop(64, 48, GetParam());
    PALETTEENTRY e{};
    ASSERT_EQ(GetSystemPaletteEntries(dc, 100, 1, &e), 1u);
    // The new desktop's system palette must start blank at entry 100 rather than keep the earlier
    // realisation.
    EXPECT_EQ(e, (PALETTEENTRY{0, 0, 0, 0})) << "entry 100 of the new system palette is not free";
    // Realising again must place entries anew, so entry 100 then holds the logical palette's entry
    // 100.
    EXPECT_GT(RealizePalette(dc), 0u);
    const PALETTEENTRY& want = lp.palPalEntry[100];
    ASSERT_EQ(GetSystemPaletteEntries(dc, 100, 1, &e), 1u);
    EXPECT_EQ(e, (PALETTEENTRY{want.peRed, want.peGreen, want.peBlue, 0}));
    if (GetParam() == 8) {
        const PaletteEntry& shown = GetDesktopSurface().palette[100];
        EXPECT_EQ((RgbColour{shown.red, shown.green, shown.blue}),
                  (RgbColour{want.peRed, want.peGreen, want.peBlue}));
    }
    SelectPalette(dc, DefaultPaletteObject(), false);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(palette));
}

TEST_P(GdiCallsTest, ArchiveBitmapStretchedThroughContextsMatchesItsGolden) {
    const int32_t bits = GetParam();
    // The odd target size of 1025x769 against the 640x480 source makes the stretch's choice for
    // every row and column visible in the golden.
    MemoryCanvas target(1025, 769);
    const testing_support::TestCardDib dib = testing_support::MakeTestCardDib();
    HBITMAP converted = CreateDIBitmap(target.dc, &dib.info.bmiHeader, CBM_INIT, dib.pixels.data(), &dib.info,
                                       DIB_RGB_COLORS, dib.pixels.size());
    ASSERT_TRUE(converted);
    // One byte fewer than the 640x480 rows of pixel data must give no bitmap.
    EXPECT_FALSE(CreateDIBitmap(target.dc, &dib.info.bmiHeader, CBM_INIT, dib.pixels.data(), &dib.info,
                                DIB_RGB_COLORS, dib.pixels.size() - 1));
    HDC source = CreateCompatibleDC(target.dc);
    HGDIOBJ old = SelectObject(source, converted);
    ASSERT_TRUE(StretchBlt(target.dc, 0, 0, 1025, 769, source, 0, 0, 640, 480, SRCCOPY));
    SelectObject(source, old);
    DeleteDC(source);
    EXPECT_TRUE(DeleteObject(converted));
    // The golden is named per depth, since 8 and 16-bit outputs differ.
    EXPECT_TRUE(MatchesGolden("stretch_1025x769_" + std::to_string(bits), target.View()));
}

TEST_P(GdiCallsTest, BadDeviceIndependentBitmapsGiveNoBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    testing_support::TestCardDib dib = testing_support::MakeTestCardDib();
    const size_t size = dib.pixels.size();
    EXPECT_FALSE(
        CreateDIBitmap(dc, &dib.info.bmiHeader, CBM_INIT, dib.pixels.data(), nullptr, DIB_RGB_COLORS, size));
    EXPECT_FALSE(CreateDIBitmap(dc, nullptr, CBM_INIT, dib.pixels.data(), &dib.info, DIB_RGB_COLORS, size));
    EXPECT_FALSE(CreateDIBitmap(dc, &dib.info.bmiHeader, CBM_INIT, dib.pixels.data(), &dib.info, 1, size));
    BITMAPINFOHEADER odd = dib.info.bmiHeader;
    odd.biHeight = INT32_MIN;
    EXPECT_FALSE(CreateDIBitmap(dc, &odd, CBM_INIT, dib.pixels.data(), &dib.info, DIB_RGB_COLORS, size));
    dib.info.bmiHeader.biBitCount = 24;
    EXPECT_FALSE(CreateDIBitmap(dc, &dib.info.bmiHeader, CBM_INIT, dib.pixels.data(), &dib.info,
                                DIB_RGB_COLORS, size));
    // Without CBM_INIT the pixels are not read: a black bitmap of the size.
    HBITMAP blank = CreateDIBitmap(dc, &dib.info.bmiHeader, 0, nullptr, nullptr, DIB_RGB_COLORS, 0);
    ASSERT_TRUE(blank);
    // The blank bitmap takes its width from the header but its depth from the desktop, even though
    // the header's bit count was set to 24 above.
    EXPECT_EQ(blank->surface.width, 640);
    EXPECT_EQ(blank->surface.bitsPerPixel, GetParam());
    EXPECT_TRUE(DeleteObject(blank));
    DeleteDC(dc);
}

// The cockpit's battery needle through contexts: pens, lines, fills and the AND, OR and
// source-and-not-destination blits.
TEST_P(GdiCallsTest, NeedleThroughContextsMatchesItsGolden) {
    const int32_t bits = GetParam(), w = 143, h = 58;
    MemoryCanvas work(w, h), temp(w, h), mask(w, h), m(w, h);
    const PixelView workView = work.View(), maskView = mask.View();
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // The work canvas is a green gradient by row. The mask is black on the ring of radii
            // 70 to 118 about (56, 95), a centre below the canvas, and white elsewhere.
            PutViewPixel(workView, x, y, PixelOf(RGB(0, static_cast<uint8_t>(60 + y * 2), 120), bits));
            const double r = std::hypot(x - 56.0, y - 95.0);
            PutViewPixel(maskView, x, y,
                         PixelOf(r > 70 && r < 118 ? RGB(0, 0, 0) : RGB(255, 255, 255), bits));
        }
    }
    const RECT all{0, 0, w, h};
    HPEN black = CreatePen(PS_SOLID, 3, PALETTERGB(0, 0, 0));
    HPEN red = CreatePen(PS_SOLID, 3, PALETTERGB(128, 0, 0));

    FillRect(temp.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ oldPen = SelectObject(temp.dc, black);
    MoveToEx(temp.dc, 56, 95, nullptr);
    // The needle runs from the ring's centre, below the canvas, to above its top, so it is clipped
    // at both ends.
    LineTo(temp.dc, 78, -22);
    // The first pass draws a black needle on white and ORs in the mask, whitening everything
    // outside the ring. ANDing the result onto work then blackens only the needle inside the ring.
    ASSERT_TRUE(BitBlt(temp.dc, 0, 0, w, h, mask.dc, 0, 0, SRCPAINT));
    ASSERT_TRUE(BitBlt(work.dc, 0, 0, w, h, temp.dc, 0, 0, SRCAND));
    // BLACKNESS takes no source, hence the null context.
    ASSERT_TRUE(BitBlt(temp.dc, 0, 0, w, h, nullptr, 0, 0, BLACKNESS));
    SelectObject(temp.dc, red);
    MoveToEx(temp.dc, 56, 95, nullptr);
    LineTo(temp.dc, 78, -22);
    ASSERT_TRUE(BitBlt(m.dc, 0, 0, w, h, mask.dc, 0, 0, SRCCOPY));
    // SRCERASE is source AND NOT destination: over the copied mask it keeps the red needle where
    // the mask is black, in the ring, and zero elsewhere.
    ASSERT_TRUE(BitBlt(m.dc, 0, 0, w, h, temp.dc, 0, 0, SRCERASE));
    // ORing that result onto work colours the needle pixels blackened in the first pass red.
    ASSERT_TRUE(BitBlt(work.dc, 0, 0, w, h, m.dc, 0, 0, SRCPAINT));
    SelectObject(temp.dc, oldPen);
    EXPECT_TRUE(DeleteObject(black));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(MatchesGolden("needle_" + std::to_string(bits), work.View()));
}

TEST_P(GdiCallsTest, TextThroughContextsMatchesItsGolden) {
    const int32_t bits = GetParam();
    MemoryCanvas canvas(200, 144);
    testing_support::PaintTextCardBackground(canvas.View());
    // The grey line at x 100 marks the anchor every text line is drawn from, so left, centre and
    // right alignment can be judged against it.
    HPEN grey = CreatePen(PS_SOLID, 1, PALETTERGB(128, 128, 128));
    HGDIOBJ oldPen = SelectObject(canvas.dc, grey);
    MoveToEx(canvas.dc, 100, 0, nullptr);
    LineTo(canvas.dc, 100, 144);
    SelectObject(canvas.dc, oldPen);
    DeleteObject(grey);
    // The background colour shows only on lines whose mode is opaque.
    SetBkColor(canvas.dc, PALETTERGB(0, 0, 128));
    int32_t y = 2;
    for (const testing_support::TextCardLine& line : testing_support::TextCardLines()) {
        HFONT font = CreateFont(line.height, 0, 0, 0, line.weight, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS,
                                CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, line.face);
        HGDIOBJ oldFont = SelectObject(canvas.dc, font);
        // ORing PALETTERGB(0, 0, 0) sets the palette-relative flag on the line's plain RGB colour.
        SetTextColor(canvas.dc, line.colour | PALETTERGB(0, 0, 0));
        SetBkMode(canvas.dc, line.opaque ? OPAQUE : TRANSPARENT);
        SetTextAlign(canvas.dc, line.align);
        ASSERT_TRUE(TextOut(canvas.dc, 100, y, line.text, static_cast<int32_t>(std::strlen(line.text))));
        SIZE size{};
        ASSERT_TRUE(
            GetTextExtentPoint(canvas.dc, line.text, static_cast<int32_t>(std::strlen(line.text)), &size));
        // The extent's height must equal the font height asked for.
        EXPECT_EQ(size.cy, line.height);
        SelectObject(canvas.dc, oldFont);
        EXPECT_TRUE(DeleteObject(font));
        y += line.height + 2;
    }
    EXPECT_TRUE(MatchesGolden("text_" + std::to_string(bits), canvas.View()));
}

// The quest's sight: thin lines and a hollow rectangle on a context over a surface that another
// part of the program owns, clipped to it.
TEST_P(GdiCallsTest, ASurfaceContextDrawsOnTheOwnersPixels) {
    // The surface belongs to the test, not to a GDI bitmap; the context draws straight into its
    // pixels.
    Surface image;
    InitSurface(image, 20, 10, GetParam());
    HDC dc = CreateSurfaceDC(&image);
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), GetParam());
    HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    HGDIOBJ oldPen = SelectObject(dc, green);
    // NULL_BRUSH leaves the rectangle's inside unfilled.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    ASSERT_TRUE(Rectangle(dc, 2, 2, 8, 6));
    POINT previous{};
    // The line runs past both sides of the 20-wide surface and must be clipped to columns 0 to 19.
    MoveToEx(dc, -5, 8, &previous);
    LineTo(dc, 30, 8);
    // The expected pixel is taken through the context, so the same checks hold at either depth.
    const uint32_t g = ColourToDevicePixel(dc, RGB(0, 255, 0));
    EXPECT_EQ(ReadPixel(image, 2, 2), g);
    EXPECT_EQ(ReadPixel(image, 7, 5), g);
    EXPECT_EQ(ReadPixel(image, 4, 4), 0u);  // hollow
    // The right and bottom edges are exclusive: the outline covers columns 2 to 7 and rows 2 to 5,
    // so (8, 2) stays clear.
    EXPECT_EQ(ReadPixel(image, 8, 2), 0u);
    EXPECT_EQ(ReadPixel(image, 0, 8), g);
    EXPECT_EQ(ReadPixel(image, 19, 8), g);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(green));
}

// Names the instances Bits16 and Bits8 after the depth parameter.
INSTANTIATE_TEST_SUITE_P(Depths, GdiCallsTest, ::testing::Values(16, 8),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return "Bits" + std::to_string(info.param);
                         });

}  // namespace
