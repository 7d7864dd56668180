#include "workshop/workshop_standins.h"

#include <cstring>

#include "shell/dialog_templates.h"
#include "shell/gfx/view_layer.h"
#include "workshop/workshop_mode.h"

#define VELKOR_STANDIN __attribute__((weak))

VELKOR_STANDIN int16_t workshopMode = WORKSHOP_ASSEMBLY;

// The assembly view is a pop-up owned by the frame.
VELKOR_STANDIN plat::HWND GetAssWnd() {
    return plat::GetWindow(GetView(VIEW_ASSEMBLY).window, plat::GW_OWNER);
}

// The stage picture is a child of the frame.
VELKOR_STANDIN plat::HWND GetStagesWindow() {
    for (plat::HWND child = plat::GetWindow(GetAssWnd(), plat::GW_CHILD); child;
         child = plat::GetWindow(child, plat::GW_HWNDNEXT)) {
        char name[32] = {};
        plat::GetClassName(child, name, sizeof name);
        if (std::strcmp(name, "StagesWindow") == 0) return child;
    }
    return nullptr;
}

namespace {
plat::HCURSOR standInCursors[5] = {};
}

VELKOR_STANDIN void LoadToolCursors(plat::HINSTANCE instance, plat::HCURSOR* move, plat::HCURSOR* rotateX,
                                    plat::HCURSOR* rotateY, plat::HCURSOR* rotateZ, plat::HCURSOR* zoom,
                                    plat::HCURSOR* arrow) {
    *arrow = plat::LoadCursor(nullptr, plat::IDC_ARROW);
    *move = standInCursors[0] = plat::LoadCursor(instance, "CursorXY");
    *rotateX = standInCursors[1] = plat::LoadCursor(instance, "CursorRX");
    *rotateY = standInCursors[2] = plat::LoadCursor(instance, "CursorRY");
    *rotateZ = standInCursors[3] = plat::LoadCursor(instance, "CursorRZ");
    *zoom = standInCursors[4] = plat::LoadCursor(instance, "CursorZoom");
}

VELKOR_STANDIN void DestroyToolCursors() {
    for (plat::HCURSOR& cursor : standInCursors) {
        if (cursor) plat::DestroyCursor(cursor);
        cursor = nullptr;
    }
}

VELKOR_STANDIN int LayoutPartsShelf() {
    return 1;
}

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
