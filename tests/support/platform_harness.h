// The headless platform for tests: SDL's dummy display, the virtual clock, a desktop of a
// chosen size, input injected through the same path as SDL's events, the desktop's pixels,
// recorded message boxes, and a PNG of the desktop when the test fails.
//
//   PlatformHarness h;                       // 640x480x16, virtual clock at 0
//   HWND w = CreateWindow(...);              // the code under test
//   h.Click(100, 100);                       // input, delivered when messages are taken
//   h.RunFor(50);                            // 50 ms of virtual time, messages dispatched
//   EXPECT_EQ(h.Pixel(100, 100), RGB(0, 0, 0));
//
// For code that runs its own GetMessage loop (the whole program), give the steps to take each
// time the loop would wait: h.Script({[&] { h.Key(VK_ESCAPE); }, h.Wait(1000), ...}); after
// the last step the harness posts WM_QUIT. h.Until([] { return FindWindow("MainDlg", nullptr); },
// 5000) waits (in virtual time) for something to happen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

namespace testing_support {

struct RecordedBox {
    plat::HWND owner;
    std::string text;
    std::string caption;
    uint32_t flags;
};

class PlatformHarness {
  public:
    explicit PlatformHarness(int32_t width = 640, int32_t height = 480, int32_t bitsPerPixel = 16);
    ~PlatformHarness();
    PlatformHarness(const PlatformHarness&) = delete;
    PlatformHarness& operator=(const PlatformHarness&) = delete;

    // Time. Advance moves the clock only; RunFor moves it in steps of stepMs and dispatches
    // everything that becomes ready at each step; RunUntilIdle dispatches what is ready now.
    void Advance(uint32_t ms);
    void RunFor(uint32_t ms, uint32_t stepMs = 1);
    void RunUntilIdle();
    uint32_t Now() const;

    // Input (desktop coordinates). Key = down then up.
    void KeyDown(uint32_t vk);
    void KeyUp(uint32_t vk);
    void Key(uint32_t vk);
    void MouseMove(int32_t x, int32_t y);
    void MouseDown(int32_t x, int32_t y, plat::MouseButton button = plat::MouseButton::Left);
    void MouseUp(int32_t x, int32_t y, plat::MouseButton button = plat::MouseButton::Left);
    void Click(int32_t x, int32_t y, plat::MouseButton button = plat::MouseButton::Left);
    void CloseButton();  // the window manager's close button

    // The desktop.
    plat::COLORREF Pixel(int32_t x, int32_t y) const;
    uint32_t RawPixel(int32_t x, int32_t y) const;
    bool WritePng(const std::string& path) const;

    // Message boxes shown so far; each is answered with boxAnswer.
    std::vector<RecordedBox> boxes;
    int32_t boxAnswer = plat::IDOK;

    // Steps for the program's own message loop (see above).
    using Step = std::function<void()>;
    void Script(std::vector<Step> steps);
    Step Wait(uint32_t ms);  // a step that lets ms of virtual time pass
    // A step that lets time pass in steps of stepMs until done() holds; the test fails when
    // that takes longer than maxMs.
    Step Until(std::function<bool()> done, uint32_t maxMs, uint32_t stepMs = 10);
    // Idle moments after the script before the test fails (the program did not stop).
    int32_t idleLimit = 100000;

    bool displayStarted() const { return display_; }

  private:
    void Inject(const plat::InputEvent& e);
    bool display_ = false;
    std::vector<Step> steps_;
    std::function<bool()> waitingFor_;
    uint32_t waitLeftMs_ = 0;
    uint32_t waitStepMs_ = 10;
    size_t nextStep_ = 0;
    int32_t idleAfterScript_ = 0;
};

// Dispatches every message ready now without waiting (posted, input, paint, due timers).
void DispatchReady();

}  // namespace testing_support
