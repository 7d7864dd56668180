// Stand-ins for what the workshop calls in screens still to come, each a weak definition that
// the real one replaces when it is linked in; the file goes once they all exist. The pop-ups of
// the frame's command buttons open nothing; the code dialog keeps the text typed.
#include "workshop/workshop_standins.h"

#include <cstring>

#include "shell/dialog_templates.h"
#include "workshop/workshop_calls.h"

using namespace plat;

#define VELKOR_STANDIN __attribute__((weak))

VELKOR_STANDIN void CreateLoadWnd(HINSTANCE, HWND) {}
VELKOR_STANDIN void CreateSaveWnd(HINSTANCE, HWND) {}

VELKOR_STANDIN WorkshopState workshopState;

VELKOR_STANDIN intptr_t CodeEntryDlgProc(plat::HWND dialog, uint32_t msg, plat::WPARAM wParam,
                                         plat::LPARAM lParam) {
    static char* buffer = nullptr;
    switch (msg) {
        case plat::WM_INITDIALOG:
            buffer = reinterpret_cast<char*>(lParam);
            plat::SetFocus(plat::GetDlgItem(dialog, IDC_CODE_TEXT));
            return 0;
        case plat::WM_COMMAND:
            if (plat::LOWORD(wParam) == plat::IDOK) {
                if (buffer) plat::GetWindowText(plat::GetDlgItem(dialog, IDC_CODE_TEXT), buffer, 256);
                plat::EndDialog(dialog, 0);
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}
