// The movie windows' helpers over the media control interface: open a movie file, place its
// video in a window, play it with a notice to the window when it ends, stop, close, seek to the
// start. Each keeps the error code of its command in lastMciError and returns it (0 = success).
#pragma once

#include <cstdint>

#include "platform/movie/mci.h"
#include "platform/window/window.h"

extern uint32_t lastMciError;

// *deviceId is the new device, or 0 when the file could not be opened.
uint16_t OpenMciElement(const char* path, plat::HWND window, uint32_t* deviceId);
// Plays from the current position to the end; with a window, MM_MCINOTIFY goes to it when the
// play ends and its client area is marked valid so that it does not paint over the video. A
// nonzero wait returns only when the movie has ended.
uint16_t PlayMciDevice(plat::HWND window, uint32_t deviceId, int wait);
// Shows the video in the window, stretched to (x, y, width, height) of its client area. The
// text is not used. The result is the first error of the placement and the window commands.
uint16_t PlaceMciWindow(plat::HWND window, uint32_t deviceId, int32_t showState, const char* text, int32_t x,
                        int32_t y, int32_t width, int32_t height);
// Stops and closes; *deviceId is 0 afterwards whatever happened. The close's error.
uint16_t CloseMciDevice(plat::HWND window, uint32_t* deviceId);
uint16_t StopMciDevice(plat::HWND window, uint32_t deviceId);
uint16_t SeekMciStart(plat::HWND window, uint32_t deviceId);
