// The painting core of GDI: fills and blits between depths, clipping, memory contexts.
#include <gtest/gtest.h>

#include "platform/gdi/blit.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/rect.h"
#include "platform/gdi/surface.h"
#include "platform/window/window.h"

namespace {

using namespace plat;

// Every test on this fixture starts from a fresh 64 by 48 desktop at 16 bits, so desktop pixels
// read back as RGB 565 values and start out as 0.
struct Gdi : ::testing::Test {
    void SetUp() override { InitDesktop(64, 48, 16); }
};

TEST_F(Gdi, MemoryBitmapsBlitToTheDesktopAcrossDepths) {
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmapOfDepth(4, 4, 8);
    // Entry 7 of the 8-bit bitmap's own palette is set to red, so filling with index 7 and copying
    // to the 16-bit desktop must turn that index into Rgb565(255, 0, 0) through this palette.
    bmp->surface.palette[7] = PaletteEntry{255, 0, 0, 0};
    HGDIOBJ old = SelectObject(mem, bmp);
    EXPECT_EQ(old, GetStockObject(DEFAULT_BITMAP));
    FillSurfaceRect(bmp->surface, RECT{0, 0, 4, 4}, 7);
    HDC screen = GetDC(nullptr);
    // Asking for more than the bitmap holds copies only what it holds.
    ASSERT_TRUE(BitBlt(screen, 10, 10, 8, 8, mem, 0, 0, SRCCOPY));
    const Surface& d = GetDesktopSurface();
    EXPECT_EQ(ReadPixel(d, 10, 10), Rgb565(255, 0, 0));
    EXPECT_EQ(ReadPixel(d, 13, 13), Rgb565(255, 0, 0));
    // The 8 by 8 request from a 4 by 4 bitmap writes desktop x and y 10 to 13 only, so (14, 14)
    // and (9, 9) keep their initial 0.
    EXPECT_EQ(ReadPixel(d, 14, 14), 0u);
    EXPECT_EQ(ReadPixel(d, 9, 9), 0u);

    // Masks: AND then OR, on pixel values.
    HBITMAP mask = CreateBitmapOfDepth(2, 1, 16);
    // Pixel 0 has all bits clear and pixel 1 all bits set. AND therefore clears (10, 10) and
    // leaves the red at (11, 10), and OR then gives 0xF800 | 0xFFFF = 0xFFFF.
    WritePixel(mask->surface, 0, 0, 0x0000);
    WritePixel(mask->surface, 1, 0, 0xFFFF);
    SelectObject(mem, mask);
    BitBlt(screen, 10, 10, 2, 1, mem, 0, 0, SRCAND);
    EXPECT_EQ(ReadPixel(d, 10, 10), 0u);
    EXPECT_EQ(ReadPixel(d, 11, 10), Rgb565(255, 0, 0));
    BitBlt(screen, 10, 10, 2, 1, mem, 0, 0, SRCPAINT);
    EXPECT_EQ(ReadPixel(d, 11, 10), 0xFFFFu);

    // DeleteObject refuses a bitmap that is still selected. bmp was deselected when mask was
    // selected, and putting the default bitmap back frees mask, so both later deletes succeed.
    EXPECT_FALSE(DeleteObject(mask));  // selected
    SelectObject(mem, old);
    EXPECT_TRUE(DeleteObject(mask));
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_FALSE(DeleteObject(nullptr));
    // Deleting a stock object reports success, while a null handle is refused.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects stay
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

TEST_F(Gdi, FillsAndBlitsStayInsideTheClipAndTheSurface) {
    const Surface& d = GetDesktopSurface();
    // The context draws only inside its two clip rectangles. The huge fill therefore leaves the
    // gap at (25, 15) black and stops at right edge 40, which is exclusive.
    HDC dc = NewDesktopContext(POINT{10, 10}, {RECT{10, 10, 20, 20}, RECT{30, 10, 40, 20}}, nullptr);
    HBRUSH white = GetStockObject(WHITE_BRUSH);
    RECT all{-100, -100, 100, 100};
    EXPECT_EQ(FillRect(dc, &all, white), 1);
    EXPECT_EQ(ReadPixel(d, 10, 10), 0xFFFFu);
    EXPECT_EQ(ReadPixel(d, 25, 15), 0u);
    EXPECT_EQ(ReadPixel(d, 39, 19), 0xFFFFu);
    EXPECT_EQ(ReadPixel(d, 40, 19), 0u);
    // The stock null brush draws nothing but still returns 1, while a null brush handle returns 0.
    EXPECT_EQ(FillRect(dc, &all, GetStockObject(NULL_BRUSH)), 1);
    EXPECT_EQ(FillRect(dc, &all, nullptr), 0);
    // Overlapping copy on one surface reads the pixels as they were.
    HDC screen = GetDC(nullptr);
    // Before the copy, row 10 is white at 10 to 19, black at 20 to 29 and white at 30 to 39.
    // Destination x shows original source x - 5, so 24 gets white from 19 and 25 gets black from
    // 20. A left-to-right copy in place would already have overwritten 20 with white, making 25
    // white.
    EXPECT_TRUE(BitBlt(screen, 15, 10, 30, 1, screen, 10, 10, SRCCOPY));
    EXPECT_EQ(ReadPixel(d, 24, 10), 0xFFFFu);
    EXPECT_EQ(ReadPixel(d, 25, 10), 0u);
    // An unknown raster operation and a null destination are both refused.
    EXPECT_FALSE(BitBlt(screen, 0, 0, 1, 1, screen, 0, 0, 999));
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, screen, 0, 0, SRCCOPY));
    // A source rectangle partly off the surface copies only its part on it.
    EXPECT_TRUE(BitBlt(screen, 0, 0, 10, 10, screen, 60, 44, SRCCOPY));
    FreeDeviceContext(dc);
    ReleaseDC(nullptr, screen);
}

