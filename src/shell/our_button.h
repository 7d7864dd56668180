// The game's buttons: the system button with double clicks and the hand cursor.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

// Sent to a button's parent on a double click, before the button itself sees it;
// wParam is the button's identifier.
constexpr uint32_t MSG_BUTTON_DBLCLK = 1580;

plat::LRESULT OurButtonProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
