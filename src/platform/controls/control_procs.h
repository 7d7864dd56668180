// The class procedures of the controls, for their registration.
#pragma once

#include "platform/window/window.h"

namespace plat {

WNDPROC ButtonClassProc();
WNDPROC EditClassProc();
WNDPROC ListBoxClassProc();
LRESULT DefDlgProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam);

}  // namespace plat
