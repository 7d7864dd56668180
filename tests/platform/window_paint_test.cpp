// Painting on the desktop: class brushes, BeginPaint's rectangle, owned pop-ups above their
// owner, children clipped to their parent, borders, CS_OWNDC, timers that repaint in virtual
// time, and an 8-bit desktop.
#include <gtest/gtest.h>

#include "platform/gdi/blit.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/surface.h"
#include "support/platform_harness.h"
#include "window_recorder.h"

namespace window_test {
namespace {

using testing_support::PlatformHarness;

constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);
constexpr COLORREF GREEN = RGB(0, 255, 0);

// Windows whose WM_PAINT fills the client area with the colour in their user data.
void PaintWithUserColour() {
    Rec().act = [](HWND h, uint32_t m, WPARAM, LPARAM, LRESULT&) {
        if (m != WM_PAINT) return false;
        COLORREF colour = static_cast<COLORREF>(GetWindowLong(h, GWL_USERDATA));
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (colour) {
            HBRUSH b = CreateSolidBrush(colour);
            RECT r;
            GetClientRect(h, &r);
            FillRect(dc, &r, b);
            DeleteObject(b);
        }
        EndPaint(h, &ps);
        return true;
    };
}

struct Painting : ::testing::Test {
    PlatformHarness harness;
    void SetUp() override { RegisterRecorderClasses(); }
    void TearDown() override { Rec().act = nullptr; }
};

TEST_F(Painting, WindowsPaintTimersRepaintAndTheDesktopShowsThem) {
    WNDCLASS wc;
    GetClassInfo(GetProgramInstance(), "Rec", &wc);
    wc.lpszClassName = "Black";
    wc.hbrBackground = GetStockObject(BLACK_BRUSH);
    RegisterClass(&wc);
    wc.lpszClassName = "White";
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    RegisterClass(&wc);
    PaintWithUserColour();

    HWND main = MakeWindow("Main", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, "Black");
    HWND popup = MakeWindow("Popup", WS_POPUP | WS_VISIBLE | WS_BORDER, 100, 100, 200, 100, main, "White");
    HWND child = MakeWindow("Child", WS_CHILD | WS_VISIBLE, 150, 10, 100, 20, popup);
    SetWindowLong(child, GWL_USERDATA, static_cast<intptr_t>(BLUE));
    // The child (and a timer) turns the pop-up's middle red every 100 ms, green the next time.
    static int ticks;
    ticks = 0;
    SetTimer(popup, 1, 100, [](HWND h, uint32_t, uintptr_t, uint32_t) {
        ++ticks;
        HDC dc = GetDC(h);
        HBRUSH b = CreateSolidBrush(ticks % 2 ? RED : GREEN);
        RECT r{50, 40, 60, 50};
        FillRect(dc, &r, b);
        DeleteObject(b);
        ReleaseDC(h, dc);
    });
    harness.RunUntilIdle();

    EXPECT_EQ(harness.Pixel(10, 10), BLACK);    // the main window's brush
    EXPECT_EQ(harness.Pixel(100, 100), BLACK);  // the pop-up's border
    EXPECT_EQ(harness.Pixel(101, 101), WHITE);  // its client area
    EXPECT_EQ(harness.Pixel(252, 112), BLUE);   // the child
    EXPECT_EQ(harness.Pixel(298, 112), BLUE);   // ... up to the pop-up's client edge,
    EXPECT_EQ(harness.Pixel(299, 112), BLACK);  // which clips it (the border)
    EXPECT_EQ(harness.Pixel(320, 112), BLACK);
    EXPECT_EQ(harness.Pixel(155, 145), WHITE);

    harness.RunFor(100);
    EXPECT_EQ(harness.Pixel(155, 145), RED);
    harness.RunFor(100);
    EXPECT_EQ(harness.Pixel(155, 145), GREEN);

    // The owner raised stays below what it owns.
    BringWindowToTop(main);
    InvalidateRect(main, nullptr, true);
    harness.RunUntilIdle();
    EXPECT_EQ(harness.Pixel(101, 101), WHITE);

    // Moving and destroying expose what lies below.
    MoveWindow(popup, 300, 300, 200, 100, true);
    harness.RunUntilIdle();
    EXPECT_EQ(harness.Pixel(101, 101), BLACK);
    EXPECT_EQ(harness.Pixel(301, 301), WHITE);
    DestroyWindow(popup);
    harness.RunUntilIdle();
    EXPECT_EQ(harness.Pixel(301, 301), BLACK);
    EXPECT_EQ(ticks, 2);
}

TEST_F(Painting, BeginPaintGivesTheInvalidRectangleAndValidatesIt) {
    HWND w = MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    harness.RunUntilIdle();
    std::vector<RECT> painted;
    Rec().act = [&](HWND h, uint32_t m, WPARAM, LPARAM, LRESULT&) {
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        painted.push_back(ps.rcPaint);
        EndPaint(h, &ps);
        return true;
    };
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(w, &a, false);
    InvalidateRect(w, &b, false);
    harness.RunUntilIdle();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].left, 10);
    EXPECT_EQ(painted[0].top, 5);
    EXPECT_EQ(painted[0].right, 40);
    EXPECT_EQ(painted[0].bottom, 20);

    // UpdateWindow paints at once; a validated window does not paint.
    InvalidateRect(w, nullptr, false);
    UpdateWindow(w);
    EXPECT_EQ(painted.size(), 2u);
    InvalidateRect(w, nullptr, false);
    ValidateRect(w, nullptr);
    harness.RunUntilIdle();
    EXPECT_EQ(painted.size(), 2u);
}

