// The SDL display: the desktop shown scaled to fit with its aspect kept, 8-bit desktops through
// their palette, and mouse positions mapped back to desktop pixels. Runs on SDL's dummy driver,
// and on a real display when SDL_VIDEODRIVER names one (for example x11 under Xvfb).
#include <gtest/gtest.h>

#include <thread>

#include "platform/gdi/brush.h"
#include "platform/gdi/surface.h"
#include "platform/sdl/sdl_display.h"
#include "platform/system/clock.h"
#include "support/platform_harness.h"
#include "window_recorder.h"

namespace window_test {
namespace {

using testing_support::PlatformHarness;

uint32_t At(const std::vector<uint32_t>& p, int32_t w, int32_t x, int32_t y) {
    return p[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] & 0xFFFFFF;
}

struct DisplayCase {
    int32_t depth;
    int32_t windowWidth, windowHeight;
};

TEST(SdlDisplay, ShowsTheDesktopScaledToFitWithItsAspectKept) {
    // A 320x200 desktop: red left half, blue right half.
    for (DisplayCase c : {DisplayCase{16, 640, 480}, DisplayCase{8, 640, 480}, DisplayCase{16, 400, 400}}) {
        SCOPED_TRACE(testing::Message() << c.depth << "-bit desktop in a " << c.windowWidth << "x"
                                        << c.windowHeight << " window");
        PlatformHarness harness(320, 200, c.depth);
        ASSERT_TRUE(harness.displayStarted());
        Surface& d = GetDesktopSurface();
        FillSurfaceRect(d, RECT{0, 0, 160, 200}, ColorToPixel(d, RGB(255, 0, 0)));
        FillSurfaceRect(d, RECT{160, 0, 320, 200}, ColorToPixel(d, RGB(0, 0, 255)));
        SdlResizeWindow(c.windowWidth, c.windowHeight);
        std::vector<uint32_t> px;
        int32_t w = 0, h = 0;
        ASSERT_TRUE(SdlCaptureWindow(px, w, h));
        ASSERT_EQ(w, c.windowWidth);
        ASSERT_EQ(h, c.windowHeight);
        // Scale = min(w/320, h/200); the picture is centred, black around it.
        double scale = std::min(w / 320.0, h / 200.0);
        int32_t pw = static_cast<int32_t>(320 * scale), ph = static_cast<int32_t>(200 * scale);
        int32_t left = (w - pw) / 2, top = (h - ph) / 2;
        EXPECT_EQ(At(px, w, w / 2, top / 2), 0x000000u);          // band above
        EXPECT_EQ(At(px, w, w / 2, h - 1 - top / 2), 0x000000u);  // band below
        EXPECT_EQ(At(px, w, left + 4, top + ph / 2), 0xFF0000u);
        EXPECT_EQ(At(px, w, left + pw - 4, top + ph / 2), 0x0000FFu);
    }
}

TEST(SdlDisplay, MousePositionsComeBackInDesktopPixels) {
    PlatformHarness harness(320, 200, 16);
    RegisterRecorderClasses();
    SdlResizeWindow(640, 480);  // scaled twice, bands of 40 pixels above and below
    HWND w = MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200);
    std::vector<POINT> at;
    Rec().act = [&](HWND, uint32_t m, WPARAM, LPARAM l, LRESULT&) {
        if (m == WM_LBUTTONDOWN) at.push_back(POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
        return false;
    };
    harness.Click(0, 0);
    harness.Click(123, 77);
    harness.Click(319, 199);
    Pump();
    Rec().act = nullptr;
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[0].x, 0);
    EXPECT_EQ(at[0].y, 0);
    EXPECT_EQ(at[1].x, 123);
    EXPECT_EQ(at[1].y, 77);
    EXPECT_EQ(at[2].x, 319);
    EXPECT_EQ(at[2].y, 199);
    DestroyWindow(w);
}

// On the real clock a waiting GetMessage blocks (it must not spin the driver); a message posted
// from another thread and a due timer each end the wait.
TEST(SdlDisplay, WaitingOnTheRealClockEndsForAPostAndForATimer) {
    PlatformHarness harness(320, 200, 16);
    ASSERT_TRUE(harness.displayStarted());
    UseVirtualClock(false);
    MSG m{};
    std::thread poster([] { PostMessage(nullptr, WM_COMMAND, 42, 0); });
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    poster.join();
    EXPECT_EQ(m.message, WM_COMMAND);
    EXPECT_EQ(m.wParam, 42u);

    bool fired = false;
    static bool* firedAt = nullptr;
    firedAt = &fired;
    uintptr_t id = SetTimer(nullptr, 0, 5, [](HWND, uint32_t, uintptr_t, uint32_t) { *firedAt = true; });
    ASSERT_NE(id, 0u);
    while (!fired) {
        ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
        DispatchMessage(&m);
    }
    KillTimer(nullptr, id);
    UseVirtualClock(true);
}

}  // namespace
}  // namespace window_test
