/*
 * Weak definitions, replaced by any strong ones linked in: one opens "GameWnd" scaled to the
 * layout frame, the other does nothing.
 */
#include "screens/screen_standins.h"

#include "shell/shell_state.h"

#define VELKOR_STANDIN __attribute__((weak))

using namespace plat;

VELKOR_STANDIN void CreateGameWnd(HINSTANCE instance, HWND parent) {
    const LayoutFrame& f = GetLayoutFrame();
    // For a 640 by 480 frame the window is 347 by 394.
    CreateWindowEx(0, "GameWnd", "Zandrel", WS_POPUP | WS_VISIBLE | WS_BORDER, 155, 43, f.right * 347 / 640,
                   f.bottom * 394 / 480, parent, 0, instance, nullptr);
}

VELKOR_STANDIN void SetQuestViewFullSize(int32_t) {}
