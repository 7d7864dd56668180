// The main menu "MainDlg": a full-screen picture with four picture buttons (new game, load,
// options, quit) that light up under the cursor. New game leads through the introduction
// movies to the robot choice; the others open their pop-ups over the menu.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

constexpr int32_t MENU_NEW_GAME = 4;
constexpr int32_t MENU_LOAD = 341;
constexpr int32_t MENU_OPTIONS = 344;
constexpr int32_t MENU_QUIT = 342;

// The main menu over the whole layout frame, shown at once, owned by owner.
plat::HWND CreateMainDlg(plat::HINSTANCE instance, plat::HWND owner);
plat::LRESULT MainDlgProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
// The menu's window from its creation on; kept (stale) after the menu is destroyed.
plat::HWND GetMainDlg();
// Whether a button of the menu is lit by the cursor (0 to 3 in the order above).
bool IsMainMenuButtonLit(int index);
