#include "shell/screen_standins.h"

#include "shell/application.h"

using namespace plat;

#define VELKOR_DEFAULT_PROC(name)                                         \
    LRESULT name(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) { \
        return DefWindowProc(hwnd, msg, wParam, lParam);                  \
    }
VELKOR_DEFAULT_PROC(TromStatusProc)
VELKOR_DEFAULT_PROC(DefectsWindowProc)
#undef VELKOR_DEFAULT_PROC
