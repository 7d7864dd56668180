// Showing a decoded movie frame in a window: the frame, already at the destination's size, is
// converted to the desktop's depth (on an 8-bit desktop to the nearest colours of the system
// palette as it stands) and copied into the window's client area, clipped to what is visible.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/movie/movie_reader.h"
#include "platform/window/window.h"

namespace plat {

// The pixel format a movie should be decoded to for the desktop.
MoviePixelFormat MoviePixelFormatForDesktop();

// Draws the frame at (x, y) of the window's client area; scratch holds the converted pixels
// between calls, so that showing frames of one size allocates nothing.
void ShowMovieFrame(HWND window, int32_t x, int32_t y, const MovieFrame& frame, Surface& scratch);

}  // namespace plat
