// The help pop-up "HelpWnd": the pages of the workshop's help or of the quest's, one picture
// each, turned with the Next button that the picture shows; a click on the last page or Escape
// closes it.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

constexpr int32_t HELP_NEXT = 370;

void CreateHelpWnd(plat::HINSTANCE instance, plat::HWND owner);
plat::LRESULT HelpWndProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
// The page showing: 0 and 1 the workshop's, 2 to 4 the quest's.
int16_t GetHelpPage();
