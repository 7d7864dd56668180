// Window procedures of the screens that are still to come. Each stands in with the default
// processing until its screen is built.
#pragma once

#include <cstdint>

#include "platform/window/window.h"
// The screens that start the movie screens find their message here too.
#include "screens/movie_screens.h"

#define VELKOR_STANDIN_PROC(name) \
    plat::LRESULT name(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
VELKOR_STANDIN_PROC(TromStatusProc)
VELKOR_STANDIN_PROC(DefectsWindowProc)
#undef VELKOR_STANDIN_PROC
