// The display on SDL: a window that shows the desktop surface scaled to fit with its aspect
// kept (resizable; Alt+Enter toggles full screen), and SDL's keyboard, mouse and window events
// turned into platform input. With SDL_VIDEODRIVER=dummy it runs with no screen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/cursor_images.h"
#include "platform/window/input.h"

namespace plat {

// Starts SDL's video, opens the window titled title at the desktop's size and installs itself
// as the window manager's display. False (with the reason on standard error) when SDL fails,
// or when there is no display and SDL would fall back to a driver that shows nothing: the
// dummy and offscreen drivers run only when SDL_VIDEODRIVER names them.
bool StartSdlDisplay(const char* title);
void StopSdlDisplay();
bool IsSdlDisplayStarted();
bool IsSdlFullScreen();
// The cursor the window shows, made from the shape's picture; false when SDL shows another one
// (or none was set). Without a mouse pointer (the dummy driver) only the shape is kept.
bool SdlShownCursor(CursorPicture& shape);

// For tests: puts an event into SDL's queue as the devices would (desktop coordinates), so
// that it goes through the same translation as real input when messages are next taken.
void SdlInjectKey(uint32_t vk, bool down);
void SdlInjectMouseMove(int32_t x, int32_t y);
void SdlInjectButton(MouseButton button, bool down, int32_t x, int32_t y);
void SdlInjectClose();

// Shows the desktop now (the window manager does it when it is about to wait).
void SdlPresent();

// For tests: resizes the window, and reads back what the window shows (0xAARRGGBB, rows top
// down) after drawing the desktop into it.
void SdlResizeWindow(int32_t width, int32_t height);
bool SdlCaptureWindow(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);

}  // namespace plat
