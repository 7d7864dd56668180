/*
 * Places the screens' windows: full-screen pop-ups of the design size centred on the main window,
 * pop-ups scaled into their owner's rectangle, and owner-drawn buttons whose design-unit places
 * are turned into pixels, plus a forced repaint. None of the functions keeps state; each reads the
 * rectangle it needs when it is called.
 */
#include "screens/screen_windows.h"

#include "platform/controls/controls.h"
#include "shell/shell_state.h"

using namespace plat;

HWND CreateCentredScreen(const char* className, HINSTANCE instance, HWND owner) {
    RECT r{};
    GetWindowRect(GetMainWindow(), &r);
    return CreateWindow(className, "Zandrel", WS_POPUP | WS_VISIBLE,
                        r.left + (r.right - r.left - DESIGN_WIDTH) / 2,
                        r.top + (r.bottom - r.top - DESIGN_HEIGHT) / 2, DESIGN_WIDTH, DESIGN_HEIGHT, owner, 0,
                        instance, nullptr);
}

HWND CreatePopupOnOwner(const char* className, HINSTANCE instance, HWND owner, const ScreenPlace& place) {
    RECT r{};
    GetWindowRect(owner, &r);
    const int32_t width = r.right - r.left, height = r.bottom - r.top;
    // Each design value is multiplied by the owner's size before the division, so an owner twice
    // the design width turns place.x 100 into 200 pixels; dividing first would drop the fraction
    // whenever the ratio is not whole.
    return CreateWindow(className, "Zandrel", WS_POPUP | WS_VISIBLE, r.left + width * place.x / DESIGN_WIDTH,
                        r.top + height * place.y / DESIGN_HEIGHT, width * place.width / DESIGN_WIDTH,
                        height * place.height / DESIGN_HEIGHT, owner, 0, instance, nullptr);
}

HWND CreateDesignButton(HWND parent, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height,
                        HINSTANCE instance) {
    return CreateWindowEx(0, "OurButton", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, DesignToPixelsX(x),
                          DesignToPixelsY(y), DesignToPixelsX(width), DesignToPixelsY(height), parent,
                          static_cast<HMENU>(id), instance, nullptr);
}

HWND CreateDesignButton(HWND parent, int32_t id, const ScreenPlace& place, HINSTANCE instance) {
    return CreateDesignButton(parent, id, place.x, place.y, place.width, place.height, instance);
}

void RedrawAtOnce(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, false);
    UpdateWindow(hwnd);
}