TEST_F(Painting, AParentPaintingOverAChildThatHasPaintedMakesItPaintAgain) {
    HWND parent = MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND child = MakeWindow("W", WS_CHILD | WS_VISIBLE, 40, 40, 20, 20, parent);
    harness.RunUntilIdle();
    std::vector<HWND> painted;
    Rec().act = [&](HWND h, uint32_t m, WPARAM, LPARAM, LRESULT&) {
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        painted.push_back(h);
        EndPaint(h, &ps);
        return true;
    };
    // Two corners of the parent: their bounding rectangle covers the child, which the parent
    // then paints over although neither corner touched it.
    RECT a{0, 0, 10, 10}, b{90, 90, 100, 100};
    InvalidateRect(parent, &a, false);
    InvalidateRect(parent, &b, false);
    // The child paints first, on its own.
    InvalidateRect(child, nullptr, false);
    UpdateWindow(child);
    harness.RunUntilIdle();
    ASSERT_EQ(painted.size(), 3u);
    EXPECT_EQ(painted[0], child);
    EXPECT_EQ(painted[1], parent);
    EXPECT_EQ(painted[2], child);
}

TEST_F(Painting, OwnDcLivesWithItsWindow) {
    HWND w = MakeWindow("W", WS_POPUP | WS_VISIBLE, 20, 20, 50, 50, nullptr, "RecOwn");
    HWND plain = MakeWindow("P", WS_POPUP | WS_VISIBLE, 200, 20, 50, 50);
    harness.RunUntilIdle();
    HDC dc = GetDC(w);
    ReleaseDC(w, dc);
    EXPECT_EQ(GetDC(w), dc);
    HBRUSH red = CreateSolidBrush(RED);
    SelectObject(dc, red);
    MoveWindow(w, 100, 100, 50, 50, true);  // the context follows the window
    harness.RunUntilIdle();
    RECT r{0, 0, 5, 5};
    FillRect(dc, &r, red);
    EXPECT_EQ(harness.Pixel(102, 102), RED);
    EXPECT_EQ(harness.Pixel(22, 22), BLACK);
    EXPECT_FALSE(DeleteObject(red));  // still selected into the window's context
    HDC first = GetDC(plain), second = GetDC(plain);
    EXPECT_NE(first, second);  // plain windows get a fresh context each time
    ReleaseDC(plain, first);
    ReleaseDC(plain, second);
    DestroyWindow(w);
    EXPECT_TRUE(DeleteObject(red));
}

TEST(PaintingEightBit, DesktopUsesTheSystemPalette) {
    PlatformHarness harness(320, 200, 8);
    RegisterRecorderClasses(GetStockObject(WHITE_BRUSH));
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 320);
    ReleaseDC(nullptr, screen);
    MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    harness.RunUntilIdle();
    EXPECT_EQ(harness.RawPixel(5, 5), 255u);
    EXPECT_EQ(harness.Pixel(5, 5), WHITE);
    HDC dc = GetDC(nullptr);
    HBRUSH red = CreateSolidBrush(RED);
    RECT r{0, 0, 2, 2};
    FillRect(dc, &r, red);
    EXPECT_EQ(harness.RawPixel(0, 0), 249u);
    DeleteObject(red);
    ReleaseDC(nullptr, dc);
}

}  // namespace
}  // namespace window_test