// On an 8-bit desktop, 16-bit pixels become system indices. (250, 5, 0) is nearest the static red
// at 249, and white is the static entry 255.
TEST(GdiEightBit, TrueColourBitmapsLandOnTheNearestSystemColour) {
    InitDesktop(16, 16, 8);
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmapOfDepth(2, 1, 16);
    WritePixel(bmp->surface, 0, 0, Rgb565(250, 5, 0));
    WritePixel(bmp->surface, 1, 0, Rgb565(255, 255, 255));
    HGDIOBJ old = SelectObject(mem, bmp);
    HDC screen = GetDC(nullptr);
    ASSERT_TRUE(BitBlt(screen, 3, 4, 2, 1, mem, 0, 0, SRCCOPY));
    const Surface& d = GetDesktopSurface();
    EXPECT_EQ(ReadPixel(d, 3, 4), 249u);  // red
    EXPECT_EQ(ReadPixel(d, 4, 4), 255u);  // white
    EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, RC_PALETTE);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

// Cutting a 3 by 3 hole from a 10 by 10 rectangle must give four pieces with a total area of 91;
// any overlap would be counted twice and raise the sum. A rectangle covering everything leaves no
// pieces.
TEST_F(Gdi, RectangleSubtractionKeepsPiecesDisjoint) {
    std::vector<RECT> parts{RECT{0, 0, 10, 10}};
    SubtractFromRects(parts, RECT{3, 3, 6, 6});
    int area = 0;
    for (auto& r : parts)
        area += (r.right - r.left) * (r.bottom - r.top);
    EXPECT_EQ(area, 100 - 9);
    EXPECT_EQ(parts.size(), 4u);
    SubtractFromRects(parts, RECT{-5, -5, 20, 20});
    EXPECT_TRUE(parts.empty());
}

// The spec reads width x height x depth. The cases reject depth 24, zero width, a missing or extra
// part, width 99999 and an empty string, and outputs are checked only when parsing succeeds.
TEST(DisplaySpec, ParsesWidthHeightAndDepth) {
    struct Case {
        const char* text;
        bool ok;
        int32_t w, h, d;
    };
    for (Case c : {Case{"640x480x16", true, 640, 480, 16}, Case{"800x600x8", true, 800, 600, 8},
                   Case{"800x600x24", false, 0, 0, 0}, Case{"0x600x8", false, 0, 0, 0},
                   Case{"800x600", false, 0, 0, 0}, Case{"800x600x8x", false, 0, 0, 0},
                   Case{"99999x600x8", false, 0, 0, 0}, Case{"", false, 0, 0, 0}}) {
        SCOPED_TRACE(c.text);
        int32_t w = 0, h = 0, d = 0;
        EXPECT_EQ(ParseDisplaySpec(c.text, w, h, d), c.ok);
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
            EXPECT_EQ(d, c.d);
        }
    }
    int32_t w = 0, h = 0, d = 0;
    EXPECT_FALSE(ParseDisplaySpec(nullptr, w, h, d));
}

}  // namespace
