#include "shell/screen_standins.h"

#include "shell/application.h"

using namespace plat;

#define VELKOR_DEFAULT_PROC(name)                                         \
    LRESULT name(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) { \
        return DefWindowProc(hwnd, msg, wParam, lParam);                  \
    }
VELKOR_DEFAULT_PROC(TromStatusProc)
VELKOR_DEFAULT_PROC(DefectsWindowProc)
VELKOR_DEFAULT_PROC(OptionsWindowProc)
VELKOR_DEFAULT_PROC(CreditsWndProc)
VELKOR_DEFAULT_PROC(HelpWndProc)
VELKOR_DEFAULT_PROC(MainDlgProc)
VELKOR_DEFAULT_PROC(QuitWndProc)
VELKOR_DEFAULT_PROC(IntroWndProc)
#undef VELKOR_DEFAULT_PROC

LRESULT LogoWndProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_KEYDOWN:
        case WM_LBUTTONDOWN:
            QuitProgram(hwnd);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}
