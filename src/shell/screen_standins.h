// Window procedures of the screens that are still to come. Each stands in with the default
// processing until its screen is built; the logo screen ends the run on a key or a click, so
// that the program can be left.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

// Posted to the logo screen at start-up: wParam the first movie, lParam the last.
constexpr uint32_t MSG_PLAY_MOVIES = 47232;

#define VELKOR_STANDIN_PROC(name) \
    plat::LRESULT name(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
VELKOR_STANDIN_PROC(TromStatusProc)
VELKOR_STANDIN_PROC(DefectsWindowProc)
VELKOR_STANDIN_PROC(OptionsWindowProc)
VELKOR_STANDIN_PROC(CreditsWndProc)
VELKOR_STANDIN_PROC(HelpWndProc)
VELKOR_STANDIN_PROC(MainDlgProc)
VELKOR_STANDIN_PROC(QuitWndProc)
VELKOR_STANDIN_PROC(IntroWndProc)
VELKOR_STANDIN_PROC(LogoWndProc)
#undef VELKOR_STANDIN_PROC
