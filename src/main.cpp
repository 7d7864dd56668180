// velkor: until the shell takes over, the black full-screen main window, closed by any key.
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/surface.h"
#include "platform/sdl/sdl_display.h"
#include "platform/window/window.h"

using namespace plat;

namespace {

LRESULT BlackWindowProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

int main() {
    InitDesktopFromEnvironment();
    if (!StartSdlDisplay("Zandrel")) return 1;
    WNDCLASS wc;
    wc.lpfnWndProc = BlackWindowProc;
    wc.hInstance = GetProgramInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = "BlackWindow";
    RegisterClass(&wc);
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    HWND main = CreateWindow("BlackWindow", "Zandrel", WS_POPUP | WS_VISIBLE | WS_SYSMENU, 0, 0,
                             desktop.right, desktop.bottom, nullptr, 0, GetProgramInstance(), nullptr);
    UpdateWindow(main);
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    StopSdlDisplay();
    return static_cast<int>(m.wParam);
}
