// What the window manager needs from the display (the SDL layer): waiting for input, waking
// that wait from another thread, showing the desktop. Without a backend the window manager
// waits on posted messages and timers alone.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/window/window.h"

namespace plat {

struct DisplayBackend {
    // Waits up to timeoutMs (UINT32_MAX: no limit) for input or wake(), feeding any input to
    // PushInput, and returns.
    std::function<void(uint32_t timeoutMs)> waitForInput;
    // Feeds pending input without waiting.
    std::function<void()> pollInput;
    // Thread-safe: ends a waitForInput in progress.
    std::function<void()> wake;
    // Shows the desktop surface (called when it changed, before waiting).
    std::function<void()> present;
    std::function<void()> toggleFullScreen;
    std::function<void(CursorPicture)> showCursor;
    // The display has no screen (SDL's dummy driver): nobody can click what it shows.
    bool headless = false;
};

void SetDisplayBackend(DisplayBackend backend);  // empty record: none

}  // namespace plat
