// "LoadWnd": the pop-up in which the player picks a saved game to load, over the main menu, the
// workshop or the quest cockpit. Choosing a row shows its title above the list; OK closes the
// window and loads that save, which replaces the screen beneath.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

// Opens the load window over the owner, which it disables while it lives.
void CreateLoadWnd(plat::HINSTANCE instance, plat::HWND owner);
plat::LRESULT LoadWndProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
plat::LRESULT LoadListProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
