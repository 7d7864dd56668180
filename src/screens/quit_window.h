// The quit pop-up "QuitWnd" (yes or no) and the credits "CreditsWnd" that a yes leads to: the
// credits page, then the legal page, then the end of the run.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

constexpr int32_t QUIT_YES = 8;
constexpr int32_t QUIT_NO = 9;

void CreateQuitWnd(plat::HINSTANCE instance, plat::HWND owner);
plat::LRESULT QuitWndProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);

void CreateCreditsWnd(plat::HINSTANCE instance, plat::HWND owner);
plat::LRESULT CreditsWndProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
// The credits' tick count (seconds since they opened; 60 and over: the legal page).
uint16_t GetCreditsTicks();
