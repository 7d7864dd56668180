/*
 * Wraps the system button: erasing is skipped, a double click is also sent to the parent first,
 * and other messages reach the saved procedure.
 */
#include "shell/our_button.h"

#include "shell/shell_state.h"

using namespace plat;

LRESULT OurButtonProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ERASEBKGND) return 1;  // the owner draws the whole face
    if (msg == WM_LBUTTONDBLCLK) {
        SendMessage(GetParent(hwnd), MSG_BUTTON_DBLCLK, static_cast<WPARAM>(GetWindowLong(hwnd, GWL_ID)), 0);
    }
    return CallWindowProc(GetShellSlots().buttonProc, hwnd, msg, wParam, lParam);
}
