/*
 * Puts each test on a headless desktop: the constructor forces SDL's dummy drivers, turns on the
 * virtual clock, resets the window manager, builds the desktop and display, and records every
 * message box; the destructor saves the desktop as a PNG when the test failed and undoes the
 * set-up. Time moves only through Advance, and RunFor alternates short advances with
 * DispatchReady, so timers and messages fall due step by step. Input goes through SDL's queue when
 * a display was started and straight to the platform's input queue otherwise. Script installs an
 * idle hook that the program's own loop calls each time it would wait; each call either advances a
 * pending wait or runs one step, and once the steps run out, the hook posts WM_QUIT.
 */
#include "support/platform_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/gdi/surface.h"
#include "platform/sdl/sdl_display.h"
#include "platform/system/clock.h"
#include "support/png_writer.h"

namespace testing_support {

using namespace plat;

// Takes and dispatches messages until none is left, without waiting for new ones.
void DispatchReady() {
    MSG m;
    // Bounded so that a window that never validates cannot hang the test.
    for (int i = 0; i < 100000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (m.message == WM_QUIT) {
            // A quit taken here is posted again, so the loop under test still sees it and ends.
            PostQuitMessage(static_cast<int32_t>(m.wParam));  // leave it for the loop that wants it
            return;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

PlatformHarness::PlatformHarness(int32_t width, int32_t height, int32_t bitsPerPixel) {
    // Headless whatever the caller's environment (CTest sets these too).
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    UseVirtualClock(true);
    ResetWindowManager();
    InitDesktop(width, height, bitsPerPixel);
    display_ = StartSdlDisplay("velkor test");
    // The hook captures this harness, so a harness made later replaces it and receives the boxes;
    // every box is answered with boxAnswer.
    SetMessageBoxHook([this](HWND owner, const char* text, const char* caption, uint32_t flags) {
        boxes.push_back(RecordedBox{owner, text, caption, flags});
        return boxAnswer;
    });
    // Let the display settle (its first events) before the test begins.
    DispatchReady();
}

PlatformHarness::~PlatformHarness() {
    // On failure, the desktop is saved as suite.test.png in a temporary folder; slashes from
    // parameterised names become underscores so the name stays one file.
    if (::testing::Test::HasFailure()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "velkor-test-failures";
        std::error_code ec;
        // The error_code form keeps a folder that cannot be made from throwing; WritePng then
        // simply fails.
        std::filesystem::create_directories(dir, ec);
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "unknown";
        for (char& c : name)
            if (c == '/') c = '_';
        std::string path = (dir / (name + ".png")).string();
        if (WritePng(path)) std::fprintf(stderr, "desktop of the failed test: %s\n", path.c_str());
    }
    ResetWindowManager();
    StopSdlDisplay();
    UseVirtualClock(false);
}

void PlatformHarness::Advance(uint32_t ms) {
    // The value is widened before multiplying by 1000 for the clock's finer unit, so large
    // millisecond counts do not overflow 32 bits.
    AdvanceVirtualClock(uint64_t{ms} * 1000);
}

void PlatformHarness::RunUntilIdle() {
    DispatchReady();
}

void PlatformHarness::RunFor(uint32_t ms, uint32_t stepMs) {
    // A zero step would never advance the loop below.
    if (stepMs == 0) stepMs = 1;
    DispatchReady();
    for (uint32_t done = 0; done < ms;) {
        // The last step is cut short to land exactly on ms; RunFor(25, 10) advances by 10, 10 and
        // then 5.
        uint32_t step = std::min(stepMs, ms - done);
        Advance(step);
        done += step;
        DispatchReady();
    }
}

uint32_t PlatformHarness::Now() const {
    return GetTickCount();
}

void PlatformHarness::Inject(const InputEvent& e) {
    if (!display_) {
        PushInput(e);
        return;
    }
    // Through SDL's queue, translated like the devices' events when messages are next taken.
    switch (e.kind) {
        case InputKind::KeyDown:
            SdlInjectKey(e.vk, true);
            break;
        case InputKind::KeyUp:
            SdlInjectKey(e.vk, false);
            break;
        case InputKind::MouseMove:
            SdlInjectMouseMove(e.x, e.y);
            break;
        case InputKind::ButtonDown:
            SdlInjectButton(e.button, true, e.x, e.y);
            break;
        case InputKind::ButtonUp:
            SdlInjectButton(e.button, false, e.x, e.y);
            break;
        case InputKind::CloseRequest:
            SdlInjectClose();
            break;
        // Kinds that SDL is not given go straight to the input queue.
        default:
            PushInput(e);
            break;
    }
}

void PlatformHarness::KeyDown(uint32_t vk) {
    Inject(InputEvent{InputKind::KeyDown, vk});
}
void PlatformHarness::KeyUp(uint32_t vk) {
    Inject(InputEvent{InputKind::KeyUp, vk});
}
void PlatformHarness::Key(uint32_t vk) {
    KeyDown(vk);
    KeyUp(vk);
}
void PlatformHarness::MouseMove(int32_t x, int32_t y) {
    Inject(InputEvent{InputKind::MouseMove, 0, MouseButton::Left, x, y});
}
void PlatformHarness::MouseDown(int32_t x, int32_t y, MouseButton b) {
    Inject(InputEvent{InputKind::ButtonDown, 0, b, x, y});
}
void PlatformHarness::MouseUp(int32_t x, int32_t y, MouseButton b) {
    Inject(InputEvent{InputKind::ButtonUp, 0, b, x, y});
}
void PlatformHarness::Click(int32_t x, int32_t y, MouseButton b) {
    MouseDown(x, y, b);
    MouseUp(x, y, b);
}
void PlatformHarness::CloseButton() {
    Inject(InputEvent{InputKind::CloseRequest});
}

COLORREF PlatformHarness::Pixel(int32_t x, int32_t y) const {
    const Surface& d = GetDesktopSurface();
    // The raw desktop pixel is turned into a COLORREF according to the desktop's pixel format.
    return PixelToColor(d, ReadPixel(d, x, y));
}

uint32_t PlatformHarness::RawPixel(int32_t x, int32_t y) const {
    return ReadPixel(GetDesktopSurface(), x, y);
}

bool PlatformHarness::WritePng(const std::string& path) const {
    return WriteSurfacePng(GetDesktopSurface(), path);
}

void PlatformHarness::Script(std::vector<Step> steps) {
    // A new script starts from its first step and restarts the idle count.
    steps_ = std::move(steps);
    nextStep_ = 0;
    idleAfterScript_ = 0;
    SetIdleHook([this] {
        if (waitingFor_) {
            if (!waitingFor_()) {
                // The wait has used its whole allowance without done() holding, so the test fails
                // and the loop is told to quit.
                if (waitLeftMs_ == 0) {
                    ADD_FAILURE() << "a scripted wait ran out of time";
                    waitingFor_ = nullptr;
                    PostQuitMessage(0);
                    return;
                }
                // Advances by one wait step, or less when less time is left, and lets the loop
                // dispatch before done() is tried again.
                uint32_t step = std::min(waitStepMs_, waitLeftMs_);
                waitLeftMs_ -= step;
                Advance(step);
                return;
            }
            waitingFor_ = nullptr;
        }
        if (nextStep_ < steps_.size()) {
            // The step may replace the script; take it out first.
            Step s = steps_[nextStep_++];
            s();
            return;
        }
        // The first idle moment after the last step posts WM_QUIT; later ones only count, until
        // idleLimit makes the test fail.
        if (idleAfterScript_ == 0) PostQuitMessage(0);
        if (++idleAfterScript_ > idleLimit) {
            ADD_FAILURE() << "the program's loop kept waiting after the script ended";
            PostQuitMessage(0);
        }
        // Each idle moment after the script lets 10 ms pass, so timers the program waits on can
        // still fire.
        Advance(10);
    });
}

PlatformHarness::Step PlatformHarness::Until(std::function<bool()> done, uint32_t maxMs, uint32_t stepMs) {
    return [this, done = std::move(done), maxMs, stepMs] {
        waitingFor_ = done;
        waitLeftMs_ = maxMs;
        // A zero step becomes 1 ms, so the wait always makes progress.
        waitStepMs_ = stepMs ? stepMs : 1;
    };
}

PlatformHarness::Step PlatformHarness::Wait(uint32_t ms) {
    return [this, ms] { Advance(ms); };
}

}  // namespace testing_support
